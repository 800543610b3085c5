// The album grouping: one TaudioTagAlbum per album title and folder, so same-named albums in
// different folders stay apart. Albums reference the library's tracks; the grouping owns them.
#pragma once

#include "library/records/audio_tag_list_list.h"

#include <QString>

// An album: its tracks in track order, and the artist it is listed under ("[Compilations]"
// once tracks of different main artists joined it).
class TaudioTagAlbum : public TaudioTagList {
public:
    TaudioTagAlbum();

    const QString& AlbumArtist() const noexcept { return FAlbumArtist; }
    void SetAlbumArtist(const QString& value) { FAlbumArtist = value; }
    bool Compilation() const noexcept { return FCompilation; }
    void SetCompilation(bool value) noexcept { FCompilation = value; }
    bool SortByTrack() const noexcept { return FSortByTrack; }
    void SetSortByTrack(bool value) noexcept { FSortByTrack = value; }

    // A track of another main artist (letter case ignored) turns the album into a compilation.
    bool Add(const TtagPtr& tag) override;

private:
    QString FAlbumArtist;
    bool FCompilation = false;
    bool FSortByTrack = true;
};

using TaudioTagAlbumPtr = std::shared_ptr<TaudioTagAlbum>;

class TaudioTagAlbumList : public TaudioTagListList {
public:
    // Tracks without Album are not grouped. A track joins the first album of its title whose
    // first track lies in the same folder, or a new album.
    void AddTrack(const TaudioTagPtr& tag);
    // A new album sorted by track number, added in title order.
    TaudioTagAlbumPtr NewAlbum(const QString& title, const QString& artist);
    TaudioTagAlbum* Albums(int index) const { return dynamic_cast<TaudioTagAlbum*>(Lists(index).get()); }

    // Index file: albums with their artist and record numbers (see grouping_index_file.h). The
    // tracks must sit at their numbers in master, the library as last saved; else EvjError.
    bool SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const;
    // Rebuilds the albums from the file, tracks taken from master by RecordId. A damaged file,
    // or one naming a record master does not hold at that number, changes nothing and returns
    // false.
    bool LoadFromIndexFile(const QString& fileName, const TaudioTagList& master);
};
