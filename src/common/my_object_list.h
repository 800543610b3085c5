// An object list with update nesting: OnChange fires after Add, Clear and the outermost
// EndUpdate. Holds shared records, so nothing it drops can dangle elsewhere.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

#include <memory>
#include <vector>

template <class T>
class TmyObjectList : public TObject {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // at() throws std::out_of_range for an index outside 0..Count-1.
    const std::shared_ptr<T>& Items(int index) const { return FItems.at(index); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    int Add(std::shared_ptr<T> item) {
        FItems.push_back(std::move(item));
        Changed();
        // Count is read after OnChange runs, so a handler that adds or removes items shifts the
        // returned index.
        return Count() - 1;
    }
    // Insert and Delete fire no OnChange, unlike Add and Clear. Callers must pass 0..Count to
    // Insert and 0..Count-1 to Delete.
    void Insert(int index, std::shared_ptr<T> item) {
        FItems.insert(FItems.begin() + index, std::move(item));
    }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    int IndexOf(const T* item) const {
        for (int i = 0; i < Count(); ++i)
            if (FItems[i].get() == item) return i;
        return -1;
    }
    void Clear() {
        FItems.clear();
        Changed();
    }

    void BeginUpdate() noexcept { ++FUpdateCount; }
    // An EndUpdate without a matching BeginUpdate is ignored. The outermost one fires OnChange
    // once, even if nothing changed.
    void EndUpdate() {
        if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
    }
    TnotifyEvent OnChange;

private:
    void Changed() {
        if (FUpdateCount == 0 && OnChange) OnChange(this);
    }

    std::vector<std::shared_ptr<T>> FItems;
    int FUpdateCount = 0;
};
