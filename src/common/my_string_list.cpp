/*
 * Keeps an ordered vector of text entries, each with an optional shared object, and provides index
 * access, sorted insertion under a duplicate rule, name=value lookup and change notification.
 * Every mutation ends in Changed, which either fires OnChange and the observer list or, while
 * BeginUpdate nesting is open, only records that a change happened so EndUpdate can report it
 * once. While FSorted is set the vector stays in CompareStrings order: Add, AddObjects and
 * SetString go through Find and InsertSorted, and Insert refuses.
 */
#include "common/my_string_list.h"

#include "common/errors.h"
#include "common/update_scope.h"
#include "common/xmler.h"

#include <algorithm>
#include <random>

// Copies only the entries and the sort, case and duplicate settings; the update count, OnChange,
// observers and XML companion start fresh in the copy.
TmyStringList::TmyStringList(const TmyStringList& other)
    : TObject(other),
      FItems(other.FItems),
      FSorted(other.FSorted),
      FCaseSensitive(other.FCaseSensitive),
      FDuplicates(other.FDuplicates) {}

TmyStringList& TmyStringList::operator=(const TmyStringList& other) {
    // Assign copies the same fields as the copy constructor and then notifies this list's own
    // observers.
    if (this != &other) Assign(other);
    return *this;
}

TmyStringList::~TmyStringList() = default;

void TmyStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString& TmyStringList::Strings(int index) const {
    CheckIndex(index);
    return FItems[index].Text;
}

void TmyStringList::SetString(int index, const QString& s) {
    CheckIndex(index);
    // In a sorted list the new text may belong elsewhere, so the entry is removed and reinserted
    // with its object; its index can change, and the duplicate rule applies to the new text.
    if (FSorted) {
        auto object = FItems[index].Object;
        FItems.erase(FItems.begin() + index);
        const TupdateScope updating(*this);
        InsertSorted(s, object);
        return;
    }
    FItems[index].Text = s;
    Changed();
}

std::shared_ptr<TObject> TmyStringList::Objects(int index) const {
    CheckIndex(index);
    return FItems[index].Object;
}

void TmyStringList::SetObject(int index, std::shared_ptr<TObject> object) {
    CheckIndex(index);
    FItems[index].Object = std::move(object);
    Changed();
}

int TmyStringList::CompareStrings(const QString& a, const QString& b) const {
    return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Find gives the sorted place even when the string is absent; under dupAccept that place is the
// first equal entry, so the new one goes before the existing equals.
int TmyStringList::InsertSorted(const QString& s, std::shared_ptr<TObject> object) {
    int index = 0;
    if (Find(s, &index)) {
        // dupIgnore leaves the list unchanged and returns the index of the existing entry.
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EvjError(QStringLiteral("String list does not allow duplicates"));
    }
    FItems.insert(FItems.begin() + index, Item{s, std::move(object)});
    Changed();
    return index;
}

int TmyStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TmyStringList::AddObject(const QString& s, std::shared_ptr<TObject> object) {
    if (FSorted) return InsertSorted(s, std::move(object));
    FItems.push_back(Item{s, std::move(object)});
    Changed();
    return Count() - 1;
}

void TmyStringList::AddStrings(const QStringList& strings) {
    const TupdateScope updating(*this);
    for (const QString& s : strings) Add(s);
}

void TmyStringList::AddObjects(std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries) {
    if (entries.empty()) return;
    // An unsorted list appends the batch in its given order and sends one change notice.
    if (!FSorted) {
        FItems.reserve(FItems.size() + entries.size());
        for (auto& e : entries) FItems.push_back(Item{std::move(e.first), std::move(e.second)});
        Changed();
        return;
    }
    // Callers that fill an index in one batch mostly hand the entries over in order already.
    const auto less = [this](const auto& a, const auto& b) { return CompareStrings(a.first, b.first) < 0; };
    // stable_sort keeps equal batch entries in their given order, so under dupAccept they stay in
    // that order after merging.
    if (!std::is_sorted(entries.begin(), entries.end(), less))
        std::stable_sort(entries.begin(), entries.end(), less);
    std::vector<Item> merged;
    merged.reserve(FItems.size() + entries.size());
    auto old = FItems.begin();
    for (auto& e : entries) {
        // Old entries that compare less or equal go out first, so a new entry lands after existing
        // equal ones. Example: old [a, c] with batch [b, c] under dupIgnore: a goes out, b is
        // added, old c goes out, and the batch c is skipped, giving [a, b, c].
        while (old != FItems.end() && CompareStrings(old->Text, e.first) <= 0)
            merged.push_back(std::move(*old++));
        // merged.back() is the nearest smaller-or-equal entry, whether old or from the batch, so
        // this one check catches both kinds of duplicate.
        const bool dup = !merged.empty() && CompareStrings(merged.back().Text, e.first) == 0;
        if (dup && FDuplicates == dupIgnore) continue;
        if (dup && FDuplicates == dupError) {
            // Put the moved items back before refusing, so the list is as it was.
            for (auto it = FItems.begin(); it != old; ++it) *it = std::move(merged[it - FItems.begin()]);
            throw EvjError(QStringLiteral("String list does not allow duplicates"));
        }
        merged.push_back(Item{std::move(e.first), std::move(e.second)});
    }
    while (old != FItems.end()) merged.push_back(std::move(*old++));
    FItems = std::move(merged);
    Changed();
}

void TmyStringList::Insert(int index, const QString& s, std::shared_ptr<TObject> object) {
    if (FSorted) throw EvjError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FItems.insert(FItems.begin() + index, Item{s, std::move(object)});
    Changed();
}

void TmyStringList::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TmyStringList::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

// Both indexes must name existing entries, and to is the final position. Example: Move(0, 2) on
// [x, y, z] gives [y, z, x].
void TmyStringList::Move(int from, int to) {
    CheckIndex(from);
    CheckIndex(to);
    if (from == to) return;
    Item item = std::move(FItems[from]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    Changed();
}

void TmyStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[a], FItems[b]);
    Changed();
}

