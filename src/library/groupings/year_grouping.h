// The year grouping: one TaudioTagYear per Date text, or per decade ("1980's"), each with its
// own artists and albums.
#pragma once

#include "library/groupings/category_grouping.h"

enum TaudioTagYearMode : int { ymYears, ymDecades };

class TaudioTagYear : public TaudioTagCategory {
public:
    const QString& Year() const noexcept { return Title(); }
    void SetYear(const QString& value) { SetTitle(value); }
};

class TaudioTagYearList : public TaudioTagCategoryList {
public:
    TaudioTagYear* Years(int index) const { return dynamic_cast<TaudioTagYear*>(Lists(index).get()); }
    TaudioTagYearMode Mode() const noexcept { return FMode; }
    // Takes effect for tracks added from now on; the owner regroups.
    void SetMode(TaudioTagYearMode value) noexcept { FMode = value; }

    // Settles and sorts the groups as the genre grouping does, then notifies.
    void Changed() override;

    bool SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const;
    bool LoadFromIndexFile(const QString& fileName, const TaudioTagList& master);

protected:
    QString GroupKeyOf(TaudioTag& tag) const override;
    std::shared_ptr<TaudioTagCategory> MakeCategory() const override;

private:
    TaudioTagYearMode FMode = ymYears;
};
