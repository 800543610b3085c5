/*
 * Tests the generated list of rating weight sets: how many there are, their rounding and order,
 * which set is selected, how sets are described, and how the active flag and selection survive the
 * settings file. Generate fills the list, and a selection read from settings before Generate still
 * resolves to the right set once it has run.
 */
#include "library/stats/rating_weights.h"

#include "common/ini_file.h"
#include "common/my_string_list.h"

#include <gtest/gtest.h>

namespace {

using W = std::array<int, 6>;

TEST(TratingWeightsList, GenerateGivesEverySetInLoopOrder) {
    TratingWeightsList list;
    list.Generate();
    // The loop produces 229 sets. Each set keeps its first five weights ascending and the rating 4
    // weight at or below the rating 5 weight.
    ASSERT_EQ(list.Count(), 229);
    struct Case {
        int index;
        W weights;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 100}},
        {1, {0, 0, 0, 0, 2, 98}},         // 1.5 rounds to 2
        {3, {0, 0, 0, 0, 6, 94}},         // the default selection
        {228, {12, 12, 12, 12, 25, 25}},  // 12.5 rounds to 12, ties to even
    };
    for (const Case& c : cases) EXPECT_EQ(list.Weights(c.index).Weights, c.weights) << c.index;
    for (int i = 0; i < list.Count(); ++i) {
        const W& w = list.Weights(i).Weights;
        EXPECT_TRUE(std::is_sorted(w.begin(), w.end() - 1)) << i;
        EXPECT_LE(w[4], w[5]) << i;
    }
    // Calling Generate a second time leaves the count at 229, so earlier sets are cleared first.
    list.Generate();  // generating again replaces, never appends
    EXPECT_EQ(list.Count(), 229);
}

TEST(TratingWeightsList, SelectionAndDescription) {
    TratingWeightsList list;
    EXPECT_EQ(list.Selected(), nullptr);  // nothing generated: weighting is off
    list.Generate();
    ASSERT_NE(list.Selected(), nullptr);
    EXPECT_EQ(list.Selected()->Weights, (W{0, 0, 0, 0, 6, 94}));
    // Index 229 is one past the last set. It falls back to the first set, while a negative index
    // selects nothing.
    list.SetSelectedIndex(229);  // past the end: the first set
    EXPECT_EQ(list.Selected(), &list.Weights(0));
    list.SetSelectedIndex(-4);
    EXPECT_EQ(list.Selected(), nullptr);

    // A description lists ratings from 5 down to 0, each with its weight as a percentage.
    EXPECT_EQ(TratingWeights().Describe(), QStringLiteral("5(50%), 4(30%), 3(10%), 2(6%), 1(3%), 0(1%)"));
    TmyStringList lines;
    list.Describe(lines);
    ASSERT_EQ(lines.Count(), 229);
    EXPECT_EQ(lines[0], QStringLiteral("5(100%), 4(0%), 3(0%), 2(0%), 1(0%), 0(0%)"));
}

TEST(TratingWeightsList, SettingsRoundTrip) {
    TiniFile ini;
    TratingWeightsList list;
    list.ReadSettings(ini, QStringLiteral("JukeboxRatingWeights"));
    EXPECT_FALSE(list.Active());
    // With no saved values, the list is inactive and index 3 is selected.
    EXPECT_EQ(list.SelectedIndex(), 3);
    list.SetActive(true);
    list.SetSelectedIndex(17);
    list.WriteSettings(ini, QStringLiteral("JukeboxRatingWeights"));
    TratingWeightsList back;
    back.ReadSettings(ini, QStringLiteral("JukeboxRatingWeights"));
    back.Generate();  // settings read before the sets exist still select the right one
    EXPECT_TRUE(back.Active());
    EXPECT_EQ(back.Selected(), &back.Weights(17));
}

}  // namespace
