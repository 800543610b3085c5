/*
 * Tests the ini file reader and writer. Text loads into ordered sections and lines, and keys and
 * sections match without regard to letter case. Lookups return the default on anything missing or
 * unreadable, and ToText writes everything back, including lines it cannot parse. UpdateFile saves
 * to the named file and throws EvjError when it cannot, and a file that exists but cannot be read
 * is marked rather than treated as empty.
 */
#include "common/ini_file.h"
#include "common/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(TiniFile, RoundTripKeepsOrderCaseUnknownKeysAndStrayLines) {
    const QString text = QStringLiteral(
        "[Preferences]\n"
        "ShowHints=1\n"
        "; a comment the owner wrote\n"
        "SomethingNew=kept\n"
        "[View]\n"
        "Kind=2\n");
    TiniFile ini;
    ini.LoadFromText(text);
    ini.WriteInteger(QStringLiteral("view"), QStringLiteral("KIND"), 3);  // letter case of the file wins
    ini.WriteString(QStringLiteral("Geometry"), QStringLiteral("Width"), QStringLiteral("800"));
    // ToText puts a blank line before each section after the first, even where the input had none.
    // The new section goes at the end.
    EXPECT_EQ(ini.ToText(), QStringLiteral("[Preferences]\nShowHints=1\n; a comment the owner wrote\n"
                                           "SomethingNew=kept\n\n[View]\nKind=3\n\n[Geometry]\nWidth=800\n"));
    TiniFile again;
    again.LoadFromText(ini.ToText());
    // Loading the written text and writing it again gives the same text, so blank lines do not
    // pile up with each save.
    EXPECT_EQ(again.ToText(), ini.ToText());
}

TEST(TiniFile, BadInputYieldsDefaultsAndLosesNothingElse) {
    struct Case {
        const char* text;
        const char* key;
        int want;
    };
    const Case cases[] = {
        {"[S]\r\nA=5\r\n", "A", 5},            // CR LF endings
        {"\xEF\xBB\xBF[S]\nA=6\n", "A", 6},    // UTF-8 byte-order mark
        {"garbage\n[S]\nA=x\n", "A", -1},      // garbage line, non-numeric value
        {"[S]\nA=7\nA=8\n", "A", 7},           // duplicate key: the first counts
        {"[S]\nA=99999999999999\n", "A", -1},  // out of range for an integer
        {"[T]\nA=1\n", "A", -1},               // missing section
        {"[S]\n  A  =  9 \n", "A", 9},         // blanks around key and value
    };
    for (const auto& c : cases) {
        TiniFile ini;
        ini.LoadFromText(QString::fromUtf8(c.text));
        // The section is asked for as "s" while the texts use "[S]", so every case also checks
        // that section names ignore letter case.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QString::fromLatin1(c.key), -1), c.want) << c.text;
    }
    TiniFile ini;
    ini.LoadFromText(QStringLiteral("garbage\n[S]\nA=7\nA=8\n"));
    EXPECT_TRUE(ini.ToText().contains(QStringLiteral("garbage")));
    // The second A=8 is ignored for reading but still written back.
    EXPECT_TRUE(ini.ToText().contains(QStringLiteral("A=8")));
}

// Stray carriage returns before a line break belong to the line ending: a text written back must
// read to the same text, or every save would change the file again.
TEST(TiniFile, StrayCarriageReturnsEndTheLineAndTheTextSettles) {
    // Each text has a carriage return followed by another carriage return or by the end of the
    // text, in different places.
    for (const char* text : {"[S]\r\nA=x\r\r\n", "\x01,\r\r", "[S]\nnote\r\r\r\nA=x\n"}) {
        TiniFile ini;
        ini.LoadFromText(QString::fromUtf8(text));
        const QString once = ini.ToText();
        EXPECT_FALSE(once.contains(QLatin1Char('\r'))) << text;
        TiniFile again;
        again.LoadFromText(once);
        EXPECT_EQ(again.ToText(), once) << text;
    }
    TiniFile ini;
    ini.LoadFromText(QStringLiteral("[S]\r\nA=x\r\r\n"));
    // A value followed by two carriage returns still reads as "x", with no carriage return left in
    // it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("x"));
}

