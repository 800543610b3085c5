/*
 * Files each track under a year or decade group key and creates the year category type. It saves
 * and loads the grouping through the grouping index file under the year magic, and settles and
 * notifies only when no update is open.
 */
#include "library/groupings/year_grouping.h"

#include "library/files/grouping_index_file.h"
#include "library/groupings/group_names.h"

// With an empty date the key depends on the mode: "[No Year]" or "[No Decade]". "[Undefined]" is
// only reached when FMode holds a value outside the enum. In decade mode "1987-03" gives YearText
// "1987", then "198" plus "0's", which is "1980's".
QString TaudioTagYearList::GroupKeyOf(TaudioTag& tag) const {
    const QStringView year = tag.YearText();
    if (year.isEmpty()) {
        switch (FMode) {
            case ymYears:
                return GroupNames::NoYear();
            case ymDecades:
                return GroupNames::NoDecade();
        }
        return GroupNames::Undefined();
    }
    // A full date files under its year: "2001-05-06" is in 2001 and in the 2000's.
    if (FMode == ymDecades) return year.left(3).toString() + QStringLiteral("0's");
    return year.toString();
}

std::shared_ptr<TaudioTagCategory> TaudioTagYearList::MakeCategory() const {
    return std::make_shared<TaudioTagYear>();
}

void TaudioTagYearList::Changed() {
    // There is no settling and no notice while an update is open or while the list is being
    // destroyed.
    if (UpdateCount() > 0 || FDestroying) return;
    TaudioTagCategoryList::Changed();
    FireChange();
}

bool TaudioTagYearList::SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const {
    return GroupingIndexFile::Save(
        fileName, GroupingIndexFile::EncodeCategories(*this, GroupingIndexFile::kYearMagic, master));
}

bool TaudioTagYearList::LoadFromIndexFile(const QString& fileName, const TaudioTagList& master) {
    return GroupingIndexFile::LoadCategories(fileName, GroupingIndexFile::kYearMagic, *this, master);
}
