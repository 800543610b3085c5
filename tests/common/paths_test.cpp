/*
 * Tests the path helpers, which work on forward slashes. It also tests how tag text is cleaned so
 * that a name built from it stays one part inside its folder.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

TEST(Paths, FoldersNamesAndExtensions) {
    EXPECT_EQ(Paths::IncludeTrailingSlash(QStringLiteral("/music")), QStringLiteral("/music/"));
    EXPECT_EQ(Paths::IncludeTrailingSlash(QStringLiteral("/music/")), QStringLiteral("/music/"));
    EXPECT_EQ(Paths::ExcludeTrailingSlash(QStringLiteral("/music//")), QStringLiteral("/music"));
    // The root keeps its slash, since removing it would leave an empty path.
    EXPECT_EQ(Paths::ExcludeTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(Paths::FromWindows(QStringLiteral("C:\\Music\\a.mp3")), QStringLiteral("C:/Music/a.mp3"));
    EXPECT_EQ(Paths::ExtractFilePath(QStringLiteral("/m/Air/a.mp3")), QStringLiteral("/m/Air/"));
    EXPECT_EQ(Paths::ExtractFileName(QStringLiteral("/m/Air/a.b.mp3")), QStringLiteral("a.b.mp3"));
    // The dot belongs to a folder name, not the file, so there is no extension.
    EXPECT_EQ(Paths::ExtractFileExt(QStringLiteral("/m/Air.x/track")), QString());
    EXPECT_EQ(Paths::ChangeFileExt(QStringLiteral("/m/a.mp3"), QStringLiteral(".cdg")),
              QStringLiteral("/m/a.cdg"));
    // HasExtension takes the extension without its dot and ignores letter case.
    EXPECT_TRUE(Paths::HasExtension(QStringLiteral("/m/A.MP3"), QStringLiteral("mp3")));
    EXPECT_EQ(Paths::Join(QStringLiteral("/m"), QStringLiteral("a.mp3")), QStringLiteral("/m/a.mp3"));
    // A second part that is already absolute replaces the first.
    EXPECT_EQ(Paths::Join(QStringLiteral("/m"), QStringLiteral("/x/a.mp3")), QStringLiteral("/x/a.mp3"));
}

TEST(Paths, TagTextNeverLeavesTheFolder) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Slashes, backslashes and names of only dots become underscores, one for each character.
    const Case cases[] = {{"AC/DC", "AC_DC"}, {"..", "__"}, {".", "_"}, {"a\\b", "a_b"}, {"Air", "Air"}};
    for (const auto& c : cases)
        EXPECT_EQ(Paths::SafeFileNamePart(QString::fromLatin1(c.text)), QString::fromLatin1(c.want))
            << c.text;
}
