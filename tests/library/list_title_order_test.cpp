/*
 * Builds a list of lists from nine titles twice, once with each add settling alone and once inside
 * a single update, and compares the member order with a sort of the same titles by their
 * case-folded forms.
 */
#include "library/audio_tag_list_list.h"

#include "common/my_string_list.h"

#include <gtest/gtest.h>

#include <algorithm>

// Members are kept in the order of their case-folded titles, plain ASCII or not.
TEST(TaudioTagListListTitleOrder, FollowsCaseFoldedTitles) {
    const QStringList titles = {QStringLiteral("beta"),  QStringLiteral("Alpha"),   QStringLiteral("\u00c4rger"),
                                QStringLiteral("ALPHA2"), QStringLiteral("_under"), QStringLiteral("Zeta"),
                                QStringLiteral("\u00e9t\u00e9"), QStringLiteral("[x]"), QStringLiteral("alpha1")};
    // In the update pass placing members can wait until EndUpdate; both passes must end in the
    // same order.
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
        // The expected order comes from sorting the same titles by toCaseFolded, so '[' and '_'
        // fall between upper-case and lower-case ASCII and the accented titles sort after the
        // ASCII ones.
        std::stable_sort(want.begin(), want.end(),
                         [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });
        QStringList got;
        for (int i = 0; i < lists.Count(); ++i) got << lists.ListAt(i).Title();
        EXPECT_EQ(got, want) << (inUpdate ? "in an update" : "one by one");
    }
}
