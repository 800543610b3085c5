// The tag-reader loader over small fake readers: what is loaded or skipped, which reader wins an
// extension, enabled flags and their settings file, the filter text, levels at look-up, and
// buffers a reader leaves unterminated.
#include "library/scan/tagger_loader.h"

#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "library/records/audio_tag.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString FakeReader(const char* variant) {
    return QStringLiteral(VJ_FAKE_READERS_DIR "/TAG_fake_%1.so").arg(variant);
}

class TaggerLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* v : {"alpha", "beta", "refuse", "oldabi", "noext", "noexport"})
            ASSERT_TRUE(QFile::copy(FakeReader(v), dir.filePath(QStringLiteral("TAG_%1.so").arg(v))));
        vjtest::WriteFile(dir.filePath("TAG_garbage.so"), "not a shared library");
        ASSERT_TRUE(QFile::link(dir.filePath("TAG_beta.so"), dir.filePath("TAG_zlink.so")));
        // A library without the export: any plug-in that is not a tag reader.
        ASSERT_TRUE(QFile::copy(FakeReader("alpha"), dir.filePath("ctrl_other.so")));
        vjtest::WriteFile(dir.filePath("song.mp3"), "x");
        vjtest::WriteFile(dir.filePath("song.WAV"), "x");
        loader.SetSupportLevel(2);
        loader.SetMediaSupportLevel(1);
    }
    QStringList Descriptions() const {
        QStringList d;
        for (int i = 0; i < loader.Count(); ++i) d << loader.Readers(i).Description();
        return d;
    }
    QTemporaryDir dir;
    TtaggerLoader loader;
};

TEST_F(TaggerLoaderTest, LoadsGoodReadersSortedAndReportsTheOthers) {
    loader.SetPluginFolder(dir.path());
    EXPECT_EQ(Descriptions(), QStringList({"Alpha Reader", "Beta Reader", "Empty Reader"}));
    // refuses to initialise, other version, no export, not a library, a second name of a reader
    EXPECT_EQ(loader.LoadErrors().size(), 5);
    const QString errors = loader.LoadErrors().join('\n');
    EXPECT_TRUE(errors.contains("TAG_refuse.so")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("TAG_oldabi.so"));
    EXPECT_TRUE(errors.contains("TAG_garbage.so"));
    EXPECT_TRUE(errors.contains("TAG_noexport.so"));
    EXPECT_TRUE(errors.contains("TAG_zlink.so"));
    EXPECT_EQ(loader.Readers(0).VersionMajor(), 2);
    EXPECT_EQ(loader.Readers(0).VersionMinor(), 3);
}

TEST_F(TaggerLoaderTest, TheReaderSortingFirstReadsASharedExtensionUntilDisabled) {
    loader.SetPluginFolder(dir.path());
    TtagReadResult r;
    ASSERT_TRUE(loader.ReaderForFile(dir.filePath("song.mp3"), r));
    EXPECT_EQ(r.Title, "Alpha Reader");
    ASSERT_TRUE(loader.ReaderForFile(dir.filePath("song.WAV"), r));  // extensions ignore letter case
    EXPECT_EQ(loader.Extensions(), QStringList({"mp3", "wav", "mp3"}));

    loader.SetEnabled(0, false);
    ASSERT_TRUE(loader.ReaderForFile(dir.filePath("song.mp3"), r));
    EXPECT_EQ(r.Title, "Beta Reader");
    EXPECT_FALSE(loader.ReaderForFile(dir.filePath("song.WAV"), r));
    EXPECT_EQ(loader.Extensions(), QStringList({"mp3"}));
    // A disabled reader stays in the filter; a reader without extensions never shows.
    EXPECT_EQ(loader.FileFilter(),
              "All Supported Files|*.mp3;*.wav;*.mp3|Alpha Reader Files (*.mp3;*.wav)|*.mp3;*.wav|"
              "Beta Reader Files (*.mp3)|*.mp3");
}

