// The genre table: the 148 numbered genres of ID3v1 tags and their common extensions, with a
// name index for the reverse lookup. One process-wide instance, GenresList(); read-only once built.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TmyStringList;

class TgenresList {
public:
    TgenresList();

    static constexpr int kCount = 148;
    // The number of a genre name (letter case ignored), or 255 when the name is not in the table.
    std::uint32_t GenreNumber(const QString& name) const;
    // The name of a genre number; empty outside 0..147.
    QString GenreByNumber(int number) const;
    // Every name in number order.
    void Names(TmyStringList& strings) const;
    QStringList Names() const;

private:
    struct Entry {
        QString Key;  // case-folded name
        int Number;
    };
    std::vector<Entry> FIndex;  // sorted by Key
};

const TgenresList& GenresList();
