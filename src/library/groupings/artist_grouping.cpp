/*
 * Groups tracks under artist names, or under first-character keys when IsAlphaList is set. It then
 * links the album grouping's albums to those groups by album artist and keeps a sorted index of
 * display names. BuildDisplayNames derives the names from the mappings text, which
 * SetMappingListFile loads. Every change to the mappings rebuilds the names through
 * MappingsChanged unless an update is running.
 */
#include "library/groupings/artist_grouping.h"

#include "common/text_codec.h"
#include "common/update_scope.h"
#include "library/files/grouping_index_file.h"
#include "library/groupings/group_names.h"

#include <QFile>
#include <QHash>
#include <QSet>

TaudioTagArtist::TaudioTagArtist() {
    SetNoRandomOrder(true);
    // The artist's album list only references albums held by the album grouping.
    FAlbums.SetOwnsObjects(false);
}

TaudioTagArtistList::TaudioTagArtistList() {
    FMappings.SetSorted(true);
    FMappings.SetDuplicates(dupIgnore);
    // The observer is removed again in the destructor, so no later change to the mappings calls
    // back into a list being destroyed.
    FMappings.ChangeObservers().Add(this, [this](TObject*) { MappingsChanged(); });
    FDisplayNames.SetSorted(true);
    FDisplayNames.SetDuplicates(dupIgnore);
}

TaudioTagArtistList::~TaudioTagArtistList() { FMappings.ChangeObservers().Remove(this); }

TaudioTagArtistPtr TaudioTagArtistList::NewArtist(const QString& name) {
    auto artist = std::make_shared<TaudioTagArtist>();
    artist->SetTitle(name);
    artist->SetAlphabetic(FIsAlphaList);
    AddList(artist, -1);
    return artist;
}

void TaudioTagArtistList::AddTrack(const TaudioTagPtr& tag) {
    if (!tag) return;
    QString key = tag->Artist();
    if (key.isEmpty()) {
        key = GroupNames::NotTagged();
        // An untagged track without a title takes its file name as title, so the alphabetic key
        // below still has a first character.
        if (tag->Title().isEmpty()) tag->SetTitle(tag->Filename());
    }
    if (FIsAlphaList) {
        // The key is the title's first character in upper case: "beatles" goes under "B" and "9 to
        // 5" under "9". "Émile" or "(live)" go under the other-titles group, and a track with no
        // title is left out.
        if (tag->Title().isEmpty()) return;
        const QChar c = tag->Title().front().toUpper();
        const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        key = plain ? QString(c) : GroupNames::OtherTitles();
    }
    TaudioTagListPtr group = FindList(key);
    if (!group) group = NewArtist(key);
    Touch(*group);
    group->Add(tag);
}

void TaudioTagArtistList::LinkAlbums(const TaudioTagAlbumList& albums) {
    const TupdateScope updating(*this);
    // The special groups are made even when no track fell into them, so albums listed under those
    // names find a group.
    if (FUseCompilations && !FindList(GroupNames::Compilations())) NewArtist(GroupNames::Compilations());
    if (FUseNoName && !FindList(GroupNames::NotTagged())) NewArtist(GroupNames::NotTagged());
    // Each artist's album list takes its albums in one update, so it settles once.
    QSet<TaudioTagArtist*> linked;
    // Ends every update begun below when the method leaves, even on an exception, so each album
    // list settles once with all its albums.
    const TscopeExit endLinked([&linked] {
        for (TaudioTagArtist* artist : linked) artist->Albums().EndUpdate();
    });
    // An album's artist is mostly the very text of its tracks' artist, shared by all of them:
    // looked up by where that text lies, most albums need no search by name.
    QHash<QPair<const QChar*, qsizetype>, TaudioTagArtist*> byText;
    for (int i = 0; i < albums.Count(); ++i) {
        const auto* album = dynamic_cast<const TaudioTagAlbum*>(&albums.ListAt(i));
        if (!album) continue;
        const QString& name = album->AlbumArtist();
        const QPair<const QChar*, qsizetype> text(name.constData(), name.size());
        auto found = byText.constFind(text);
        if (found == byText.cend())
            found = byText.insert(text, dynamic_cast<TaudioTagArtist*>(FindList(name).get()));
        TaudioTagArtist* artist = *found;
        if (!artist) continue;
        if (!linked.contains(artist)) {
            linked.insert(artist);
            artist->Albums().BeginUpdate();
        }
        artist->Albums().AddList(albums.Lists(i), -1);
    }
}

void TaudioTagArtistList::BuildDisplayNames() {
    const TupdateScope displayNamesUpdating(FDisplayNames);
    FDisplayNames.Clear();
    // Mapping lookups by name, letter case ignored; the first line of a name wins.
    QHash<QString, QString> mapped;
    for (int i = 0; i < FMappings.Count(); ++i) {
        const QString key = FMappings.Names(i).toCaseFolded();
        if (!key.isEmpty() && !mapped.contains(key)) mapped.insert(key, FMappings.ValueFromIndex(i));
    }
    for (int i = 0; i < Count(); ++i) {
        const TaudioTagListPtr group = Lists(i);
        const QString& title = group->Title();
        bool more = true;
        auto addName = [&](const QString& name) {
            FDisplayNames.AddObject(name, group);
            // With MappingsNoDuplicates the first name added is the only one. Otherwise the mapped
            // form, the ", The" form and the plain title may all be listed for one group.
            if (FMappingsNoDuplicates) more = false;
        };
        if (!mapped.isEmpty()) {
            const auto it = mapped.constFind(title.toCaseFolded());
            if (it != mapped.cend()) {
                // A mapping with an empty value flips the title at its first space, so "John
                // Lennon" is listed as "Lennon, John". A one-word title is listed as it is.
                const qsizetype space = title.indexOf(QLatin1Char(' '));
                if (!it->isEmpty())
                    addName(*it);
                else if (space >= 0)
                    addName(title.mid(space + 1) + QStringLiteral(", ") + title.left(space));
                else
                    addName(title);
            }
        }
        if (more && FMapThe && title.startsWith(QLatin1String("the "), Qt::CaseInsensitive))
            addName(title.mid(4) + QStringLiteral(", The"));
        if (more) FDisplayNames.AddObject(title, group);
    }
}

void TaudioTagArtistList::DisplayNames(TmyStringList& strings) const { strings.Assign(FDisplayNames); }

void TaudioTagArtistList::SetMappingListFile(const QString& fileName) {
    FMappingListFile = fileName;
    QFile file(fileName);
    // An empty name, or a file that cannot be opened, leaves the mappings empty.
    if (!fileName.isEmpty() && file.open(QIODevice::ReadOnly))
        FMappings.SetText(TextCodec::Decode(file.readAll()));
    else
        FMappings.Clear();
}

void TaudioTagArtistList::MappingsChanged() {
    // While an update is running, nothing is rebuilt here.
    if (UpdateCount() == 0) BuildDisplayNames();
}

bool TaudioTagArtistList::SaveToIndexFile(const QString& fileName, const TaudioTagList& master) const {
    return GroupingIndexFile::Save(fileName, GroupingIndexFile::EncodeArtists(*this, master));
}

bool TaudioTagArtistList::LoadFromIndexFile(const QString& fileName, const TaudioTagList& master) {
    return GroupingIndexFile::LoadArtists(fileName, *this, master);
}
