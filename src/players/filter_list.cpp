/*
 * Holds the graph's elements in order and reports changes through OnChange. Add and Clear go
 * through Changed, which notifies at once, or only once when the outermost EndUpdate closes if
 * anything changed in between.
 */
#include "players/filter_list.h"

#include <QStringList>

QStringList TmyFilterList::Names() const {
    QStringList names;
    for (const auto& f : FItems) names << f.Name;
    return names;
}

void TmyFilterList::Add(TmyFilter filter) {
    FItems.push_back(std::move(filter));
    Changed();
}

void TmyFilterList::Clear() {
    // Clearing an empty list changes nothing, so it sends no notification.
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

void TmyFilterList::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange) OnChange();
    }
}

void TmyFilterList::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange();
}
