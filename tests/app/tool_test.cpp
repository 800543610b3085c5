// velmora-tool run as a program: the command table and make-demo.
#include "library/tagger_loader.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int ExitCode = -1;
    QByteArray Out, Err;
};

ToolRun RunTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VJ_TOOL_PATH), args);
    ToolRun run;
    if (!p.waitForFinished(120000)) return run;
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = p.readAllStandardOutput();
    run.Err = p.readAllStandardError();
    return run;
}

TEST(VelmoraTool, UnknownCommandsAndBadArgumentsAreRefusedWithUsage) {
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"no-such-command"}, 2},
        {{"make-demo"}, 2},
        {{"make-demo", "/tmp/x", "zero"}, 2},
        {{"make-demo", "--seconds", "-1", "/tmp/x"}, 2},
        {{"help"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.Out.contains("make-demo")) << run.Out.constData();
        } else {
            EXPECT_FALSE(run.Err.trimmed().isEmpty());
        }
    }
}

TEST(VelmoraTool, MakeDemoWritesTaggedTracksInArtistAlbumFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = RunTool({"make-demo", "--seconds", "0.3", dir.path(), "8"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();

    TtaggerLoader loader;
    loader.SetSupportLevel(2);
    loader.SetMediaSupportLevel(1);
    loader.SetPluginFolder(TtaggerLoader::DefaultPluginFolder());
    QStringList files;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    ASSERT_EQ(files.size(), 8);
    QSet<QString> extensions;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TtagReadResult tag;
        ASSERT_TRUE(loader.ReaderForFile(file, tag));
        const QStringList parts = QDir(dir.path()).relativeFilePath(file).split('/');
        ASSERT_EQ(parts.size(), 3);  // artist/album/track
        EXPECT_EQ(tag.Artist, parts[0]);
        EXPECT_EQ(tag.Album, parts[1]);
        EXPECT_FALSE(tag.Title.isEmpty());
        EXPECT_GE(tag.TrackNo, 1u);
        EXPECT_GT(tag.SampleRate, 0u);
        extensions << QFileInfo(file).suffix();
    }
    EXPECT_EQ(extensions, QSet<QString>({"mp3", "ogg", "flac"}));
}

}  // namespace
