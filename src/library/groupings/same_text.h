// Equality of names without regard to letter case, as the groupings match album, artist and
// group titles. Inline: it runs for every track of every grouping.
#pragma once

#include <QString>
#include <QStringView>

// The same answer as QString::compare(..., Qt::CaseInsensitive) == 0. Folding keeps one code
// unit per unit, so texts of different lengths never match; plain ASCII is settled here and
// only texts that differ beyond it go to the full comparison.
inline bool SameTextIgnoringCase(QStringView a, QStringView b) noexcept {
    if (a.size() != b.size()) return false;
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    if (x == y) return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i];
        char16_t q = y[i];
        if (p == q) continue;
        if (p >= 128 || q >= 128) return a.compare(b, Qt::CaseInsensitive) == 0;
        if (p >= u'A' && p <= u'Z') p = static_cast<char16_t>(p + 32);
        if (q >= u'A' && q <= u'Z') q = static_cast<char16_t>(q + 32);
        if (p != q) return false;
    }
    return true;
}
