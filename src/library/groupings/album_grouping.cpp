/*
 * Builds the album grouping track by track. AddTrack looks only at the albums that already carry
 * the track's album title, and picks the one whose first track lies in the same folder; if none
 * does, NewAlbum makes a new one. Each album's Add turns it into a compilation once main artists
 * differ. Saving and loading pass the grouping and the master library on to GroupingIndexFile.
 */
#include "library/groupings/album_grouping.h"

#include "library/files/grouping_index_file.h"
#include "library/groupings/group_names.h"
#include "library/groupings/same_text.h"

namespace {

// Keeps the path up to and including the last '/': "a/b/x.mp3" gives "a/b/". With no '/',
// lastIndexOf gives -1, so "x.mp3" gives an empty folder.
QStringView FolderOf(const QString& fileName) {
    return QStringView(fileName).left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

TaudioTagAlbum::TaudioTagAlbum() { SetNoRandomOrder(true); }

bool TaudioTagAlbum::Add(const TtagPtr& tag) {
    if (!tag) return false;
    // Only an album whose artist is already set can turn into a compilation, and the comparison
    // ignores letter case. Once the artist is the compilations name, later tracks compare against
    // that name, so the album stays a compilation.
    if (!FAlbumArtist.isEmpty() && !SameTextIgnoringCase(FAlbumArtist, tag->MainArtist())) {
        FAlbumArtist = GroupNames::Compilations();
        FCompilation = true;
    }
    // The sort type is set again on every add, so a changed SortByTrack takes effect with the next
    // track.
    SetSortType(FSortByTrack ? tstTrackTitle : tstArtist);
    return TaudioTagList::Add(tag);
}

TaudioTagAlbumPtr TaudioTagAlbumList::NewAlbum(const QString& title, const QString& artist) {
    auto album = std::make_shared<TaudioTagAlbum>();
    album->SetSortType(tstTrackTitle);
    album->SetSorted(true);
    album->SetTitle(title);
    album->SetAlbumArtist(artist);
    AddList(album, -1);
    return album;
}

void TaudioTagAlbumList::AddTrack(const TaudioTagPtr& tag) {
    if (!tag || tag->Album().isEmpty()) return;
    TaudioTagList* target = nullptr;
    if (const auto* same = SameTitle(tag->Album())) {
        const QStringView folder = FolderOf(tag->Filename());
        for (const TaudioTagListPtr& album : *same) {
            // Items(0) may be null for an empty album, which is then passed over.
            const TaudioTagPtr first = album->Items(0);
            if (first && FolderOf(first->Filename()) == folder) {
                target = album.get();
                break;
            }
        }
    }
    if (!target) target = NewAlbum(tag->Album(), tag->MainArtist()).get();
    Touch(*target);
    target->Add(tag);
}

bool TaudioTagAlbumList::SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const {
    return GroupingIndexFile::Save(fileName, GroupingIndexFile::EncodeAlbums(*this, master));
}

bool TaudioTagAlbumList::LoadFromIndexFile(const QString& fileName, const TaudioTagList& master) {
    return GroupingIndexFile::LoadAlbums(fileName, *this, master);
}
