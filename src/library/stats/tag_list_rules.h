// A rule set of random play: genre, year, artist and folder filters, each of which can be turned
// round, applied in that order to the tracks a random pool is built from. Stored by name as a
// section of "rules.dat" (see TtagListRulesCollection) or in a jukebox's own settings section.
// UI thread only.
#pragma once

#include "common/my_string_list.h"
#include "common/tobject.h"

#include <QString>

#include <functional>

class TaudioTag;
class TaudioTagList;
class TiniFile;
class TtagListRules;

using TtagListRulesStartEvent = std::function<void(TObject* Sender, const QString& text)>;
using TtagListRulesProgressEvent =
    std::function<void(TtagListRules* rules, int index, TaudioTag* tag, int count)>;
using TtagListRulesNotifyEvent = std::function<void(TObject* Sender)>;

class TtagListRules : public TObject {
public:
    TtagListRules();

    const QString& Name() const noexcept { return FName; }
    // Refuses (EvjError) a name that cannot stand as a section of the rules file.
    void SetName(const QString& value);
    // Throws EvjError with a readable message when the name would break the rules file or not
    // read back the same: a line break, a "]", "=" at its start, or blanks at either end.
    static void CheckName(const QString& name);

    bool UseGenres = false;
    bool NotGenres = false;
    bool UseYear = false;
    int FromYear = 0;
    int ToYear = 9999;
    bool NotYear = false;
    bool UseArtists = false;
    bool NotArtist = false;
    bool UsePaths = false;
    bool NotPaths = false;
    // The path keys are read and written only when set.
    bool PathsSupported = true;
    // Sorted, no duplicates; genres and artists compare without regard to letter case, folders
    // exactly.
    TmyStringList& Genres() noexcept { return FGenres; }
    const TmyStringList& Genres() const noexcept { return FGenres; }
    TmyStringList& Artists() noexcept { return FArtists; }
    const TmyStringList& Artists() const noexcept { return FArtists; }
    TmyStringList& Paths() noexcept { return FPaths; }
    const TmyStringList& Paths() const noexcept { return FPaths; }

    // At least one filter is in use.
    bool IsActive() const noexcept { return UseGenres || UseYear || UseArtists || UsePaths; }
    // Lists emptied, years 0..9999, every flag off, no name (PathsSupported stays).
    void Clear();
    // Lists, years, flags and name of other; of a new, empty set when other is null.
    void AssignRules(const TtagListRules* other);

    // Fills target with the tracks of source that pass the filters in use (copies when copy),
    // inside one update of target. Reports "Applying Rules", progress per filter pass, and the end.
    void Apply(const TaudioTagList& source, TaudioTagList& target, bool copy);
    // A pass reports its first and last track and every n-th in between, n being ProgressFactor
    // or a hundredth of the tracks, whichever is larger, so a large library never floods the
    // screen with progress. Values below 1 become 1.
    int ProgressFactor() const noexcept { return FProgressFactor; }
    void SetProgressFactor(int value) noexcept { FProgressFactor = value < 1 ? 1 : value; }

    void ReadFrom(const TiniFile& ini, const QString& section);
    void WriteTo(TiniFile& ini, const QString& section) const;

    TtagListRulesStartEvent OnStart;
    TtagListRulesProgressEvent OnProgress;
    TtagListRulesNotifyEvent OnFinish;

private:
    friend class TtagListRulesCollection;  // names read from the rules file are taken as they stand

    QString FName;
    TmyStringList FGenres;
    TmyStringList FArtists;
    TmyStringList FPaths;
    int FProgressFactor = 10;
};
