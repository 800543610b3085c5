// What the genre and year groupings share: a group holds its tracks and, inside, its own artist
// and album groupings of those tracks. The groupings own their groups, the groups their inner
// groupings; tracks belong to the library.
#pragma once

#include "library/groupings/artist_grouping.h"

#include <QString>

#include <memory>

class TaudioTagCategory : public TaudioTagList {
public:
    TaudioTagCategory();

    bool UseArtists() const noexcept { return FUseArtists; }
    void SetUseArtists(bool value) noexcept { FUseArtists = value; }
    bool UseAlbums() const noexcept { return FUseAlbums; }
    void SetUseAlbums(bool value) noexcept { FUseAlbums = value; }
    TaudioTagArtistList& Artists() noexcept { return FArtists; }
    const TaudioTagArtistList& Artists() const noexcept { return FArtists; }
    TaudioTagAlbumList& Albums() noexcept { return FAlbums; }
    const TaudioTagAlbumList& Albums() const noexcept { return FAlbums; }
    // While set (reading an index file), added tracks are not grouped inside.
    bool Loading() const noexcept { return FLoading; }
    void SetLoading(bool value) noexcept { FLoading = value; }

    // Adds the track and groups it by artist (UseArtists) and album (UseAlbums and UseArtists).
    bool Add(const TtagPtr& tag) override;
    // Links the inner albums to the inner artists and builds their display names.
    void LinkAll();

private:
    TaudioTagArtistList FArtists;
    TaudioTagAlbumList FAlbums;
    bool FUseArtists = true;
    bool FUseAlbums = true;
    bool FLoading = false;
};

class TaudioTagCategoryList : public TaudioTagListList {
public:
    void AddTrack(const TaudioTagPtr& tag);
    TaudioTagCategory* Categories(int index) const {
        return dynamic_cast<TaudioTagCategory*>(Lists(index).get());
    }
    // A new group titled name, with UseArtists and UseAlbums on, added in title order.
    std::shared_ptr<TaudioTagCategory> NewCategory(const QString& name);
    void LinkAll();

    bool UseArtists() const noexcept { return FUseArtists; }
    void SetUseArtists(bool value) noexcept { FUseArtists = value; }
    bool UseAlbums() const noexcept { return FUseAlbums; }
    void SetUseAlbums(bool value) noexcept { FUseAlbums = value; }

    // Renumbers and stamps as every list of lists does, then settles every group and sorts it
    // once by title.
    void Changed() override;

protected:
    // The group a track belongs to.
    virtual QString GroupKeyOf(TaudioTag& tag) const = 0;
    virtual std::shared_ptr<TaudioTagCategory> MakeCategory() const = 0;
    void OpenMember(TaudioTagList& list) override;
    void CloseMember(TaudioTagList& list) override;

private:
    bool FUseArtists = true;
    bool FUseAlbums = true;
};
