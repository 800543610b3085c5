/*
 * Groups tracks by their genre text, with tracks that have none under the undefined-genre group.
 * The grouping is saved and loaded through the shared category index-file code, marked with the
 * genre magic.
 */
#include "library/groupings/genre_grouping.h"

#include "library/files/grouping_index_file.h"
#include "library/groupings/group_names.h"

QString TaudioTagGenreList::GroupKeyOf(TaudioTag& tag) const {
    if (!tag.GenreString().isEmpty()) return tag.GenreString();
    // Only tracks without a genre get their file name as title here, so they still show under a
    // name.
    if (tag.Title().isEmpty()) tag.SetTitle(tag.Filename());
    return GroupNames::Undefined();
}

std::shared_ptr<TaudioTagCategory> TaudioTagGenreList::MakeCategory() const {
    return std::make_shared<TaudioTagGenre>();
}

bool TaudioTagGenreList::SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const {
    return GroupingIndexFile::Save(
        fileName, GroupingIndexFile::EncodeCategories(*this, GroupingIndexFile::kGenreMagic, master));
}

bool TaudioTagGenreList::LoadFromIndexFile(const QString& fileName, const TaudioTagList& master) {
    return GroupingIndexFile::LoadCategories(fileName, GroupingIndexFile::kGenreMagic, *this, master);
}
