/*
 * Filters track lists by a rule set and stores the set in an ini section. The constructor prepares
 * three sorted, duplicate-free name lists. Apply runs each enabled filter as a pass over a working
 * vector of shared track pointers, so each pass sees only the tracks the earlier passes kept, and
 * then fills the target once. ReadFrom and WriteTo map the fields to keys, and the path keys are
 * read only when PathsSupported is set.
 */
#include "library/stats/tag_list_rules.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/update_scope.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/filename_list.h"

#include <vector>

namespace {

void SetUpList(TmyStringList& list, bool caseSensitive) {
    list.SetCaseSensitive(caseSensitive);
    list.SetDuplicates(dupIgnore);
    list.SetSorted(true);
}

void ReadList(TmyStringList& list, const TiniFile& ini, const QString& section, const QString& key) {
    const TupdateScope listUpdating(list);
    list.Clear();
    // Empty items are skipped, so a blank key or a stray comma adds no empty name.
    for (const QString& item : TfilenameList::FromCommaText(ini.ReadString(section, key)))
        if (!item.isEmpty()) list.Add(item);
}

bool Contains(const TmyStringList& list, const QString& s) {
    // Only the found flag matters here; the index is discarded.
    int index = -1;
    return list.Find(s, &index);
}

}  // namespace

TtagListRules::TtagListRules() {
    SetUpList(FGenres, false);
    SetUpList(FArtists, false);
    SetUpList(FPaths, true);  // folders are file names: letter case counts
}

void TtagListRules::CheckName(const QString& name) {
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        throw EvjError(QStringLiteral("A rule name cannot contain a line break."));
    if (name.contains(QLatin1Char(']'))) throw EvjError(QStringLiteral("A rule name cannot contain \"]\"."));
    if (name.startsWith(QLatin1Char('=')))
        throw EvjError(QStringLiteral("A rule name cannot start with \"=\"."));
    // The rules file trims section names, so such a set would come back under another name.
    if (!name.isEmpty() && name.trimmed() != name)
        throw EvjError(QStringLiteral("A rule name cannot start or end with a blank."));
}

void TtagListRules::SetName(const QString& value) {
    CheckName(value);
    FName = value;
}

void TtagListRules::Clear() {
    FGenres.Clear();
    FArtists.Clear();
    FPaths.Clear();
    FromYear = 0;
    ToYear = 9999;
    // FProgressFactor, PathsSupported and the event handlers keep their values.
    UseGenres = NotGenres = UseYear = NotYear = UseArtists = NotArtist = UsePaths = NotPaths = false;
    FName.clear();
}

void TtagListRules::AssignRules(const TtagListRules* other) {
    if (!other) {
        Clear();
        return;
    }
    // The null check comes first, so a null other still clears this set.
    if (other == this) return;
    FGenres.Assign(other->FGenres);
    FArtists.Assign(other->FArtists);
    FPaths.Assign(other->FPaths);
    FromYear = other->FromYear;
    ToYear = other->ToYear;
    UseGenres = other->UseGenres;
    NotGenres = other->NotGenres;
    UseYear = other->UseYear;
    NotYear = other->NotYear;
    UseArtists = other->UseArtists;
    NotArtist = other->NotArtist;
    UsePaths = other->UsePaths;
    NotPaths = other->NotPaths;
    FName = other->FName;
}

