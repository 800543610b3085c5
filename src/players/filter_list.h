// The elements present in a playing graph, by name, for the filters window. Owned by the graph
// and refilled whenever the graph is rebuilt or renders a file; UI thread only.
#pragma once

#include "players/gst_handles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TmyFilter {
    TgstElementRef Filter;
    QString Name;
};

class TmyFilterList {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    const TmyFilter& Item(int index) const { return FItems.at(static_cast<size_t>(index)); }
    QStringList Names() const;

    void Add(TmyFilter filter);
    void Clear();

    // Changes inside an update notify once, when the outermost EndUpdate is reached.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void Changed();

    std::vector<TmyFilter> FItems;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
