// The artist grouping (and, with IsAlphaList, the alphabetic title index): one TaudioTagArtist
// per artist name with the albums linked to it, and the names the artists are listed under
// (mappings from "mappings.txt", "Beatles, The" forms).
#pragma once

#include "common/my_string_list.h"
#include "library/groupings/album_grouping.h"

#include <QString>

#include <memory>

class TaudioTagArtist : public TaudioTagList {
public:
    TaudioTagArtist();

    // The albums listed under this artist; they belong to the album grouping.
    TaudioTagAlbumList& Albums() noexcept { return FAlbums; }
    const TaudioTagAlbumList& Albums() const noexcept { return FAlbums; }
    bool Alphabetic() const noexcept { return FAlphabetic; }
    void SetAlphabetic(bool value) noexcept { FAlphabetic = value; }

private:
    TaudioTagAlbumList FAlbums;
    bool FAlphabetic = false;
};

using TaudioTagArtistPtr = std::shared_ptr<TaudioTagArtist>;

class TaudioTagArtistList : public TaudioTagListList {
public:
    TaudioTagArtistList();
    ~TaudioTagArtistList() override;

    // Groups by Artist ("[Not Tagged]" when empty); with IsAlphaList by the first character
    // of the title ("0"-"9", "A"-"Z", else "~").
    void AddTrack(const TaudioTagPtr& tag);
    TaudioTagArtistPtr NewArtist(const QString& name);
    TaudioTagArtist* Artists(int index) const { return dynamic_cast<TaudioTagArtist*>(Lists(index).get()); }
    // Lists every album under the artist group named by its album artist, creating the
    // "[Compilations]" and "[Not Tagged]" groups first when they are in use.
    void LinkAlbums(const TaudioTagAlbumList& albums);
    // Rebuilds the display-name index from the mappings and the MapThe rule.
    void BuildDisplayNames();
    // The display names in order, each carrying its artist group.
    void DisplayNames(TmyStringList& strings) const;
    const TmyStringList& DisplayNameIndex() const noexcept { return FDisplayNames; }

    // name=mapped name lines; a change rebuilds the display names (not while updating).
    TmyStringList& MappingList() noexcept { return FMappings; }
    const QString& MappingListFile() const noexcept { return FMappingListFile; }
    // Loads the mappings from the file, or empties them when it does not exist.
    void SetMappingListFile(const QString& fileName);

    bool IsAlphaList() const noexcept { return FIsAlphaList; }
    void SetIsAlphaList(bool value) noexcept { FIsAlphaList = value; }
    bool UseCompilations() const noexcept { return FUseCompilations; }
    void SetUseCompilations(bool value) noexcept { FUseCompilations = value; }
    bool UseNoName() const noexcept { return FUseNoName; }
    void SetUseNoName(bool value) noexcept { FUseNoName = value; }
    bool MapThe() const noexcept { return FMapThe; }
    void SetMapThe(bool value) noexcept { FMapThe = value; }
    bool MappingsNoDuplicates() const noexcept { return FMappingsNoDuplicates; }
    void SetMappingsNoDuplicates(bool value) noexcept { FMappingsNoDuplicates = value; }

    // As the album grouping's: from a library saved since it last changed.
    bool SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const;
    // As the album grouping's: all or nothing.
    bool LoadFromIndexFile(const QString& fileName, const TaudioTagList& master);

private:
    void MappingsChanged();

    TmyStringList FMappings;
    TmyStringList FDisplayNames;
    QString FMappingListFile;
    bool FIsAlphaList = false;
    bool FUseCompilations = true;
    bool FUseNoName = true;
    bool FMapThe = false;
    bool FMappingsNoDuplicates = false;
};
