/*
 * Checks that TaudioTagListList keeps its members in the order of their case-folded titles,
 * whether they are added one at a time or in a batch between BeginUpdate and EndUpdate. It also
 * checks that FindList by title keeps up as members are added, renamed and removed, and after
 * Clear. The expected order comes from std::stable_sort over toCaseFolded(), which compares UTF-16
 * code units.
 */
#include "library/records/audio_tag_list_list.h"

#include "common/my_string_list.h"

#include <gtest/gtest.h>

#include <algorithm>

// Members are kept in the order of their case-folded titles, plain ASCII or not.
TEST(TaudioTagListListTitleOrder, FollowsCaseFoldedTitles) {
    const QStringList titles = {
        QStringLiteral("beta"),          QStringLiteral("Alpha"),  QStringLiteral("\u00c4rger"),
        QStringLiteral("ALPHA2"),        QStringLiteral("_under"), QStringLiteral("Zeta"),
        QStringLiteral("\u00e9t\u00e9"), QStringLiteral("[x]"),    QStringLiteral("alpha1")};
    // Each round builds a fresh list: first adding members one by one, then inside an update.
    for (const bool inUpdate : {false, true}) {
        TaudioTagListList lists;
        if (inUpdate) lists.BeginUpdate();
        for (const QString& t : titles) {
            auto list = std::make_shared<TaudioTagList>();
            list->SetTitle(t);
            lists.AddList(list);
        }
        if (inUpdate) lists.EndUpdate();
        QStringList want = titles;
        std::stable_sort(want.begin(), want.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() < b.toCaseFolded();
        });
        QStringList got;
        for (int i = 0; i < lists.Count(); ++i) got << lists.ListAt(i).Title();
        EXPECT_EQ(got, want) << (inUpdate ? "in an update" : "one by one");
    }
}

// Lookups of one and the same title text before and after the members change.
TEST(TaudioTagListListTitleOrder, LookupsFollowAddsRenamesAndRemovals) {
    TaudioTagListList lists;
    const QString title = QStringLiteral("Blue Train");
    // An empty list returns nullptr.
    EXPECT_EQ(lists.FindList(title), nullptr);
    auto first = std::make_shared<TaudioTagList>();
    first->SetTitle(title);
    lists.AddList(first);
    EXPECT_EQ(lists.FindList(title), first);
    // Lookup ignores letter case.
    EXPECT_EQ(lists.FindList(QStringLiteral("BLUE TRAIN")), first);

    lists.RenameList(first.get(), QStringLiteral("Giant Steps"));
    // After the rename, the old title no longer finds the list.
    EXPECT_EQ(lists.FindList(title), nullptr);
    auto second = std::make_shared<TaudioTagList>();
    second->SetTitle(QStringLiteral("blue train"));
    lists.BeginUpdate();
    lists.AddList(second);
    // Even inside an update, the new member can be found at once, and its lowercase title matches.
    EXPECT_EQ(lists.FindList(title), second);
    lists.EndUpdate();
    lists.RemoveList(second.get());
    EXPECT_EQ(lists.FindList(title), nullptr);
    lists.Clear();
    // Clear also empties the lookup, so the renamed title is gone.
    EXPECT_EQ(lists.FindList(QStringLiteral("Giant Steps")), nullptr);
}
