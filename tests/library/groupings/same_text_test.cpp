#include "library/groupings/same_text.h"

#include <gtest/gtest.h>

// The quick path must give the answer of the full comparison, including where it hands over.
TEST(SameTextIgnoringCase, AgreesWithTheFullComparison) {
    const char16_t* pairs[][2] = {
        {u"Abbey Road", u"abbey road"},
        {u"Abbey Road", u"Abbey Roads"},
        {u"Abbey Road", u"Abbey Roaf"},
        {u"", u""},
        {u"@[`{", u"`{@["},  // neighbours of the letters are not letters
        {u"Ärzte", u"äRZTE"},
        {u"Ärzte", u"Orzte"},
        {u"Kelvin \u212A", u"kelvin k"},   // a non-ASCII sign folding to an ASCII letter
        {u"\U00010400x", u"\U00010428X"},  // a letter outside the basic plane
        {u"\U00010400x", u"\U00010401x"},
    };
    for (const auto& p : pairs) {
        const QString a = QString::fromUtf16(p[0]);
        const QString b = QString::fromUtf16(p[1]);
        EXPECT_EQ(SameTextIgnoringCase(a, b), a.compare(b, Qt::CaseInsensitive) == 0)
            << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(SameTextIgnoringCase(b, a), b.compare(a, Qt::CaseInsensitive) == 0)
            << b.toStdString() << " / " << a.toStdString();
    }
}
