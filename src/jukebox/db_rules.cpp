/*
 * Keeps the query rules in a vector sorted by name with letter case ignored. Lookup, replacement
 * and deletion all binary-search with the same case-blind comparison, and an insertion at the
 * `lower_bound` position keeps that order intact. Loading passes every section of the settings
 * file through `SetRule`. Saving writes each rule's lines back under numbered keys.
 */
#include "jukebox/db_rules.h"

#include "common/ini_file.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Comparator for `lower_bound` that compares a stored rule with a bare name, so the search needs
// no temporary `TdbRules`.
bool NameLess(const TdbRules& rule, const QString& name) {
    return QString::compare(rule.Name, name, Qt::CaseInsensitive) < 0;
}

}  // namespace

const TdbRules* TdbRulesList::Find(const QString& name) const {
    // `lower_bound` lands on the first rule not below the name, so a match can only be there; the
    // second compare tells a match from a mere insertion point.
    const auto it = std::lower_bound(FRules.begin(), FRules.end(), name, NameLess);
    if (it == FRules.end() || QString::compare(it->Name, name, Qt::CaseInsensitive) != 0) return nullptr;
    return &*it;
}

void TdbRulesList::SetRule(const QString& name, const QStringList& lines) {
    const auto it = std::lower_bound(FRules.begin(), FRules.end(), name, NameLess);
    if (it != FRules.end() && QString::compare(it->Name, name, Qt::CaseInsensitive) == 0) {
        it->Lines = lines;
        return;
    }
    // Inserting at the search position keeps the sort: "beta" goes between "Alpha" and "Gamma".
    FRules.insert(it, TdbRules{name, lines});
}

bool TdbRulesList::DeleteRule(const QString& name) {
    const auto it = std::lower_bound(FRules.begin(), FRules.end(), name, NameLess);
    if (it == FRules.end() || QString::compare(it->Name, name, Qt::CaseInsensitive) != 0) return false;
    FRules.erase(it);
    return true;
}

void TdbRulesList::LoadFromFile(const QString& fileName) {
    FRules.clear();
    if (!QFileInfo::exists(fileName)) return;
    const TiniFile ini(fileName);
    for (const QString& section : ini.ReadSections()) {
        QStringList lines;
        for (const QString& entry : ini.ReadSectionValues(section)) {
            // An entry reads as "key=value"; the key is the text before the first '='.
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            bool number = false;
            // Drops the key's first four characters and tests the rest for a number: "Rule12"
            // gives "12" and is kept, while a bare "Rule" gives "" and is skipped. The number does
            // not set the position; lines are appended in the order they were read.
            entry.left(equals).mid(4).toInt(&number);
            if (number) lines << entry.mid(equals + 1);
        }
        // Sections whose names differ only in letter case meet in `SetRule`, so the later one's
        // lines replace the earlier one's.
        SetRule(section, lines);
    }
}

void TdbRulesList::SaveToFile(const QString& fileName) const {
    TiniFile ini;
    for (const TdbRules& rule : FRules)
        for (int i = 0; i < rule.Lines.size(); ++i)
            ini.WriteString(rule.Name, QStringLiteral("Rule%1").arg(i), rule.Lines.at(i));
    ini.SaveToFile(fileName);
}
