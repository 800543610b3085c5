// velmora-tool next on a folder velmora-tool scan made.
#include "app/tool_run.h"
#include "jukebox/audio_tag_stacker.h"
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
    // Each value is the SHA-1 of the file's bytes plus its modification time in milliseconds, so
    // two snapshots differ if any file is added, removed, rewritten or touched.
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
    // Makes a demo folder of 12 short tracks and scans it into Data, giving the jukebox.dat that
    // the rules below are checked against.
    ASSERT_EQ(RunTool({"make-demo", "--seconds", "0.3", music, "12"}).ExitCode, 0);
    ASSERT_EQ(RunTool({"scan", "--data", data, music}).ExitCode, 0);
    TaudioTagList library;
    ASSERT_TRUE(library.LoadFromFile(data + "/jukebox.dat"));
    // The first library track's artist is excluded by the rules, so no dealt track may carry it.
    const QString excluded = library.Items(0)->Artist();
    QDir().mkpath(dir.filePath("Settings"));
    QFile settings(dir.filePath("Settings/settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The run below passes no --settings, so the test relies on the tool reading this Settings
    // folder beside Data.
    settings.write("[RandomPlay]\nEnabled=1\n[JukeboxRules]\nUseArtists=1\nNotArtist=1\nArtists=" +
                   excluded.toUtf8() + "\n");
    settings.close();
    // Taken after the settings are written, so the settings file itself must also stay untouched.
    const auto before = Snapshot(dir.path());

    const ToolRun run = RunTool({"next", "--data", data, "--count", "6", "--seed", "11"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    // The tool prints one JSON object per line, one line per dealt track.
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
        // A freshly scanned library gives -1 here for every track.
        EXPECT_EQ(o["rating"].toInt(), -1);
        files.insert(o["file"].toString());
    }
    EXPECT_EQ(files.size(), 6) << "a random deal plays every track once";
    // The same seed must give byte-for-byte the same output, and neither run may write or touch
    // any file.
    EXPECT_EQ(RunTool({"next", "--data", data, "--count", "6", "--seed", "11"}).Out, run.Out);
    EXPECT_EQ(Snapshot(dir.path()), before);

    // Random play switched off in the settings: nothing is due.
    const ToolRun off = RunTool({"next", "--data", data, "--settings", dir.filePath("off.ini")});
    // Pointing --settings at a file that does not exist is a usage error with code 2, not an empty
    // deal.
    EXPECT_EQ(off.ExitCode, 2) << "a settings file that is not there";
    QFile offIni(dir.filePath("off.ini"));
    ASSERT_TRUE(offIni.open(QIODevice::WriteOnly));
    offIni.write("[RandomPlay]\nEnabled=0\n");
    offIni.close();
    // The same path now exists with random play disabled, so the run succeeds with code 0 and
    // empty output.
    const ToolRun silent = RunTool({"next", "--data", data, "--settings", dir.filePath("off.ini")});
    EXPECT_EQ(silent.ExitCode, 0);
    EXPECT_TRUE(silent.Out.isEmpty()) << silent.Out.constData();
}

TEST(VelmoraToolNext, RefusesBadOptionsAndAnUnreadableLibrary) {
    QTemporaryDir dir;
    const QString data = dir.path();
    // Exit code 2 marks bad or missing options and a data folder that is not there; code 1 marks a
    // data folder the tool cannot load a library from, here an empty one with no jukebox.dat.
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
        // Every refusal, whatever its code, must explain itself on standard error, and a load
        // failure must name jukebox.dat.
        EXPECT_FALSE(run.Err.trimmed().isEmpty());
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.Err.contains("jukebox.dat")) << run.Err.constData();
        }
    }
}

// With the stacker enabled the jukebox plays its CDs: in order from the current one, across the
// CDs' ends, each track once; in random mode every track of every CD before any repeats.
TEST(VelmoraToolNext, PlaysTheStackersCDsFromTheCurrentOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("Data");
    QDir().mkpath(data);
    TaudioTagList library;
    TaudioTagStacker stacker;
    stacker.BeginUpdate();
    // Three CDs with 2, 3 and 2 tracks, seven in all; each tag is shared with its CD while the
    // library gets a copy, and BeginUpdate/EndUpdate bracket the additions.
    for (const auto& [title, tracks] : {std::pair{"A", 2}, std::pair{"B", 3}, std::pair{"C", 2}}) {
        auto cd = std::make_shared<TaudioTagList>();
        cd->SetTitle(QString::fromUtf8(title));
        for (int i = 0; i < tracks; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(QStringLiteral("/m/%1/%2.mp3").arg(title).arg(i));
            tag->SetArtist(QStringLiteral("Artist"));
            tag->SetTitle(QStringLiteral("%1 %2").arg(title).arg(i));
            tag->SetMediaType(1);
            library.AddCopy(*tag);
            cd->Add(tag);
        }
        stacker.AddCD(cd);
    }
    stacker.EndUpdate();
    ASSERT_TRUE(library.SaveToFile(data + "/jukebox.dat"));
    ASSERT_TRUE(stacker.SaveToFile(data + "/stacker.dat"));
    // Writes stacker.ini outside Data, runs next with it and turns each printed file into its
    // CD/track key: for /m/B/0.mp3, mid(3) gives B/0.mp3 and chopped(4) then gives B/0.
    const auto next = [&](const QByteArray& settings, const char* count) {
        QFile ini(dir.filePath("stacker.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Stacker]\nEnabled=1\n[RandomPlay]\nEnabled=1\n[Jukebox]\n" + settings);
        ini.close();
        const ToolRun run = RunTool({"next", "--data", data, "--settings", ini.fileName(), "--count", count});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.constData();
        QStringList files;
        for (const QByteArray& line : run.Out.trimmed().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            EXPECT_EQ(o["source"].toString(), "stacker") << line.constData();
            files << o["file"].toString().mid(3).chopped(4);
        }
        return files;
    };
    const auto before = Snapshot(data);

    // StackerCurrentCD=1 starts at B, the second CD; after C's last track the order wraps to A,
    // and after all seven tracks B starts again.
    EXPECT_EQ(next("StackerRandom=0\nStackerCurrentCD=1\n", "9"),
              (QStringList{"B/0", "B/1", "B/2", "C/0", "C/1", "A/0", "A/1", "B/0", "B/1"}));
    // Seven draws in random mode, once sorted, must be exactly the seven tracks, so none repeats
    // before all have played.
    QStringList shuffled = next("StackerRandom=1\n", "7");
    shuffled.sort();
    EXPECT_EQ(shuffled, (QStringList{"A/0", "A/1", "B/0", "B/1", "B/2", "C/0", "C/1"}));
    // Playing through the stacker must not write stacker.dat or anything else under Data.
    EXPECT_EQ(Snapshot(data), before);
}

}  // namespace
