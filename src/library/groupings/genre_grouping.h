// The genre grouping: one TaudioTagGenre per genre text ("[Undefined]" for none), each with its
// own artists and albums.
#pragma once

#include "library/groupings/category_grouping.h"

class TaudioTagGenre : public TaudioTagCategory {
public:
    const QString& Genre() const noexcept { return Title(); }
    void SetGenre(const QString& value) { SetTitle(value); }
};

class TaudioTagGenreList : public TaudioTagCategoryList {
public:
    TaudioTagGenre* Genres(int index) const { return dynamic_cast<TaudioTagGenre*>(Lists(index).get()); }

    bool SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const;
    // As the album grouping's: all or nothing, inner artists and albums included.
    bool LoadFromIndexFile(const QString& fileName, const TaudioTagList& master);

protected:
    // A track without a title gets its file name as title.
    QString GroupKeyOf(TaudioTag& tag) const override;
    std::shared_ptr<TaudioTagCategory> MakeCategory() const override;
};
