// Database query rules: named lists of SQL conditions a jukebox fills its random-play pool from,
// kept in "dbrules.dat" (a settings file: one section per rule, keys "Rule0", "Rule1", ... in
// line order). The jukebox list owns the one list; UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TdbRules {
public:
    QString Name;
    // One condition per line, applied in order.
    QStringList Lines;
};

// Rules kept sorted by name, letter case ignored; a name is held at most once.
class TdbRulesList {
public:
    int Count() const noexcept { return static_cast<int>(FRules.size()); }
    const TdbRules& Rules(int index) const { return FRules.at(static_cast<std::size_t>(index)); }
    // The rule of that name (letter case ignored), or null.
    const TdbRules* Find(const QString& name) const;
    // Adds the rule, or replaces the lines of the rule of that name.
    void SetRule(const QString& name, const QStringList& lines);
    bool DeleteRule(const QString& name);
    void Clear() noexcept { FRules.clear(); }

    // Empties the list; when the file exists, each section in file order becomes a rule, and each
    // of its keys whose text from the fifth character on reads as a number gives the next line.
    void LoadFromFile(const QString& fileName);
    // Replaces the file with every rule in name order. Throws EvjError when it cannot be written;
    // the old file then stays.
    void SaveToFile(const QString& fileName) const;

private:
    std::vector<TdbRules> FRules;
};
