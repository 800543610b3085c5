// The named track formats of the main window (list rows, queue rows, the song-title banner, cover
// tiles): fourteen items with built-in defaults, kept in section [FormatStrings] of settings.ini
// and of a skin file. Owned by the main window; UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

#include <QString>

#include <array>

class TiniFile;

// The items in their fixed order.
enum TformatStringIndex : int {
    fsAlphabeticalTrackList,
    fsArtistTrackList,
    fsGenres,
    fsTrackNumbers,
    fsQueueList,
    fsSongTitleFull,
    fsSongTitleNoTrackNumber,
    fsSongTitleNoAlbum,
    fsSearchByTitle,
    fsSearchByArtist,
    fsSearchByArtistWithAlbum,
    fsArtistNumberedTrackList,
    fsNumberedTrackList,
    fsCoverArt,
    fsCount
};

class TformatStringItem {
public:
    QString formatString;
    QString NiceName;
    // NiceName with every character that is not an ASCII letter or digit removed: the item's
    // key in settings files.
    QString Key() const;
};

class TformatStringContainer : public TObject {
public:
    TformatStringContainer();

    static constexpr int Count() noexcept { return fsCount; }
    const TformatStringItem& Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TformatStringItem& Items(int index) { return FItems.at(static_cast<size_t>(index)); }
    // The format text of an item; empty outside the items.
    QString Format(int index) const;
    // Key compared without regard to case; empty when no item has it (the caller then uses item 0).
    QString ByKey(const QString& key) const;
    // Index by NiceName (case ignored); -1 when none.
    int IndexOfNiceName(const QString& niceName) const;

    // The built-in default of item 0..12; item 13's designed value.
    static QString DefaultFormat(int index);
    // Items 0 to 12 back to their defaults (item 13 keeps its value); fires OnChange.
    void Reset();

    // One line per item, key = item key. Missing keys keep the current value; keys that match no
    // item change nothing. Fires OnChange once. A skin's section is read after settings.ini, so
    // its lines win.
    void LoadFromIni(const TiniFile& ini, const QString& section = SectionName());
    void SaveToIni(TiniFile& ini, const QString& section = SectionName()) const;
    static QString SectionName() { return QStringLiteral("FormatStrings"); }

    TnotifyEventList OnChange;

private:
    std::array<TformatStringItem, fsCount> FItems;
};
