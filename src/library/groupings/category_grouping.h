// What the genre and year groupings share: a group holds its tracks and, inside, its own artist
// and album groupings of those tracks. The groupings own their groups, the groups their inner
// groupings; tracks belong to the library.
#pragma once

#include "library/groupings/artist_grouping.h"

#include <QString>

#include <memory>

// The inner artists and albums are grouped on first use, from the group's tracks in library
// order (RecordId), and again after tracks were added or the group was cleared: a library has
// thousands of genre and year groups whose inner groupings few ever look at.
class TaudioTagCategory : public TaudioTagList {
public:
    TaudioTagCategory();

    bool UseArtists() const noexcept { return FUseArtists; }
    void SetUseArtists(bool value) noexcept {
        FUseArtists = value;
        FInnerStale = true;
    }
    bool UseAlbums() const noexcept { return FUseAlbums; }
    void SetUseAlbums(bool value) noexcept {
        FUseAlbums = value;
        FInnerStale = true;
    }
    TaudioTagArtistList& Artists() {
        GroupInner();
        return FArtists;
    }
    const TaudioTagArtistList& Artists() const {
        GroupInner();
        return FArtists;
    }
    TaudioTagAlbumList& Albums() {
        GroupInner();
        return FAlbums;
    }
    const TaudioTagAlbumList& Albums() const {
        GroupInner();
        return FAlbums;
    }
    // Adds the track; the inner groupings take it when next used.
    bool Add(const TtagPtr& tag) override;
    void Clear() override;

private:
    // Groups by artist (UseArtists) and album (UseAlbums and UseArtists), links the albums to
    // the artists and builds the artists' display names.
    void GroupInner() const;

    mutable TaudioTagArtistList FArtists;
    mutable TaudioTagAlbumList FAlbums;
    mutable bool FInnerStale = false;
    bool FUseArtists = true;
    bool FUseAlbums = true;
};

class TaudioTagCategoryList : public TaudioTagListList {
public:
    void AddTrack(const TaudioTagPtr& tag);
    TaudioTagCategory* Categories(int index) const {
        return dynamic_cast<TaudioTagCategory*>(Lists(index).get());
    }
    // A new group titled name, with UseArtists and UseAlbums on, added in title order.
    std::shared_ptr<TaudioTagCategory> NewCategory(const QString& name);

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

private:
    bool FUseArtists = true;
    bool FUseAlbums = true;
};
