/*
 * Holds rule sets as shared pointers in the order they were added, with an update counter that
 * batches change notices. Outside an update, Changed fires OnChange at once; inside one, it only
 * marks a pending change, which EndUpdate reports once when the count drops back to zero. Loading
 * and saving map each set to an ini section named after it.
 */
#include "library/stats/tag_list_rules_collection.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "common/update_scope.h"

#include <algorithm>

TtagListRulesPtr TtagListRulesCollection::Rules(int index) const {
    // An out-of-range index returns null rather than throwing.
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)];
}

void TtagListRulesCollection::AddRules(const TtagListRulesPtr& rules) {
    if (!rules) return;
    // Names made only of blanks are refused here, because CheckName itself accepts an empty name.
    if (rules->Name().trimmed().isEmpty()) throw EvjError(QStringLiteral("A rule needs a name."));
    TtagListRules::CheckName(rules->Name());
    FItems.push_back(rules);
    Changed();
}

void TtagListRulesCollection::RemoveRules(const TtagListRules* rules) {
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [rules](const auto& r) { return r.get() == rules; });
    if (it == FItems.end()) return;
    FItems.erase(it);
    Changed();
}

void TtagListRulesCollection::ClearRules() {
    FItems.clear();
    Changed();
}

TtagListRulesPtr TtagListRulesCollection::FindRules(const QString& name) const {
    // Searching from the end makes the last of several sets with the same name win.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (QString::compare((*it)->Name(), name, Qt::CaseInsensitive) == 0) return *it;
    return nullptr;
}

void TtagListRulesCollection::RuleNames(TmyStringList& strings) const {
    const TupdateScope stringsUpdating(strings);
    strings.Clear();
    strings.SetSorted(true);
    // Duplicates are accepted so that sets sharing a name each get their own line.
    strings.SetDuplicates(dupAccept);
    for (const auto& rules : FItems) strings.AddObject(rules->Name(), rules);
}

void TtagListRulesCollection::LoadFromFile(const QString& fileName) {
    const TiniFile ini(fileName);
    const TupdateScope updating(*this);
    FItems.clear();
    for (const QString& section : ini.ReadSections()) {
        auto rules = std::make_shared<TtagListRules>();
        rules->PathsSupported = PathsSupported;
        rules->ReadFrom(ini, section);
        // The name is set through friend access, without CheckName, so each section name is kept
        // exactly as the file gives it.
        rules->FName = section;
        FItems.push_back(std::move(rules));
    }
    // The flag is set without calling Changed, so OnChange fires once when the update scope ends.
    FChangedInUpdate = true;
}

void TtagListRulesCollection::SaveToFile(const QString& fileName) const {
    TiniFile ini;
    for (const auto& rules : FItems) rules->WriteTo(ini, rules->Name());
    ini.SaveToFile(fileName);
}

void TtagListRulesCollection::EndUpdate() {
    // An EndUpdate with no matching BeginUpdate leaves the count at zero and fires nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange) OnChange(this);
    }
}

void TtagListRulesCollection::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange(this);
}
