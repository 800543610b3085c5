// velmora-tool dump: every library data file kind as JSON, and damaged files.
#include "common/my_string_list.h"
#include "library/files/audio_tag_list_files.h"
#include "library/files/audio_tag_stream.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include "app/tool_run.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exit code, the tool's standard output parsed as one JSON object, and its standard error for
// failure messages; ExitCode stays -1 when the tool crashed or timed out, as ToolRun reports.
struct DumpRun {
    int ExitCode = -1;
    QJsonObject Json;
    QByteArray Err;
};

DumpRun Dump(const QString& file) {
    const vjtest::ToolRun tool = vjtest::RunTool({QStringLiteral("dump"), file});
    // Output that is not a JSON object yields an empty QJsonObject, so later lookups return null
    // values and the expectations fail rather than crash.
    return {tool.ExitCode, QJsonDocument::fromJson(tool.Out).object(), tool.Err};
}

// Builds a list named title with two tags whose filenames are /m/<title>/0.mp3 and
// /m/<title>/1.mp3 and whose record ids are 7 and 8; the dump checks below rely on these values.
std::shared_ptr<TaudioTagList> TwoTracks(const QString& title) {
    auto list = std::make_shared<TaudioTagList>();
    list->SetTitle(title);
    for (int i = 0; i < 2; ++i) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(QStringLiteral("/m/%1/%2.mp3").arg(title).arg(i));
        tag->SetArtist(QStringLiteral("Ärtist"));
        tag->SetTitle(QStringLiteral("Song %1").arg(i));
        // 4000000000 is above the largest signed 32-bit value (2147483647), so the dump has to
        // carry it as a 64-bit JSON number for TrackNo to compare equal.
        tag->SetTrackNo(4000000000u);
        tag->ExtraFields().Add(QStringLiteral("TPUB=Label"));
        tag->SetRecordId(7 + i);
        list->Add(tag);
    }
    return list;
}

}  // namespace

TEST(VelmoraToolDump, PrintsEveryFileKindAsJson) {
    QTemporaryDir dir;
    const QString vatl = dir.filePath(QStringLiteral("jukebox.dat"));
    ASSERT_TRUE(TwoTracks(QStringLiteral("Lib"))->SaveToFile(vatl));
    DumpRun run = Dump(vatl);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Json[QStringLiteral("kind")].toString(), QStringLiteral("VATL"));
    const QJsonObject first = run.Json[QStringLiteral("records")].toArray()[0].toObject();
    EXPECT_EQ(first[QStringLiteral("Artist")].toString(), QStringLiteral("Ärtist"));
    EXPECT_EQ(first[QStringLiteral("TrackNo")].toInteger(), 4000000000LL);
    EXPECT_EQ(first[QStringLiteral("ExtraFields")].toArray()[0].toString(), QStringLiteral("TPUB=Label"));

    TaudioTagListList lists;
    lists.AddList(TwoTracks(QStringLiteral("A")), 0);
    lists.AddList(TwoTracks(QStringLiteral("B")), 1);
    const QString vall = dir.filePath(QStringLiteral("playlists.dat"));
    ASSERT_TRUE(AudioTagListFiles::SaveLists(vall, lists));
    run = Dump(vall);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Json[QStringLiteral("lists")].toArray()[1].toObject()[QStringLiteral("Title")].toString(),
              QStringLiteral("B"));

    // The record numbers of list C are written with the tag stream alone, so the dump has to
    // recognise this bare id file and print ids 7 and 8.
    TbinaryWriter ids;
    AudioTagStream::WriteRecordNumbers(ids, *TwoTracks(QStringLiteral("C")));
    vjtest::WriteFile(dir.filePath(QStringLiteral("ids.idx")), ids.Bytes());
    run = Dump(dir.filePath(QStringLiteral("ids.idx")));
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Json[QStringLiteral("RecordIds")].toArray(), (QJsonArray{7, 8}));

    // An eight-byte file that starts with the kind tag the dump is expected to report back.
    vjtest::WriteFile(dir.filePath(QStringLiteral("albums.idx")), QByteArray("IXAL\0\0\0\0", 8));
    run = Dump(dir.filePath(QStringLiteral("albums.idx")));
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Json[QStringLiteral("kind")].toString(), QStringLiteral("IXAL"));
    EXPECT_EQ(run.Json[QStringLiteral("groups")].toArray().size(), 1);  // "8 bytes: no groups"

    // The filename holds the same '|' that separates the fields; the test expects it back whole,
    // with 4 as its Rating.
    vjtest::WriteFile(dir.filePath(QStringLiteral("dyninfo.dat")),
                      "/m/a|b.mp3|20240101120000|4|3|20240102130000|1|20240103140000\n");
    run = Dump(dir.filePath(QStringLiteral("dyninfo.dat")));
    ASSERT_EQ(run.ExitCode, 0);
    const QJsonObject stat = run.Json[QStringLiteral("entries")].toArray()[0].toObject();
    EXPECT_EQ(stat[QStringLiteral("Filename")].toString(), QStringLiteral("/m/a|b.mp3"));
    EXPECT_EQ(stat[QStringLiteral("Rating")].toInt(), 4);
}

TEST(VelmoraToolDump, DamagedFilePrintsWhatWasReadAndFails) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("jukebox.dat"));
    // Cutting five bytes off the end damages the second of the two records, so the dump prints the
    // first one, names record 2 of 2 on standard error and exits with 1.
    ASSERT_TRUE(TwoTracks(QStringLiteral("Lib"))->SaveToFile(file));
    QByteArray bytes = vjtest::ReadFile(file);
    bytes.chop(5);
    vjtest::WriteFile(file, bytes);
    const DumpRun run = Dump(file);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Json[QStringLiteral("records")].toArray().size(), 1);
    EXPECT_TRUE(run.Err.contains("record 2 of 2")) << run.Err.toStdString();

    // Text that is no library file and a path that does not exist both end with exit code 1.
    vjtest::WriteFile(file, "not a library file");
    EXPECT_EQ(Dump(file).ExitCode, 1);
    EXPECT_EQ(Dump(dir.filePath(QStringLiteral("missing"))).ExitCode, 1);
}
