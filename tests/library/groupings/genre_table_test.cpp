/*
 * Checks the fixed genre table in both directions: each sample name maps to its number and back,
 * name lookups ignore letter case but not spelling or spaces, unknown names give 255, numbers
 * outside 0 to 147 give an empty string, and the full name list has 148 entries whose positions
 * equal their numbers.
 */
#include "library/groupings/genre_table.h"

#include "common/my_string_list.h"

#include <gtest/gtest.h>

namespace {

TEST(TgenresList, NumbersAndNamesMatchAtTheEdgesAndOddSpellings) {
    struct GenreCase {
        const char* name;
        int number;
    };
    const GenreCase cases[] = {
        {"Blues", 0},          {"Rock", 17},      {"Ethinic", 48}, {"Southern Rocky", 56},
        {"Psychadelic", 67},   {"Hard Rock", 79}, {"Folk", 80},    {"Psychadelic Rock", 93},
        {"Rythmic Soul", 118}, {"Synthpop", 147},
    };
    const TgenresList& genres = GenresList();
    for (const auto& c : cases) {
        EXPECT_EQ(genres.GenreNumber(QString::fromLatin1(c.name)), static_cast<std::uint32_t>(c.number))
            << c.name;
        EXPECT_EQ(genres.GenreByNumber(c.number), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(genres.GenreNumber(QStringLiteral("rock")), 17u);
    EXPECT_EQ(genres.GenreNumber(QStringLiteral("SYNTHPOP")), 147u);
    // Near spellings, an empty name and a trailing space all count as unknown.
    for (const char* unknown : {"Ethnic", "Krautrock", "", "Rock "})
        EXPECT_EQ(genres.GenreNumber(QString::fromLatin1(unknown)), 255u) << unknown;
    // Both ends of the range are probed: -1 below it, 148 just past the last entry, and the 255
    // that name lookups return for unknown names.
    EXPECT_EQ(genres.GenreByNumber(-1), QString());
    EXPECT_EQ(genres.GenreByNumber(148), QString());
    EXPECT_EQ(genres.GenreByNumber(255), QString());

    TmyStringList names;
    genres.Names(names);
    ASSERT_EQ(names.Count(), 148);
    EXPECT_EQ(names[0], QStringLiteral("Blues"));
    EXPECT_EQ(names[147], QStringLiteral("Synthpop"));
    // Every name finds its own number back: no two entries share a name.
    for (int i = 0; i < names.Count(); ++i)
        EXPECT_EQ(genres.GenreNumber(names[i]), static_cast<std::uint32_t>(i)) << names[i].toStdString();
}

}  // namespace
