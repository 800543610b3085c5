// The track record: one audio file, video, internet stream or karaoke file. Records are shared
// between lists through std::shared_ptr<TaudioTag>; the library list is the one that owns them.
// UI thread only.
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TXMLerStringList;
class TmyCustomXMLer;
class TdynamicTagInfo;

// How a track is turned into one display line (values 0-11 are stored in settings).
enum TtagDisplayFormat : int {
    tdfArtistTitle,
    tdfTitleArtist,
    tdfArtistTitleDuration,
    tdfTitleArtistDuration,
    tdfTitleDuration,
    tdfTrackTitleDuration,
    tdfTrackArtistTitleDuration,
    tdfTrackArtistTitle,
    tdfTracktitle,
    tdfArtistTitleAlbumTrack,
    tdfTimeArtistTitleFilename,
    tdfTitle,
};

// MediaType flags.
constexpr std::uint32_t mtAudio = 1;
constexpr std::uint32_t mtVideo = 2;
constexpr std::uint32_t mtURL = 4;
constexpr std::uint32_t mtKaraoke = 8;
constexpr std::uint32_t mtOther = 255;
constexpr std::uint32_t kNoGenre = 255;

class TaudioTag : public TObject {
public:
    TaudioTag();
    ~TaudioTag() override;
    // Records are shared, never copied by accident: Clone and Assign say what they copy.
    TaudioTag(const TaudioTag&) = delete;
    TaudioTag& operator=(const TaudioTag&) = delete;

    // Stored fields, in the order the record is written.
    std::uint32_t GenreID() const noexcept { return FGenreID; }
    void SetGenreID(std::uint32_t value) noexcept { FGenreID = value; }
    std::uint32_t TrackNo() const noexcept { return FTrackNo; }
    // Also sets DisplayTrackNo.
    void SetTrackNo(std::uint32_t value) noexcept;
    std::uint32_t BitRate() const noexcept { return FBitRate; }
    void SetBitRate(std::uint32_t value) noexcept { FBitRate = value; }
    std::int32_t Duration() const noexcept { return FDuration; }
    void SetDuration(std::int32_t value) noexcept { FDuration = value; }
    std::uint32_t Channels() const noexcept { return FChannels; }
    void SetChannels(std::uint32_t value) noexcept { FChannels = value; }
    std::uint32_t SampleRate() const noexcept { return FSampleRate; }
    void SetSampleRate(std::uint32_t value) noexcept { FSampleRate = value; }
    const QString& Date() const noexcept { return FDate; }
    void SetDate(const QString& value);
    // Date is kept as the tag holds it ("2001", "2001-05-06", "2001-05-06T20:15"). Where a year
    // is meant, YearText is its leading four digits when it starts with them, else the whole
    // text (a bare "99" stays "99"); Year is that text as a number, 0 when it is none.
    QStringView YearText() const noexcept;
    int Year() const;
    const QString& Album() const noexcept { return FAlbum; }
    void SetAlbum(const QString& value);
    const QString& Artist() const noexcept { return FArtist; }
    // Recomputes ArtistKey and MainArtist. Artist, album, date, genre text and tag type are held
    // as shared copies of values that repeat (audio_tag_strings.h).
    void SetArtist(const QString& value);
    const QString& TagType() const noexcept { return FTagType; }
    void SetTagType(const QString& value);
    const QString& Comment() const noexcept { return FComment; }
    void SetComment(const QString& value) { FComment = value; }
    const QString& GenreString() const noexcept { return FGenreString; }
    void SetGenreString(const QString& value);
    const QString& Title() const noexcept { return FTitle; }
    void SetTitle(const QString& value);
    const QString& Filename() const noexcept { return FFilename; }
    void SetFilename(const QString& value) { FFilename = value; }
    TDateTime ModDate() const noexcept { return FModDate; }
    void SetModDate(TDateTime value) noexcept { FModDate = value; }
    std::uint32_t MediaType() const noexcept { return FMediaType; }
    void SetMediaType(std::uint32_t value) noexcept { FMediaType = value; }
    std::uint32_t Data() const noexcept { return FData; }
    void SetData(std::uint32_t value) noexcept { FData = value; }
    // Further tag frames as name=value lines; "USLT" holds lyrics. Created on first use.
    TXMLerStringList& ExtraFields();
    const TXMLerStringList& ExtraFields() const;
    bool HasExtraFields() const noexcept;
    std::int32_t TrackIndex() const noexcept { return FTrackIndex; }
    void SetTrackIndex(std::int32_t value) noexcept { FTrackIndex = value; }

