// The string lists of the model: strings with an optional object each, sorting, name=value
// access, update nesting and change observers. TmyStringObjectList and TXMLerStringList add
// owned objects and an XML companion. UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "common/xmler.h"  // the inline constructor needs the companion complete

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TmyStringList : public TObject {
public:
    TmyStringList() = default;
    TmyStringList(const TmyStringList& other);
    TmyStringList& operator=(const TmyStringList& other);
    ~TmyStringList() override;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const noexcept { return FItems.empty(); }
    const QString& Strings(int index) const;
    void SetString(int index, const QString& s);
    std::shared_ptr<TObject> Objects(int index) const;
    void SetObject(int index, std::shared_ptr<TObject> object);
    const QString& operator[](int index) const { return Strings(index); }

    // In a sorted list Add inserts at the sorted place and applies Duplicates; returns the index.
    int Add(const QString& s);
    int AddObject(const QString& s, std::shared_ptr<TObject> object);
    void AddStrings(const QStringList& strings);
    // Adds many entries at once. A sorted list sorts the batch and merges it in one pass (adding
    // one by one at random places costs time quadratic in the count), with the same duplicate
    // rule as Add; dupError refuses the whole batch before anything changes.
    void AddObjects(std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries);
    void Insert(int index, const QString& s, std::shared_ptr<TObject> object = nullptr);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    void Exchange(int a, int b);

    // A sorted list is searched by halving; an unsorted one linearly, so Find works on both.
    // Returns whether the string is there; index is its place, or the sorted insert place.
    bool Find(const QString& s, int* index) const;
    // Unsorted lists compare without regard to letter case, sorted ones by CaseSensitive.
    int IndexOf(const QString& s) const;
    int IndexOfObject(const TObject* object) const;
    int IndexOfName(const QString& name) const;
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    void SetValue(const QString& name, const QString& value);

    bool Sorted() const noexcept { return FSorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates() const noexcept { return FDuplicates; }
    void SetDuplicates(TDuplicates value) noexcept { FDuplicates = value; }
    void Sort();

    // Reseeds the generator (or uses the given seed), then for i from Count-1 down to 1 moves a
    // uniformly chosen entry of 0..i to position i.
    void Shuffle(std::optional<unsigned> seed = std::nullopt);

    QString Text() const;  // lines joined with "\n", one after the last
    void SetText(const QString& text);
    QStringList ToStringList() const;
    void Assign(const TmyStringList& other);

    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }
    // Observers are told after each change made outside an update, and once at the outermost end.
    TnotifyEventList& ChangeObservers() noexcept { return FObservers; }
    TnotifyEvent OnChange;

    // The XML companion of lists that persist as "string" entries; created on first use.
    virtual TmyCustomXMLer& XMLer();

protected:
    virtual void Changed();
    int CompareStrings(const QString& a, const QString& b) const;

private:
    struct Item {
        QString Text;
        std::shared_ptr<TObject> Object;
    };
    void CheckIndex(int index) const;
    int InsertSorted(const QString& s, std::shared_ptr<TObject> object);

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
    TnotifyEventList FObservers;
    std::unique_ptr<TmyCustomXMLer> FXMLer;
};

// A string list whose objects belong to it. Objects are shared records, so a list that does not
// own them can never leave another holder with a dangling one; OwnsObjects says whether deleting
// an entry is meant to end the object's life here.
class TmyStringObjectList : public TmyStringList {
public:
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool value) noexcept { FOwnsObjects = value; }

private:
    bool FOwnsObjects = true;
};

// The string list with an XML companion, used for a track's ExtraFields.
class TXMLerStringList : public TmyStringList {
public:
    using TmyStringList::TmyStringList;
};
