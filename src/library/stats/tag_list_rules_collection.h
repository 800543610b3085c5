// The stored rule sets of random play ("rules.dat"): one section per set, named by the set.
// Owns its sets; UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "library/stats/tag_list_rules.h"

#include <QString>

#include <memory>
#include <vector>

class TmyStringList;

using TtagListRulesPtr = std::shared_ptr<TtagListRules>;

class TtagListRulesCollection : public TObject {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Out of range: no set.
    TtagListRulesPtr Rules(int index) const;
    // Refuses (EvjError, nothing added) a set without a name: it could not be stored.
    void AddRules(const TtagListRulesPtr& rules);
    void RemoveRules(const TtagListRules* rules);
    void ClearRules();
    // Letter case ignored; of several sets sharing the name, the last.
    TtagListRulesPtr FindRules(const QString& name) const;
    bool HasRules(const QString& name) const { return FindRules(name) != nullptr; }
    // The names in sorted order, each carrying its set.
    void RuleNames(TmyStringList& strings) const;

    // Replaces the sets with one per section of the file (a missing file leaves none).
    void LoadFromFile(const QString& fileName);
    // Writes every set under its name into an emptied file; throws EvjError when it cannot, and
    // the old file stays.
    void SaveToFile(const QString& fileName) const;
    // Given to every set read from a file.
    bool PathsSupported = true;

    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    // After every add, remove and clear outside an update; once at the end of an update.
    TnotifyEvent OnChange;

private:
    void Changed();

    std::vector<TtagListRulesPtr> FItems;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