TEST_F(TaggerLoaderTest, EnabledFlagsLiveInTheSettingsFile) {
    loader.SetPluginFolder(dir.path());
    loader.SetEnabled(1, false);
    loader.UnloadPlugins();
    const TiniFile ini(dir.filePath("TAG_Settings.ini"));
    EXPECT_TRUE(ini.ReadBool("Alpha Reader", "Enabled", false));
    EXPECT_FALSE(ini.ReadBool("Beta Reader", "Enabled", true));

    loader.LoadPlugins();
    ASSERT_EQ(loader.Count(), 3);
    EXPECT_TRUE(loader.Readers(0).Enabled());
    EXPECT_FALSE(loader.Readers(1).Enabled());

    // Moving to another folder saves the flags where the readers came from, not in the new folder.
    loader.SetEnabled(0, false);
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(FakeReader("alpha"), other.filePath("TAG_alpha.so")));
    loader.SetPluginFolder(other.path());
    EXPECT_FALSE(TiniFile(dir.filePath("TAG_Settings.ini")).ReadBool("Alpha Reader", "Enabled", true));
    ASSERT_EQ(loader.Count(), 1);
    EXPECT_TRUE(loader.Readers(0).Enabled());
    loader.UnloadPlugins();
    EXPECT_FALSE(QFile::exists(other.filePath("TAG_Settings.ini")));  // all enabled: no file needed
}

TEST_F(TaggerLoaderTest, LevelsChooseReadersAtLookUpWithoutUnloadingThem) {
    loader.SetPluginFolder(dir.path());
    TtagReaderEntry* alpha = loader.ReaderForExtension("a.mp3");
    ASSERT_NE(alpha, nullptr);
    TtagReadResult r;
    EXPECT_FALSE(loader.ReaderForFile(dir.filePath("song.mp3"), 2, r));  // the readers serve audio only
    loader.SetSupportLevel(1);
    EXPECT_EQ(loader.ReaderForExtension("a.mp3"), nullptr);
    loader.SetSupportLevel(2);
    EXPECT_EQ(loader.ReaderForExtension("a.mp3"), alpha);  // still the same loaded reader
}

TEST_F(TaggerLoaderTest, UnterminatedBuffersAreEndedByTheHost) {
    loader.SetPluginFolder(dir.path());
    TaudioTag tag;
    ASSERT_TRUE(loader.ReadFile(dir.filePath("song.mp3"), tag));
    ASSERT_EQ(tag.ExtraFields().Count(), 1);
    EXPECT_EQ(tag.ExtraFields()[0], "FILE=" + QString(4095, 'x'));
    EXPECT_EQ(tag.Artist(), "Fake Artist");
    EXPECT_EQ(tag.Duration(), 42);
}

TEST_F(TaggerLoaderTest, PicturesComeFromReadersOfLaterVersionsOnly) {
    // A reader of the first interface version: its record ends before the picture slot.
    ASSERT_TRUE(QFile::copy(FakeReader("v10"), dir.filePath("TAG_v10.so")));
    vjtest::WriteFile(dir.filePath("song.ogg"), "x");
    loader.SetPluginFolder(dir.path());
    ASSERT_TRUE(Descriptions().contains("Ten Reader")) << loader.LoadErrors().join('\n').toStdString();
    TaudioTag tag;
    ASSERT_TRUE(loader.ReadFile(dir.filePath("song.ogg"), tag));  // it reads as before
    EXPECT_EQ(tag.Title(), "Ten Reader");

    QByteArray picture("stale");
    EXPECT_FALSE(loader.ReadPicture(dir.filePath("song.ogg"), picture));
    EXPECT_TRUE(picture.isEmpty());
    ASSERT_TRUE(loader.ReadPicture(dir.filePath("song.mp3"), picture));
    EXPECT_EQ(picture, "picture of " + QFile::encodeName(dir.filePath("song.mp3")));
    EXPECT_FALSE(loader.ReadPicture(dir.filePath("song.flac"), picture));  // no reader
}

TEST_F(TaggerLoaderTest, MissingOrEmptyFolderLoadsNothing) {
    loader.SetPluginFolder(dir.filePath("nowhere"));
    EXPECT_EQ(loader.Count(), 0);
    TtagReadResult r;
    EXPECT_FALSE(loader.ReaderForFile(dir.filePath("song.mp3"), r));
    EXPECT_EQ(loader.FileFilter(), "All Supported Files|");
}

}  // namespace
