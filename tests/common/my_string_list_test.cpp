/*
 * Tests the string list: lookup that ignores letter case, sorted insertion under a duplicate rule,
 * a seeded shuffle, name=value access, change observers batched inside an update, and a round trip
 * through its XML form. A sorted list reports where a missing string would go. Batch adds keep the
 * sorted order and the duplicate rule.
 */
#include "common/my_string_list.h"
#include "common/xmler.h"

#include <gtest/gtest.h>

TEST(TmyStringList, FindAndIndexOfOnUnsortedAndSortedLists) {
    TmyStringList list;
    list.AddStrings({"Banana", "apple", "Cherry"});
    int index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("cherry"), &index));  // linear search on an unsorted list
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("APPLE")), 1);  // unsorted IndexOf ignores case
    EXPECT_EQ(list.IndexOf(QStringLiteral("durian")), -1);

    list.SetSorted(true);
    // Sorting ignores letter case, so "apple" comes before "Banana".
    EXPECT_EQ(list.ToStringList(), (QStringList{"apple", "Banana", "Cherry"}));
    EXPECT_FALSE(list.Find(QStringLiteral("Blueberry"), &index));
    // Blueberry sorts between Banana at 1 and Cherry at 2, so the index returned is 2.
    EXPECT_EQ(index, 2);                 // where it would go
    list.Add(QStringLiteral("banana"));  // duplicates ignored by default
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(dupError);
    // The duplicate check ignores case, so "BANANA" matches "Banana".
    EXPECT_THROW(list.Add(QStringLiteral("BANANA")), EvjError);
}

TEST(TmyStringList, ShuffleIsAPermutationAndDependsOnTheSeed) {
    TmyStringList list;
    for (int i = 0; i < 50; ++i) list.Add(QString::number(i));
    TmyStringList other(list);
    list.Shuffle(7);
    other.Shuffle(7);
    // The same seed gives the same order on two equal lists.
    EXPECT_EQ(list.ToStringList(), other.ToStringList());
    QStringList sorted = list.ToStringList();
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList want;
    for (int i = 0; i < 50; ++i) want << QString::number(i);
    // Sorting by number gives back 0 to 49, so the shuffle neither lost nor doubled any entry.
    EXPECT_EQ(sorted, want);
    EXPECT_NE(list.ToStringList(), want);
    other.Shuffle(8);
    EXPECT_NE(list.ToStringList(), other.ToStringList());
}

TEST(TmyStringList, ObserversHearOnceAfterAnUpdateAndValuesWork) {
    TmyStringList list;
    int changes = 0;
    list.ChangeObservers().Add(&changes, [&](TObject*) { ++changes; });
    list.Add(QStringLiteral("a=1"));
    // Outside an update, each change tells the observers at once.
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.SetValue(QStringLiteral("B"), QStringLiteral("2"));
    list.SetValue(QStringLiteral("a"), QStringLiteral("3"));
    list.EndUpdate();
    // Two changes between BeginUpdate and EndUpdate give one call, at EndUpdate.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.Values(QStringLiteral("A")), QStringLiteral("3"));
    EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2"));
    // SetValue on an existing name keeps the name as written ("a") and changes only the value. A
    // new name is added at the end, and Text ends every line with a newline.
    EXPECT_EQ(list.Text(), QStringLiteral("a=3\nB=2\n"));
}

TEST(TmyCustomXMLer, StringListRoundTripAndElementRules) {
    TXMLerStringList list;
    list.AddStrings({"USLT=la la <la>", "TXXX=x=y"});
    // The values hold "<" and a second "=", so the XML form must escape the first and keep
    // everything after the first "=".
    const QString xml = list.XMLer().ToXml();
    TXMLerStringList back;
    ASSERT_TRUE(back.XMLer().LoadFromXml(xml));
    EXPECT_EQ(back.ToStringList(), list.ToStringList());
    EXPECT_FALSE(back.XMLer().LoadFromXml(QStringLiteral("<Other><string val=\"z\"/></Other>")));
    EXPECT_FALSE(back.XMLer().LoadFromXml(QStringLiteral("<broken")));
    // The failed loads leave the list as the good load made it, with two strings.
    EXPECT_EQ(back.Count(), 2);
}

TEST(TmyCustomXMLer, BooleanText) {
    struct Case {
        const char* text;
        bool want;
    };
    const Case cases[] = {{"1", true},        {"T", true},      {"y", true},  {"0", false},   {"F", false},
                          {"12", true},       {"00", false},    {"-1", true}, {"true", true}, {"TRUE", true},
                          {"trueish", false}, {"false", false}, {"", false},  {"abc", false}};
    // Non-zero integers, "T", "y", "true" and "TRUE" read true. "trueish" reads false, so the word
    // must match whole.
    for (const auto& c : cases)
        EXPECT_EQ(TmyCustomXMLer::ReadBoolText(QString::fromLatin1(c.text)), c.want) << c.text;
}

TEST(TmyStringList, BatchAddMergesIntoASortedListWithTheDuplicateRule) {
    TmyStringList list;
    list.SetSorted(true);
    list.AddStrings({"b", "d"});
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> batch;
    for (const char* s : {"e", "a", "D", "c", "a"}) batch.emplace_back(QString::fromLatin1(s), nullptr);
    // The unsorted batch is merged into sorted places.
    list.AddObjects(batch);
    EXPECT_EQ(list.ToStringList(), (QStringList{"a", "b", "c", "d", "e"}));  // "D" and the second "a" ignored

    list.SetDuplicates(dupError);
    // "C" matches the existing "c", so under dupError the whole batch throws.
    EXPECT_THROW(list.AddObjects({{QStringLiteral("f"), nullptr}, {QStringLiteral("C"), nullptr}}), EvjError);
    EXPECT_EQ(list.ToStringList(), (QStringList{"a", "b", "c", "d", "e"}));  // refused whole

    list.SetDuplicates(dupAccept);
    list.AddObjects({{QStringLiteral("c"), nullptr}});
    EXPECT_EQ(list.Count(), 6);
    int index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("e"), &index));
    // Under dupAccept the second "c" is kept, which moves "e" to index 5.
    EXPECT_EQ(index, 5);
}
