/*
 * Tests TaudioTag, a track record, using gtest tables that check display text, artist splitting
 * and uppercase keys, derived fields, copying and clearing, lyrics, column and CSV import and
 * export, reloading from a file, XML round trips and text sharing. MakeTag builds a tag with an
 * artist, title and duration, and vjtest::FillAll fills every stored field with the fixed values
 * that the copy, CSV and XML tests compare against. TfakeReader replaces the global tag reader, so
 * ReloadFromFile can be driven without parsing real audio. ReaderScope installs that reader and
 * removes it again when the test ends.
 */
#include "library/records/audio_tag.h"

#include "common/errors.h"
#include "common/my_string_list.h"
#include "common/xmler.h"
#include "library/scan/audio_tag_reader.h"
#include "library/stats/dynamic_tag_info.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Builds the tag through vjtest::Track with an empty filename, then sets the duration in seconds,
// so 187 shows as "3:07" because 187 = 3*60 + 7.
std::shared_ptr<TaudioTag> MakeTag(const QString& artist, const QString& title, std::int32_t duration = 0,
                                   std::uint32_t mediaType = mtAudio) {
    auto tag = vjtest::Track(QString(), artist, title, mediaType);
    tag->SetDuration(duration);
    return tag;
}

using vjtest::FillAll;

// Stands in for the global tag reader. When Accept is false it reports failure and leaves the
// record untouched. Otherwise it overwrites artist, title and duration with fixed values, so a
// test can tell whether ReloadFromFile took them.
class TfakeReader : public TaudioTagReader {
public:
    bool Accept = true;
    int Reads = 0;
    bool ReadFile(const QString&, TaudioTag& into) override {
        ++Reads;
        if (!Accept) return false;
        into.SetArtist(QStringLiteral("New Artist"));
        into.SetTitle(QStringLiteral("New Title"));
        into.SetDuration(99);
        return true;
    }
};

// Installs a reader for one test and removes it again.
struct ReaderScope {
    // Declare this after the reader it installs: locals are destroyed in reverse order, so the
    // destructor clears the global before the reader itself goes away.
    explicit ReaderScope(TaudioTagReader* r) { AudioTagReader::SetCurrent(r); }
    ~ReaderScope() { AudioTagReader::SetCurrent(nullptr); }
};

}  // namespace

// Every case starts from "Air" / "Talisman" at 187 seconds, shown as "[3:07]". Track numbers are
// padded to three digits (4 gives "004"), while 1234 prints as is. The album form drops " - Track
// n" when the track is 0 and drops the whole bracket when the album is empty, even with track 4.
// An out-of-range format value such as 42 falls back to "Artist - Title".
TEST(TaudioTagDisplay, FormatsAsTheUserSeesThem) {
    struct Case {
        TtagDisplayFormat format;
        const char* album;
        std::uint32_t trackNo;
        const char* want;
    };
    const Case cases[] = {
        {tdfArtistTitle, "", 0, "Air - Talisman"},
        {tdfTitleArtist, "", 0, "Talisman - Air"},
        {tdfArtistTitleDuration, "", 0, "Air - Talisman [3:07]"},
        {tdfTitleArtistDuration, "", 0, "Talisman - Air [3:07]"},
        {tdfTitleDuration, "", 0, "Talisman [3:07]"},
        {tdfTrackTitleDuration, "", 4, "004 : Talisman [3:07]"},
        {tdfTrackArtistTitleDuration, "", 4, "004 : Air - Talisman [3:07]"},
        {tdfTrackArtistTitle, "", 1234, "1234 : Air - Talisman"},
        {tdfTracktitle, "", 4, "004 : Talisman"},
        {tdfArtistTitleAlbumTrack, "Moon Safari", 4, "Air - Talisman [Moon Safari - Track 4]"},
        {tdfArtistTitleAlbumTrack, "Moon Safari", 0, "Air - Talisman [Moon Safari]"},
        {tdfArtistTitleAlbumTrack, "", 4, "Air - Talisman"},
        {tdfTitle, "", 0, "Talisman"},
        {static_cast<TtagDisplayFormat>(42), "", 0, "Air - Talisman"},
    };
    // A fresh tag per case, so the album or track number from one case cannot leak into the next.
    for (const auto& c : cases) {
        auto tag = MakeTag(QStringLiteral("Air"), QStringLiteral("Talisman"), 187);
        tag->SetAlbum(QString::fromUtf8(c.album));
        tag->SetTrackNo(c.trackNo);
        EXPECT_EQ(tag->DisplayText(c.format), QString::fromUtf8(c.want)) << c.want;
    }
}