TEST(TiniFile, TypedValues) {
    TiniFile ini;
    // Comma and point both serve as the decimal sign when floats are read.
    ini.LoadFromText(QStringLiteral("[S]\nB=-3\nF=0,25\nG=0.5\nN=abc\n"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("B"), false));  // any non-zero integer
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("N"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("N"), true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("F"), 1), 0.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("G"), 1), 0.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("N"), 1), 1);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("W"), true);
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("X"), 0.1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("W")), QStringLiteral("1"));
    // WriteFloat writes 0.1 with a point and in its shortest form.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("X")), QStringLiteral("0.1"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Y"), QStringLiteral("two\nlines"));
    // Seven keys: B, F, G and N from the text, and W, X and Y written here.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")).size(), 7);
    TiniFile again;
    again.LoadFromText(ini.ToText());
    EXPECT_EQ(again.ReadSection(QStringLiteral("S")).size(), 7);  // a value never splits into two lines
}

TEST(TiniFile, SaveIsAtomicAndFailureIsReported) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    vjtest::WriteFile(file, "[S]\nA=1\n");
    TiniFile ini(file);
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("A"), 2);
    ini.UpdateFile();
    // The file holds exactly the new text, with no blank line added before its only section.
    EXPECT_EQ(vjtest::ReadFile(file), QByteArray("[S]\nA=2\n"));

    TiniFile nowhere(dir.filePath(QStringLiteral("missing/folder/settings.ini")));
    nowhere.WriteInteger(QStringLiteral("S"), QStringLiteral("A"), 1);
    // The folder does not exist, so UpdateFile throws instead of creating it.
    EXPECT_THROW(nowhere.UpdateFile(), EvjError);

    // A target that cannot be replaced (here a folder of that name): the save fails with an error.
    QDir(dir.path()).mkdir(QStringLiteral("blocked.ini"));
    TiniFile blocked(dir.filePath(QStringLiteral("blocked.ini")));
    blocked.WriteInteger(QStringLiteral("S"), QStringLiteral("A"), 3);
    EXPECT_THROW(blocked.UpdateFile(), EvjError);
    // The failed save leaves the folder in place.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("blocked.ini"))).isDir());
}

TEST(TiniFile, LargeFileLoads) {
    QString text = QStringLiteral("[Big]\n");
    // Each key takes the text's current length as its number, so all keys differ. The loop below
    // stops once the text passes 10 Mi characters.
    const QString line = QStringLiteral("Key%1=") + QString(90, QLatin1Char('v')) + QLatin1Char('\n');
    while (text.size() < 10 * 1024 * 1024) text += line.arg(text.size());
    text += QStringLiteral("[S]\nA=4\n");
    TiniFile ini;
    ini.LoadFromText(text);
    // The section after the large one is still found.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("A"), 0), 4);
}

// A hand-edited "SkinFile = /x/skin.usk " must name the file, not " /x/skin.usk ".
TEST(TiniFile, StringValuesAreReadWithoutTheBlanksAroundThem) {
    TiniFile ini;
    ini.LoadFromText(QStringLiteral("[Skin]\nSkinFile = /x/skin.usk \t\nEmpty=   \n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Skin"), QStringLiteral("SkinFile")),
              QStringLiteral("/x/skin.usk"));
    // A value of only blanks reads as an empty string, not as the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Skin"), QStringLiteral("Empty"), QStringLiteral("d")),
              QString());
}

TEST(TiniFile, AFileThatExistsButCannotBeReadIsMarked) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));
    // A file that does not exist is not a read failure.
    EXPECT_FALSE(TiniFile(missing).ReadFailed());
    // A folder where the file belongs cannot be read, whoever runs the test.
    const QString folder = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const TiniFile ini(folder);
    EXPECT_TRUE(ini.ReadFailed());
    EXPECT_FALSE(ini.ReadError().isEmpty());
    // A failed read leaves no sections.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}