    // Internal fields, never stored.
    const QString& Caption() const noexcept;
    void SetCaption(const QString& value);
    std::int32_t DisplayTrackNo() const noexcept { return FDisplayTrackNo; }
    void SetDisplayTrackNo(std::int32_t value) noexcept { FDisplayTrackNo = value; }
    std::int32_t RecordId() const noexcept { return FRecordId; }
    void SetRecordId(std::int32_t value) noexcept { FRecordId = value; }
    // Stamped on every track of a grouping, so it lives in the record itself.
    const QString& PlaylistName() const noexcept { return FPlaylistName; }
    void SetPlaylistName(const QString& value) { FPlaylistName = value; }
    const std::shared_ptr<TdynamicTagInfo>& Statistics() const noexcept { return FStatistics; }
    void SetStatistics(std::shared_ptr<TdynamicTagInfo> value) noexcept { FStatistics = std::move(value); }
    const QString& ArtistKey() const noexcept { return FArtistKey; }
    // Artist without guest artists: cut before " VS", " VERSUS", " FEAT" or " FEATURING".
    QString MainArtist() const;
    // The title in upper case: titles sort, match and compare by it. Made on request.
    QString TitleKey() const;
    // What the title key is made from by raising its ASCII letters: the title itself when it is
    // plain ASCII, as nearly every title is, else its upper-case form, kept with the record.
    QStringView TitleKeyText() const noexcept {
        return FTitleKey.isNull() ? QStringView(FTitle) : QStringView(FTitleKey);
    }

    // "Mono", "Stereo", "Multi" or "Unknown", from Channels.
    QString ChannelMode() const;
    // A video with a title, or any other kind with an artist.
    bool HasTagInfo() const noexcept;

    // Empties every stored field and resets the linked statistics.
    void Clear();
    // Copies the stored fields and shares the statistics link; TrackIndex, RecordId, Caption and
    // PlaylistName stay as they are.
    void Assign(const TaudioTag& source);
    // Takes over another reading of the same track (a folder cache, an imported list) as Assign
    // does, but keeps this record's statistics link: the plays belong to the file, not the reading.
    void Refresh(const TaudioTag& source);
    // A new record filled as by Assign, so a list it is added to numbers it afresh.
    std::shared_ptr<TaudioTag> Clone() const;

    // Reads the file again through the tag reader of its extension. Returns true when a reader
    // read this file and its values were taken over; then ModDate becomes the file's time. A
    // file whose time cannot be read throws EvjError naming the file, after the values were taken.
    bool ReloadFromFile();
    // Takes over the values a tag reader delivers (everything but Filename and ModDate).
    void CopyReadValues(const TaudioTag& read);

    QString DisplayText(TtagDisplayFormat format) const;
    static QString DurationText(std::int32_t seconds);

    bool HasLyrics() const;
    QStringList GetLyrics() const;

    // Fills the record from a CSV row. Needs exactly 14 column indexes (Filename, Artist, Title,
    // Album, Comment, TrackNo, Date, GenreString, BitRate, Duration, SampleRate, Channels,
    // TagType, MediaType); returns false and changes nothing otherwise.
    bool LoadFromColumns(const QStringList& values, const std::vector<int>& columnIndexes);

    // The CSV export row, unquoted; CsvLine joins it.
    QStringList CsvFields(bool withStatistics, const QString& playlistName = QString()) const;
    static QStringList CsvHeader(bool withStatistics);
    // Doubles every double quote; encloses a value holding the separator or a line break in quotes.
    static QString CsvQuote(const QString& value, QChar separator);
    static QString CsvLine(const QStringList& fields, QChar separator);

    // The record's XML companion, created on first use.
    TmyCustomXMLer& XMLer();

private:
    struct Textras;
    Textras& Extras();

    // Strings first, then numbers, so the record packs without holes.
    QString FFilename;
    QString FArtist;
    QString FArtistKey;
    QString FTitle;
    QString FTitleKey;  // null for a plain ASCII title
    QString FAlbum;
    QString FComment;
    QString FDate;
    QString FGenreString;
    QString FTagType;
    QString FPlaylistName;
    std::shared_ptr<TdynamicTagInfo> FStatistics;
    std::unique_ptr<Textras> FExtras;  // rarely set fields live apart to keep the record small
    TDateTime FModDate = 0;
    std::uint32_t FGenreID = 0;
    std::uint32_t FTrackNo = 0;
    std::uint32_t FBitRate = 0;
    std::int32_t FDuration = 0;
    std::uint32_t FChannels = 0;
    std::uint32_t FSampleRate = 0;
    std::uint32_t FMediaType = 0;
    std::uint32_t FData = 0;
    std::int32_t FTrackIndex = 0;
    std::int32_t FDisplayTrackNo = 0;
    std::int32_t FRecordId = 0;
    std::int32_t FMainArtistLength = -1;  // -1: MainArtist is the whole Artist
};

using TaudioTagPtr = std::shared_ptr<TaudioTag>;