void TtagListRules::Apply(const TaudioTagList& source, TaudioTagList& target, bool copy) {
    const TupdateScope targetUpdating(target);
    if (OnStart) OnStart(this, QStringLiteral("Applying Rules"));
    // The passes work on a copy of the pointers, so source is never changed. Each pass moves the
    // tracks it keeps into kept and then swaps, so kept becomes the input of the next pass.
    std::vector<TaudioTagPtr> work(source.begin(), source.end());
    std::vector<TaudioTagPtr> kept;
    auto pass = [&](auto passes) {
        const int count = static_cast<int>(work.size());
        // Step is the larger of the factor and the track count divided by 100, rounded up. With
        // 5000 tracks and a factor of 10, (5000+99)/100 is 50, so progress comes every 50th track.
        // With 300 tracks the result is 3, so the factor of 10 wins. The setter keeps the factor
        // at 1 or more, so step is never zero.
        const int step = std::max(FProgressFactor, (count + 99) / 100);
        kept.clear();
        kept.reserve(work.size());
        for (int i = 0; i < count; ++i) {
            TaudioTagPtr& tag = work[static_cast<std::size_t>(i)];
            // Progress is reported before the pointer is moved out, so tag.get() is still valid.
            // The test on the last index makes sure the final track is always reported.
            if (OnProgress && (i % step == 0 || i == count - 1)) OnProgress(this, i, tag.get(), count);
            // The emptied slot in work is dropped by the swap that follows.
            if (passes(*tag)) kept.push_back(std::move(tag));
        }
        work.swap(kept);
    };
    if (UseGenres)
        pass([this](const TaudioTag& t) { return Contains(FGenres, t.GenreString()) != NotGenres; });
    if (UseYear) {
        pass([this](const TaudioTag& t) {
            const int y = t.Year();
            // The range is inclusive and a negative year never falls inside it. For example, year
            // -1 with NotYear set gives false != true, so the track is kept.
            return (y >= 0 && y >= FromYear && y <= ToYear) != NotYear;
        });
    }
    if (UseArtists) pass([this](const TaudioTag& t) { return Contains(FArtists, t.Artist()) != NotArtist; });
    if (UsePaths) {
        // The prefixes are copied once, before the pass. startsWith compares case-sensitively,
        // matching the exact comparison of FPaths.
        const QStringList prefixes = FPaths.ToStringList();
        pass([&](const TaudioTag& t) {
            bool under = false;
            for (const QString& p : prefixes)
                if (t.Filename().startsWith(p)) {
                    under = true;
                    break;
                }
            return under != NotPaths;
        });
    }
    // The target is cleared only after all filtering is done, inside the update scope opened at
    // the top.
    target.Clear();
    for (const TaudioTagPtr& tag : work) {
        // Without copy, source and target share the same track objects.
        if (copy)
            target.AddCopy(*tag);
        else
            target.Add(tag);
    }
    if (OnFinish) OnFinish(this);
}

void TtagListRules::ReadFrom(const TiniFile& ini, const QString& section) {
    ReadList(FArtists, ini, section, QStringLiteral("Artists"));
    UseArtists = ini.ReadBool(section, QStringLiteral("UseArtists"), false);
    NotArtist = ini.ReadBool(section, QStringLiteral("NotArtist"), false);
    ReadList(FGenres, ini, section, QStringLiteral("Genres"));
    UseGenres = ini.ReadBool(section, QStringLiteral("UseGenres"), false);
    NotGenres = ini.ReadBool(section, QStringLiteral("NotGenres"), false);
    // With PathsSupported off, the path list and its flags keep their current values.
    if (PathsSupported) {
        ReadList(FPaths, ini, section, QStringLiteral("Paths"));
        UsePaths = ini.ReadBool(section, QStringLiteral("UsePaths"), false);
        NotPaths = ini.ReadBool(section, QStringLiteral("NotPaths"), false);
    }
    UseYear = ini.ReadBool(section, QStringLiteral("UseYear"), false);
    FromYear = ini.ReadInteger(section, QStringLiteral("FromYear"), 0);
    ToYear = ini.ReadInteger(section, QStringLiteral("ToYear"), 9999);
    NotYear = ini.ReadBool(section, QStringLiteral("NotYear"), false);
}

// Keys are written in a different order than ReadFrom reads them; ini lookups go by key name, so
// the order does not matter.
void TtagListRules::WriteTo(TiniFile& ini, const QString& section) const {
    ini.WriteString(section, QStringLiteral("Artists"), TfilenameList::CommaText(FArtists.ToStringList()));
    ini.WriteBool(section, QStringLiteral("UseArtists"), UseArtists);
    ini.WriteString(section, QStringLiteral("Genres"), TfilenameList::CommaText(FGenres.ToStringList()));
    ini.WriteBool(section, QStringLiteral("UseGenres"), UseGenres);
    if (PathsSupported) {
        ini.WriteString(section, QStringLiteral("Paths"), TfilenameList::CommaText(FPaths.ToStringList()));
        ini.WriteBool(section, QStringLiteral("UsePaths"), UsePaths);
    }
    ini.WriteBool(section, QStringLiteral("UseYear"), UseYear);
    ini.WriteInteger(section, QStringLiteral("FromYear"), FromYear);
    ini.WriteInteger(section, QStringLiteral("ToYear"), ToYear);
    ini.WriteBool(section, QStringLiteral("NotArtist"), NotArtist);
    ini.WriteBool(section, QStringLiteral("NotGenres"), NotGenres);
    ini.WriteBool(section, QStringLiteral("NotYear"), NotYear);
    ini.WriteBool(section, QStringLiteral("NotPaths"), NotPaths);
}
