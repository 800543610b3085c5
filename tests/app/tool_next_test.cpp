// velmora-tool next on a folder velmora-tool scan made.
#include "app/tool_run.h"
#include "library/records/audio_tag_list.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using vjtest::RunTool;
using vjtest::ToolRun;

// Every file below the folder with its bytes and time.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) + " " +
                      QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return files;
}

TEST(VelmoraToolNext, PrintsTracksObeyingTheSavedRulesRepeatablyAndWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString music = dir.filePath("music"), data = dir.filePath("Data");
    ASSERT_EQ(RunTool({"make-demo", "--seconds", "0.3", music, "12"}).ExitCode, 0);
    ASSERT_EQ(RunTool({"scan", "--data", data, music}).ExitCode, 0);
    TaudioTagList library;
    ASSERT_TRUE(library.LoadFromFile(data + "/jukebox.dat"));
    const QString excluded = library.Items(0)->Artist();
    QDir().mkpath(dir.filePath("Settings"));
    QFile settings(dir.filePath("Settings/settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[RandomPlay]\nEnabled=1\n[JukeboxRules]\nUseArtists=1\nNotArtist=1\nArtists=" +
                   excluded.toUtf8() + "\n");
    settings.close();
    const auto before = Snapshot(dir.path());

    const ToolRun run = RunTool({"next", "--data", data, "--count", "6", "--seed", "11"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    const QList<QByteArray> lines = run.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6) << run.Out.constData();
    QSet<QString> files;
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(o["position"].toInt(), i + 1);
        EXPECT_EQ(o["source"].toString(), "random");
        EXPECT_NE(o["artist"].toString(), excluded);
        EXPECT_TRUE(o["file"].toString().startsWith(music));
        EXPECT_FALSE(o["title"].toString().isEmpty());
        EXPECT_FALSE(o["album"].toString().isEmpty());
        EXPECT_GE(o["duration"].toInt(), 0);
        EXPECT_EQ(o["rating"].toInt(), -1);
        files.insert(o["file"].toString());
    }
    EXPECT_EQ(files.size(), 6) << "a random deal plays every track once";
    EXPECT_EQ(RunTool({"next", "--data", data, "--count", "6", "--seed", "11"}).Out, run.Out);
    EXPECT_EQ(Snapshot(dir.path()), before);

    // Random play switched off in the settings: nothing is due.
    const ToolRun off = RunTool({"next", "--data", data, "--settings", dir.filePath("off.ini")});
    EXPECT_EQ(off.ExitCode, 2) << "a settings file that is not there";
    QFile offIni(dir.filePath("off.ini"));
    ASSERT_TRUE(offIni.open(QIODevice::WriteOnly));
    offIni.write("[RandomPlay]\nEnabled=0\n");
    offIni.close();
    const ToolRun silent = RunTool({"next", "--data", data, "--settings", dir.filePath("off.ini")});
    EXPECT_EQ(silent.ExitCode, 0);
    EXPECT_TRUE(silent.Out.isEmpty()) << silent.Out.constData();
}

TEST(VelmoraToolNext, RefusesBadOptionsAndAnUnreadableLibrary) {
    QTemporaryDir dir;
    const QString data = dir.path();
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"next"}, 2},
        {{"next", "--data"}, 2},
        {{"next", "--data", data, "--count", "0"}, 2},
        {{"next", "--data", data, "--count", "100001"}, 2},
        {{"next", "--data", data, "--count", "ten"}, 2},
        {{"next", "--data", data, "--seed", "-"}, 2},
        {{"next", "--data", data, "--colour", "red"}, 2},
        {{"next", "--data", dir.filePath("missing")}, 2},
        {{"next", "--data", data}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_FALSE(run.Err.trimmed().isEmpty());
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.Err.contains("jukebox.dat")) << run.Err.constData();
        }
    }
}

}  // namespace