bool TmyStringList::Find(const QString& s, int* index) const {
    // An unsorted list is scanned linearly for the first match; when the string is absent, index
    // becomes Count, the append place.
    if (!FSorted) {
        for (int i = 0; i < Count(); ++i) {
            if (CompareStrings(FItems[i].Text, s) == 0) {
                *index = i;
                return true;
            }
        }
        *index = Count();
        return false;
    }
    // Binary search. A match moves hi below mid; without dupAccept, lo is then set to mid, which
    // ends the loop at that match, while with dupAccept the search continues to the leftmost entry
    // not less than s. Example: [a, b, b, c] searched for b gives index 1 and true either way.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(FItems[mid].Text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != dupAccept) lo = mid;
            }
        }
    }
    *index = lo;
    return found;
}

int TmyStringList::IndexOf(const QString& s) const {
    if (FSorted) {
        int index = 0;
        return Find(s, &index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Text.compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Compares pointers, not content; a null pointer finds the first entry that has no object.
int TmyStringList::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Object.get() == object) return i;
    return -1;
}

// Splits at the first '=': "a=b=c" has name "a" and value "b=c"; a string without '=' gives an
// empty name and an empty value.
QString TmyStringList::Names(int index) const {
    const QString& s = Strings(index);
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : s.left(eq);
}

QString TmyStringList::ValueFromIndex(int index) const {
    const QString& s = Strings(index);
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : s.mid(eq + 1);
}

// Only entries containing '=' count; names compare without regard to letter case, and the first
// match wins.
int TmyStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[i].Text;
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(s).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TmyStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TmyStringList::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    // An empty value removes the name's entry instead of storing "name=".
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i >= 0)
        SetString(i, name + QLatin1Char('=') + value);
    else
        Add(name + QLatin1Char('=') + value);
}

void TmyStringList::SetSorted(bool sorted) {
    if (FSorted == sorted) return;
    // Sorting happens before the flag is set; turning Sorted off keeps the current order.
    if (sorted) Sort();
    FSorted = sorted;
}

void TmyStringList::SetCaseSensitive(bool value) {
    if (FCaseSensitive == value) return;
    FCaseSensitive = value;
    // The order depends on CompareStrings, so a sorted list is resorted under the new rule.
    if (FSorted) Sort();
}

void TmyStringList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
    Changed();
}

void TmyStringList::Shuffle(std::optional<unsigned> seed) {
    // A given seed makes the resulting order reproducible; otherwise random_device supplies the
    // seed.
    std::mt19937 gen(seed ? *seed : std::random_device{}());
    for (int i = Count() - 1; i >= 1; --i) {
        std::uniform_int_distribution<int> pick(0, i);
        const int j = pick(gen);
        if (j == i) continue;
        // Moving entry j to position i shifts entries j+1..i down by one; positions above i are
        // already final.
        Item item = std::move(FItems[j]);
        FItems.erase(FItems.begin() + j);
        FItems.insert(FItems.begin() + i, std::move(item));
    }
    Changed();
}

QString TmyStringList::Text() const {
    QString out;
    for (const Item& item : FItems) out += item.Text + QLatin1Char('\n');
    return out;
}

void TmyStringList::SetText(const QString& text) {
    const TupdateScope updating(*this);
    Clear();
    // Splitting "a\r\nb\n" gives ["a\r", "b", ""]; the empty piece after the final newline is
    // dropped and each trailing "\r" is chopped, giving [a, b]. An empty text adds nothing.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        Add(l);
    }
}

QStringList TmyStringList::ToStringList() const {
    QStringList out;
    out.reserve(Count());
    for (const Item& item : FItems) out << item.Text;
    return out;
}

void TmyStringList::Assign(const TmyStringList& other) {
    if (this == &other) return;
    FItems = other.FItems;
    FSorted = other.FSorted;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    Changed();
}

void TmyStringList::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    // Only the outermost EndUpdate reports, and only if something changed during the update: one
    // notice for the whole batch.
    if (FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        Changed();
    }
}

void TmyStringList::Changed() {
    // Inside an update the change is only recorded for EndUpdate.
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange(this);
    FObservers.Fire(this);
}

TmyCustomXMLer& TmyStringList::XMLer() {
    // Created on first use with a pointer to this list, then kept for the list's lifetime.
    if (!FXMLer) FXMLer = std::make_unique<TstringListXMLer>(this);
    return *FXMLer;
}
