// File lists by mask: collecting, the cursor and its wrap-around, settings and the list file.
#include "library/records/filename_list.h"

#include "common/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a temporary tree with files of mixed extensions and letter case, a hidden file, two
// levels of subfolders and a link that leads back to the root.
class FilenameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* f :
             {"a.jpg", "b.JPG", "c.png", "notes.txt", "sub/d.jpeg", "sub/deeper/e.jpg", ".hidden.jpg"})
            vjtest::WriteFile(dir.filePath(f), "x");
        ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/loop")));
    }
    // Turns full paths into paths relative to the temp folder and sorts them, so the checks do not
    // depend on collect order.
    QStringList Names(const TfilenameList& list) const {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i) names << QDir(dir.path()).relativeFilePath(list[i]);
        names.sort();
        return names;
    }
    QTemporaryDir dir;
};

TEST_F(FilenameListTest, CollectsByMaskWithOrWithoutSubfolders) {
    TfilenameList list;
    list.SetRandomSort(false);
    // Only a.jpg and b.JPG are expected: mask matching ignores letter case, and .hidden.jpg is not
    // collected.
    list.Collect(dir.path(), false, false, {"*.jpg"});
    EXPECT_EQ(Names(list), QStringList({"a.jpg", "b.JPG"}));
    list.Collect(dir.path(), true, false, {"*.jpg", "*.jpeg"});
    EXPECT_EQ(Names(list),
              QStringList({"a.jpg", "b.JPG", "sub/d.jpeg", "sub/deeper/e.jpg"}));  // the loop once
    // With the third argument true, the four earlier entries stay and sub/d.jpeg is added, giving
    // 4 + 1 = 5.
    list.Collect(dir.filePath("sub"), false, true, {"*.jpeg"});
    EXPECT_EQ(list.Count(), 5);
    // A folder that does not exist yields an empty list, and the earlier entries are dropped too.
    list.Collect(dir.filePath("missing"), true, false, {"*.jpg"});
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FilenameListTest, NextFileWalksWrapsAndShufflesAndIsEmptyOnAnEmptyList) {
    TfilenameList list;
    // On an empty list NextFile returns a null string.
    EXPECT_EQ(list.NextFile(), QString());
    list.SetRandomSort(false);
    list.Collect(dir.path(), true, false, {"*.jpg", "*.jpeg", "*.png"});
    ASSERT_EQ(list.Count(), 5);
    const QStringList before = list.ToStringList();
    QStringList firstRound;
    for (int i = 0; i < 5; ++i) firstRound << list.NextFile();
    // With random sort off, the first pass returns the files in list order.
    EXPECT_EQ(firstRound, before);
    QStringList secondRound;
    for (int i = 0; i < 5; ++i) secondRound << list.NextFile();
    // The cursor has wrapped. Both rounds are sorted before comparing, so only membership is
    // checked and a new order still passes.
    secondRound.sort();
    QStringList sorted = before;
    sorted.sort();
    EXPECT_EQ(secondRound, sorted);  // every file again, in a fresh order
    // After the cursor is set to -1, the next file is list[4], the last of the five.
    list.SetCursor(-1);
    EXPECT_EQ(list.NextFile(), list[4]);
}

TEST_F(FilenameListTest, SettingsAndListFileRoundTrip) {
    TfilenameList list;
    list.SetRootDir(dir.path());
    list.SetRandomSort(false);
    list.SetRecursive(false);
    list.Masks().Add("*.jpg");
    list.Masks().Add("my pictures*.png");
    // "*.jpg" is added twice, but the written MaskList holds it once.
    list.Masks().Add("*.jpg");
    TiniFile ini;
    list.WriteSettings(ini, "SlideShow");
    // Masks are joined with commas, and the one that contains a space is wrapped in double quotes.
    EXPECT_EQ(ini.ReadString("SlideShow", "MaskList"), "*.jpg,\"my pictures*.png\"");
    TfilenameList back;
    back.ReadSettings(ini, "SlideShow");
    EXPECT_EQ(back.RootDir(), dir.path());
    EXPECT_FALSE(back.RandomSort());
    EXPECT_FALSE(back.Recursive());
    EXPECT_EQ(back.Masks().ToStringList(), QStringList({"*.jpg", "my pictures*.png"}));
    // Spaces around items are trimmed, outer quotes are removed, and doubled quotes become one: "b
    // ""c""" gives b "c".
    EXPECT_EQ(TfilenameList::FromCommaText("a, \"b \"\"c\"\"\" ,d"), QStringList({"a", "b \"c\"", "d"}));

    const QString file = dir.filePath(TfilenameList::kSlideShowImagesFile);
    back.SetFileName(file);
    back.SetAutoSave(true);
    // With no arguments, Collect uses the stored root, recursion flag and masks. Auto-save then
    // writes the result to the file set above.
    back.Collect();
    ASSERT_TRUE(QFile::exists(file));
    TfilenameList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.ToStringList(), back.ToStringList());
    // A missing file makes LoadFromFile return false.
    EXPECT_FALSE(loaded.LoadFromFile(dir.filePath("none.dat")));
}

// A fresh TimagesFilenameList already holds image masks; this checks three of them.
TEST(ImagesFilenameList, MasksAreThePicturesThisSystemReads) {
    TimagesFilenameList list;
    const QStringList masks = list.Masks().ToStringList();
    EXPECT_TRUE(masks.contains("*.bmp"));
    EXPECT_TRUE(masks.contains("*.jpg"));
    EXPECT_TRUE(masks.contains("*.png"));
}

}  // namespace