// A video with no artist shows only its title, under each format value from tdfArtistTitle up to
// tdfTitle; the loop walks that integer range and casts each value back.
TEST(TaudioTagDisplay, VideoWithoutArtistShowsItsTitleUnderEveryFormat) {
    auto video = MakeTag(QString(), QStringLiteral("Concert"), 60, mtVideo);
    video->SetTrackNo(3);
    for (int f = tdfArtistTitle; f <= tdfTitle; ++f)
        EXPECT_EQ(video->DisplayText(static_cast<TtagDisplayFormat>(f)), QStringLiteral("Concert")) << f;
    // An audio track without artist has no tag information and keeps the asked format.
    auto audio = MakeTag(QString(), QStringLiteral("Intro"), 65);
    // 65 seconds gives "1:05", and the empty artist still leaves the " - " joint in front of the
    // title.
    EXPECT_EQ(audio->DisplayText(tdfArtistTitleDuration), QStringLiteral(" - Intro [1:05]"));
}

// The expected text is built with the same default QLocale, so the test holds in any locale. The
// format puts the short date first, then " : ", then artist and title, then the filename in
// parentheses.
TEST(TaudioTagDisplay, TimeFormatShowsModDateInTheLocaleForm) {
    auto tag = MakeTag(QStringLiteral("Air"), QStringLiteral("Talisman"));
    tag->SetFilename(QStringLiteral("/m/a.mp3"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
    tag->SetModDate(DateTimeUtil::FromQDateTime(when));
    EXPECT_EQ(
        tag->DisplayText(tdfTimeArtistTitleFilename),
        QLocale().toString(when, QLocale::ShortFormat) + QStringLiteral(" : Air - Talisman (/m/a.mp3)"));
}

// MainArtist cuts at the first guest marker (VS, FEATURING, feat., versus) regardless of case and
// as a plain substring, so "vsop" also cuts. A one-word artist is never cut. Artist() returns the
// text exactly as set, and an empty artist stays empty.
TEST(TaudioTag, ArtistSetterCutsGuestArtistsFromMainArtist) {
    const std::pair<const char*, const char*> cases[] = {
        {"AC VS DC", "AC"},
        {"A FEATURING B", "A"},
        {"Joe Bloggs feat. Ann", "Joe Bloggs"},
        {"Joe Bloggs vsop", "Joe Bloggs"},  // plain substring match, not whole words
        {"Kruder versus Dorfmeister", "Kruder"},
        {"Madonna", "Madonna"},
        {"VSOP", "VSOP"},  // one word: never cut
        {"Straße feat. X", "Straße"},
        {"", ""},
    };
    for (const auto& [artist, main] : cases) {
        TaudioTag tag;
        tag.SetArtist(QString::fromUtf8(artist));
        EXPECT_EQ(tag.MainArtist(), QString::fromUtf8(main)) << artist;
        // The key is the uppercased full artist, guest part included, not the main artist.
        EXPECT_EQ(tag.ArtistKey(), QString::fromUtf8(artist).toUpper()) << artist;
        EXPECT_EQ(tag.Artist(), QString::fromUtf8(artist));
    }
    TaudioTag tag;
    tag.SetArtist(QStringLiteral("A feat B"));
    tag.SetArtist(QStringLiteral("Solo Artist"));  // a later artist forgets the earlier cut
    EXPECT_EQ(tag.MainArtist(), QStringLiteral("Solo Artist"));
    // Titles get an uppercase key the same way.
    tag.SetTitle(QStringLiteral("Mixed Case"));
    EXPECT_EQ(tag.TitleKey(), QStringLiteral("MIXED CASE"));
}

// Channel counts map as 0 Unknown, 1 Mono, 2 Stereo, and 6 Multi.
TEST(TaudioTag, DerivedFields) {
    const std::pair<std::uint32_t, const char*> modes[] = {
        {0, "Unknown"}, {1, "Mono"}, {2, "Stereo"}, {6, "Multi"}};
    for (const auto& [channels, text] : modes) {
        TaudioTag tag;
        tag.SetChannels(channels);
        EXPECT_EQ(tag.ChannelMode(), QString::fromLatin1(text));
    }
    struct InfoCase {
        std::uint32_t media;
        const char* artist;
        const char* title;
        bool want;
    };
    // HasTagInfo depends on the media type: a video needs a title, audio needs an artist, and a
    // URL with an artist also counts.
    const InfoCase infos[] = {{mtVideo, "", "Clip", true},
                              {mtVideo, "Band", "", false},
                              {mtAudio, "Band", "", true},
                              {mtAudio, "", "Song", false},
                              {mtURL, "Radio", "", true}};
    for (const auto& c : infos) {
        auto tag = MakeTag(QString::fromLatin1(c.artist), QString::fromLatin1(c.title), 0, c.media);
        EXPECT_EQ(tag->HasTagInfo(), c.want) << c.media << c.artist << c.title;
    }
    TaudioTag tag;
    tag.SetTrackNo(9);
    EXPECT_EQ(tag.DisplayTrackNo(), 9);
}

// A date that starts with four digits yields them as the year, whatever follows. "99" yields 99,
// while a date starting "05/" or an empty date yields 0. Date() keeps the text as read, but the
// CSV TagDate column writes the year number.
TEST(TaudioTag, YearIsTheLeadingFourDigitsOfTheDateWhichStaysAsRead) {
    const struct {
        const char* date;
        int year;
        const char* csv;
    } cases[] = {
        {"2001-05-06", 2001, "2001"},
        {"2001-05", 2001, "2001"},
        {"2001", 2001, "2001"},
        {"20010506", 2001, "2001"},
        {"2001-05-06T20:15", 2001, "2001"},
        {"99", 99, "99"},
        {"05/06/2001", 0, "0"},
        {"", 0, "0"},
    };
    // The header is fetched once and searched by name, so the test does not depend on column
    // positions.
    const QStringList header = TaudioTag::CsvHeader(false);
    for (const auto& c : cases) {
        TaudioTag tag;
        tag.SetDate(QString::fromLatin1(c.date));
        EXPECT_EQ(tag.Year(), c.year) << c.date;
        EXPECT_EQ(tag.Date(), QString::fromLatin1(c.date));
        EXPECT_EQ(tag.CsvFields(false)[header.indexOf(QStringLiteral("TagDate"))], QString::fromLatin1(c.csv))
            << c.date;
    }
}

// Clone copies every stored field and the statistics pointer itself, while list-specific fields
// restart at zero or empty. The numbers checked (track 1, genre 52, 320, 428, 44100, 2 channels,
// data 7) are FillAll's values.
TEST(TaudioTag, AssignAndCloneCopyStoredFieldsAndShareStatistics) {
    TaudioTag source;
    FillAll(source);
    auto stats = std::make_shared<TdynamicTagInfo>();
    source.SetStatistics(stats);
    source.SetTrackIndex(12);
    source.SetRecordId(34);
    source.SetCaption(QStringLiteral("caption"));
    source.SetPlaylistName(QStringLiteral("Party"));

    auto copy = source.Clone();
    EXPECT_EQ(copy->Filename(), source.Filename());
    EXPECT_EQ(copy->MainArtist(), QStringLiteral("Air"));
    EXPECT_EQ(copy->TitleKey(), source.TitleKey());
    EXPECT_EQ(copy->Album(), source.Album());
    EXPECT_EQ(copy->Comment(), source.Comment());
    EXPECT_EQ(copy->TrackNo(), 1u);
    EXPECT_EQ(copy->Date(), source.Date());
    EXPECT_EQ(copy->GenreID(), 52u);
    EXPECT_EQ(copy->GenreString(), source.GenreString());
    EXPECT_EQ(copy->BitRate(), 320u);
    EXPECT_EQ(copy->Duration(), 428);
    EXPECT_EQ(copy->SampleRate(), 44100u);
    EXPECT_EQ(copy->Channels(), 2u);
    EXPECT_EQ(copy->TagType(), source.TagType());
    EXPECT_EQ(copy->ModDate(), source.ModDate());
    EXPECT_EQ(copy->MediaType(), mtAudio);
    EXPECT_EQ(copy->Data(), 7u);
    // Pointer equality: both records refer to the same statistics object.
    EXPECT_EQ(copy->Statistics(), stats);
    EXPECT_EQ(copy->ExtraFields().ToStringList(), source.ExtraFields().ToStringList());
    // Not copied: the clone is numbered afresh by the list it joins.
    EXPECT_EQ(copy->TrackIndex(), 0);
    EXPECT_EQ(copy->RecordId(), 0);
    EXPECT_TRUE(copy->Caption().isEmpty());
    EXPECT_TRUE(copy->PlaylistName().isEmpty());

    // The extra fields are the copy's own.
    copy->ExtraFields().Clear();
    // The source still holds both of FillAll's extra fields, so clearing the copy's fields did not
    // reach it.
    EXPECT_EQ(source.ExtraFields().Count(), 2);
    // Assigning a record without extra fields empties the target's.
    TaudioTag plain;
    // Assign copies stored fields, including the empty extra fields, but like Clone leaves the
    // list position alone, so TrackIndex stays 12.
    source.Assign(plain);
    EXPECT_FALSE(source.HasExtraFields());
    EXPECT_EQ(source.TrackIndex(), 12);
}

// Clear resets the statistics object in place rather than detaching it. The test's own pointer
// sees rating -1, no plays and last played 0, so any other record sharing that object sees the
// same reset.
TEST(TaudioTag, ClearEmptiesStoredFieldsAndResetsStatistics) {
    TaudioTag tag;
    FillAll(tag);
    auto stats = std::make_shared<TdynamicTagInfo>();
    stats->SetRating(4);
    stats->TimesPlayed = 3;
    stats->LastPlayed = 45000;
    tag.SetStatistics(stats);
    tag.Clear();
    EXPECT_TRUE(tag.Filename().isEmpty());
    EXPECT_TRUE(tag.ArtistKey().isEmpty());
    EXPECT_TRUE(tag.MainArtist().isEmpty());
    EXPECT_TRUE(tag.TitleKey().isEmpty());
    EXPECT_EQ(tag.ModDate(), 0.0);
    EXPECT_EQ(tag.GenreID(), 0u);
    EXPECT_EQ(tag.Duration(), 0);
    EXPECT_FALSE(tag.HasExtraFields());
    EXPECT_EQ(stats->Rating(), -1);
    EXPECT_EQ(stats->TimesPlayed, 0);
    EXPECT_EQ(stats->LastPlayed, 0.0);
}

TEST(TaudioTag, LyricsComeFromTheUsltFrame) {
    TaudioTag tag;
    EXPECT_FALSE(tag.HasLyrics());
    EXPECT_TRUE(tag.GetLyrics().isEmpty());
    FillAll(tag);
    EXPECT_TRUE(tag.HasLyrics());
    // The extra parentheses keep the comma in the braced list from splitting the macro arguments.
    EXPECT_EQ(tag.GetLyrics(), (QStringList{QStringLiteral("Line one"), QStringLiteral("Says \"hi\"")}));
}

// Each entry in columns gives the row index for the next field in a fixed field order. A
// non-numeric bitrate ("abc") reads as 0.
TEST(TaudioTag, LoadFromColumnsTakesTheNamedColumns) {
    const QStringList row{QStringLiteral("/m/x.mp3"), QStringLiteral("Air"),   QStringLiteral("Talisman"),
                          QStringLiteral("Moon"),     QStringLiteral("c"),     QStringLiteral("7"),
                          QStringLiteral("1998"),     QStringLiteral("Pop"),   QStringLiteral("abc"),
                          QStringLiteral("187"),      QStringLiteral("44100"), QStringLiteral("2"),
                          QStringLiteral("ID3v2")};
    // Column 13 lies outside the row: the media type text is empty and reads as "other".
    const std::vector<int> columns{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    TaudioTag tag;
    ASSERT_TRUE(tag.LoadFromColumns(row, columns));
    EXPECT_EQ(tag.Filename(), QStringLiteral("/m/x.mp3"));
    EXPECT_EQ(tag.ArtistKey(), QStringLiteral("AIR"));
    EXPECT_EQ(tag.TrackNo(), 7u);
    EXPECT_EQ(tag.BitRate(), 0u);  // not a number
    EXPECT_EQ(tag.Duration(), 187);
    EXPECT_EQ(tag.MediaType(), mtOther);

    const std::pair<const char*, std::uint32_t> media[] = {
        {"Audio", mtAudio}, {"VIDEO", mtVideo}, {"url", mtURL}, {"Karaoke", mtKaraoke}, {"Film", mtOther}};
    // Media type text is matched regardless of case ("VIDEO", "url"), and unknown text such as
    // "Film" gives mtOther.
    for (const auto& [text, want] : media) {
        // Appending one value makes index 13 fall inside the row.
        QStringList r = row;
        r << QString::fromLatin1(text);
        ASSERT_TRUE(tag.LoadFromColumns(r, columns));
        EXPECT_EQ(tag.MediaType(), want) << text;
    }
    // Three column indices are too few, so the load fails and the earlier values, such as the
    // filename, stay.
    EXPECT_FALSE(tag.LoadFromColumns(row, {0, 1, 2}));
    EXPECT_EQ(tag.Filename(), QStringLiteral("/m/x.mp3"));
}

// For both statistics modes the row has as many fields as the header.
TEST(TaudioTagCsv, RowMatchesHeaderAndFormatsValues) {
    TaudioTag tag;
    FillAll(tag);
    tag.SetTrackIndex(5);
    for (const bool stats : {false, true})
        EXPECT_EQ(tag.CsvFields(stats).size(), TaudioTag::CsvHeader(stats).size()) << stats;

    const QStringList header = TaudioTag::CsvHeader(true);
    const QStringList row = tag.CsvFields(true, QStringLiteral("My List"));
    // Looks a field up by its header name.
    auto field = [&](const char* name) { return row[header.indexOf(QString::fromLatin1(name))]; };
    // The filename is split into the directory with its trailing slash, the file name, and the
    // extension without the dot. AlbumPath joins the directory and the album. Duration is written
    // in milliseconds, so 428 becomes "428000".
    EXPECT_EQ(field("PathPart"), QStringLiteral("/music/Air/Moon Safari/"));
    EXPECT_EQ(field("FilePart"), QStringLiteral("01 La femme.mp3"));
    EXPECT_EQ(field("ExtPart"), QStringLiteral("mp3"));
    EXPECT_EQ(field("AlbumPath"), QStringLiteral("/music/Air/Moon Safari/Moon Safari"));
    EXPECT_EQ(field("Comment"), QStringLiteral("firsttrack"));
    EXPECT_EQ(field("TagDate"), QStringLiteral("1998"));
    EXPECT_EQ(field("Duration"), QStringLiteral("428000"));
    EXPECT_EQ(field("ChannelMode"), QStringLiteral("Stereo"));
    EXPECT_EQ(field("TrackIndex"), QStringLiteral("5"));
    EXPECT_EQ(field("ModDate"), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    // Without statistics, Rating is "-1" and LastPlayed is all zeros in the
    // digits_underscore_digits form. The playlist name passed in becomes the last column.
    EXPECT_EQ(field("ExtraFields"), QStringLiteral("TPUB=Source"));  // lyrics left out
    EXPECT_EQ(field("Rating"), QStringLiteral("-1"));
    EXPECT_EQ(field("LastPlayed"), QStringLiteral("00000000_000000"));
    EXPECT_EQ(row.last(), QStringLiteral("My List"));

    auto stats = std::make_shared<TdynamicTagInfo>();
    stats->SetRating(4);
    stats->LastPlayed = DateTimeUtil::EncodeDateTime(2025, 1, 2, 3, 4, 5);
    stats->TimesPlayed = 6;
    tag.SetStatistics(stats);
    tag.SetAlbum(QString());
    const QStringList withStats = tag.CsvFields(true);
    EXPECT_EQ(withStats[header.indexOf(QStringLiteral("Rating"))], QStringLiteral("4"));
    EXPECT_EQ(withStats[header.indexOf(QStringLiteral("LastPlayed"))], QStringLiteral("20250102_030405"));
    EXPECT_EQ(withStats[header.indexOf(QStringLiteral("TimesPlayed"))], QStringLiteral("6"));
    // With the album cleared, AlbumPath falls back to "[No Album]" after the directory.
    EXPECT_EQ(withStats[header.indexOf(QStringLiteral("AlbumPath"))],
              QStringLiteral("/music/Air/Moon Safari/[No Album]"));
}

// CsvQuote always doubles embedded quotes but encloses the value in quotes only when it holds the
// given separator or a line break. A comma is plain text when the separator is ';'.
TEST(TaudioTagCsv, FieldRuleQuotesOnlyWhatNeedsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \"\"hi\"\""},  // quotes doubled, not enclosed
        {"a;b", "\"a;b\""},                // separator: enclosed
        {"a;\"b\"", "\"a;\"\"b\"\"\""},    // both
        {"two\nlines", "\"two\nlines\""},  // a line break would split the row
        {"a,b", "a,b"},                    // another separator's character is plain text
    };
    for (const auto& [value, want] : cases)
        EXPECT_EQ(TaudioTag::CsvQuote(QString::fromLatin1(value), QLatin1Char(';')),
                  QString::fromLatin1(want))
            << value;
    // CsvLine joins the quoted fields with the separator, and a null string becomes an empty
    // field.
    EXPECT_EQ(TaudioTag::CsvLine({QStringLiteral("a"), QString(), QStringLiteral("c;d")}, QLatin1Char(';')),
              QStringLiteral("a;;\"c;d\""));
}

TEST(TaudioTagReload, TakesValuesOnlyWhenTheReaderReadTheFile) {
    // An empty file is enough, since the reader is fake; the file only has to exist so its
    // modification time can be read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TfakeReader reader;
    ReaderScope scope(&reader);

    auto tag = MakeTag(QStringLiteral("Old"), QStringLiteral("Old Title"), 10);
    tag->SetFilename(path);
    reader.Accept = false;
    // A rejected read changes nothing: the old artist stays and ModDate is not taken from the
    // file.
    EXPECT_FALSE(tag->ReloadFromFile());
    EXPECT_EQ(tag->Artist(), QStringLiteral("Old"));
    EXPECT_EQ(tag->ModDate(), 0.0);

    reader.Accept = true;
    // An accepted read takes the reader's values, keeps the filename, and sets ModDate from the
    // file's last-modified time.
    EXPECT_TRUE(tag->ReloadFromFile());
    EXPECT_EQ(tag->ArtistKey(), QStringLiteral("NEW ARTIST"));
    EXPECT_EQ(tag->Duration(), 99);
    EXPECT_EQ(tag->Filename(), path);
    EXPECT_NEAR(tag->ModDate(), DateTimeUtil::FromQDateTime(QFileInfo(path).lastModified()), 1e-6);
}

// Here the reader accepts, so the new artist is already stored. Reading the missing file's time
// then throws EvjError, and ModDate keeps 123.5. The tag values are taken before the file time.
TEST(TaudioTagReload, MissingFileTimeIsReportedAsAnErrorAndKeepsModDate) {
    TfakeReader reader;
    ReaderScope scope(&reader);
    auto tag = MakeTag(QStringLiteral("Old"), QStringLiteral("Old Title"));
    tag->SetFilename(QStringLiteral("/nonexistent/velmora/song.mp3"));
    tag->SetModDate(123.5);
    EXPECT_THROW(tag->ReloadFromFile(), EvjError);
    EXPECT_EQ(tag->Artist(), QStringLiteral("New Artist"));
    EXPECT_EQ(tag->ModDate(), 123.5);
    AudioTagReader::SetCurrent(nullptr);
    // With no reader installed, reload reports false instead of throwing.
    EXPECT_FALSE(tag->ReloadFromFile());  // no reader at all
}

// Unlike Clone, the XML form carries TrackIndex, so 8 is read back.
TEST(TaudioTagXML, ReadsBackWhatItPresents) {
    TaudioTag source;
    FillAll(source);
    source.SetTrackIndex(8);
    const QString xml = source.XMLer().ToXml();

    TaudioTag read;
    ASSERT_TRUE(read.XMLer().LoadFromXml(xml));
    EXPECT_EQ(read.Filename(), source.Filename());
    EXPECT_EQ(read.MainArtist(), QStringLiteral("Air"));
    EXPECT_EQ(read.TitleKey(), source.TitleKey());
    EXPECT_EQ(read.Comment(), source.Comment());
    EXPECT_EQ(read.GenreID(), 52u);
    EXPECT_EQ(read.Duration(), 428);
    EXPECT_EQ(read.TrackIndex(), 8);
    EXPECT_DOUBLE_EQ(read.ModDate(), source.ModDate());  // milliseconds survive
    EXPECT_EQ(read.ExtraFields().ToStringList(), source.ExtraFields().ToStringList());
}

// The id attribute is read through GetId. A non-numeric genre gives 255, an unreadable ModDate
// gives 0.0, and the missing TrackIndex gives 0 even though 5 was set before loading.
TEST(TaudioTagXML, MissingAndBrokenValuesTakeTheirDefaults) {
    const QString xml = QStringLiteral(
        "<taudiotag id=\"7\"><Title val=\"Song\"/><GenreID val=\"rock\"/><ModDate val=\"20241399000000000\"/>"
        "<TrackNo val=\"3\"/></taudiotag>");
    TaudioTag tag;
    tag.SetTrackIndex(5);
    ASSERT_TRUE(tag.XMLer().LoadFromXml(xml));
    EXPECT_EQ(tag.XMLer().GetId(), QStringLiteral("7"));
    EXPECT_EQ(tag.Title(), QStringLiteral("Song"));
    EXPECT_EQ(tag.GenreID(), 255u);
    EXPECT_EQ(tag.ModDate(), 0.0);
    EXPECT_EQ(tag.TrackNo(), 3u);
    EXPECT_EQ(tag.TrackIndex(), 0);
    // A different root element is refused and leaves the earlier values in place.
    EXPECT_FALSE(tag.XMLer().LoadFromXml(QStringLiteral("<Other><Title val=\"x\"/></Other>")));
    EXPECT_EQ(tag.Title(), QStringLiteral("Song"));
}

// Equal texts built in separate buffers end up sharing one buffer across records, which constData
// equality shows. A record with different text still gets its own correct key.
TEST(TaudioTag, RepeatedTextIsSharedBetweenRecords) {
    TaudioTag a, b, c;
    for (TaudioTag* t : {&a, &b}) {
        t->SetArtist(QStringLiteral("Daft ") + QStringLiteral("Punk"));  // equal text, separate buffers
        t->SetAlbum(QStringLiteral("Discovery ") + QStringLiteral("(2001)"));
        t->SetGenreString(QStringLiteral("House ") + QStringLiteral("Music"));
        // The date text is also built at run time, so sharing cannot come from one shared literal.
        t->SetDate(QString::number(2001));
    }
    c.SetArtist(QStringLiteral("Air"));
    EXPECT_EQ(a.Artist().constData(), b.Artist().constData());
    EXPECT_EQ(a.ArtistKey().constData(), b.ArtistKey().constData());
    EXPECT_EQ(a.Album().constData(), b.Album().constData());
    EXPECT_EQ(a.GenreString().constData(), b.GenreString().constData());
    EXPECT_EQ(a.Date().constData(), b.Date().constData());
    EXPECT_EQ(c.ArtistKey(), QStringLiteral("AIR"));
    EXPECT_EQ(a.ArtistKey(), QStringLiteral("DAFT PUNK"));
}
