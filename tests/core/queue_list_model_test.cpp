/*
 * Tests the heading text and rows of the queue list shown to the user. QueueHeadingText is checked
 * on its own as a pure formatting function. TqueueListModel is built over the playback fixture's
 * queue operations and reads their settings only when Refresh is called, so the test refreshes
 * after every change.
 */
#include "core/queue_list_model.h"

#include "core/playback_fixture.h"

#include <gtest/gtest.h>

namespace {

using QueueListModel = PlaybackFixture;

TEST(QueueHeading, CountsTracksAndTotalDuration) {
    struct HeadingCase {
        int tracks;
        qint64 seconds;
        const char* want;
    };
    // "Track" is singular only for 1. Duration is h:mm:ss with unpadded hours: 187 s becomes
    // 0:03:07, and 3*3600+5 becomes 3:00:05.
    const HeadingCase cases[] = {
        {0, 0, "<f2>Up Next <f4>(0 Tracks, Duration 0:00:00)"},
        {1, 187, "<f2>Up Next <f4>(1 Track, Duration 0:03:07)"},
        {12, 3 * 3600 + 5, "<f2>Up Next <f4>(12 Tracks, Duration 3:00:05)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueueHeadingText(QStringLiteral("<f2>"), QStringLiteral("Up Next"), QStringLiteral("<f4>"),
                                   c.tracks, c.seconds),
                  QString::fromLatin1(c.want));
}

TEST_F(QueueListModel, RowsNumberTheQueueAndMarkTheRandomOnes) {
    Start(10);
    List->SetRandomPlay(true);
    List->Jukebox().SetRandomUpNextCount(2);
    TqueueListModel model(*Ops);
    model.RowFormat = [](const TaudioTag& t) { return t.Title(); };
    // Queue 3 and 4, drop 3, then queue 5: the queue holds 4 and 5, stamped 2 and 3 because the
    // three adds were numbered 1, 2 and 3.
    Queue({3, 4});
    Ops->QueueDelete(0);
    Queue({5});
    // Kept counts show the numbers stamped when the tracks went in; else the positions.
    Ops->KeepTrackCount = true;
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.RowText(0), QStringLiteral("2 :  Title 4"));
    EXPECT_EQ(model.RowText(1), QStringLiteral("3 :  Title 5"));
    Ops->KeepTrackCount = false;
    model.Refresh();
    EXPECT_EQ(model.RowText(0), QStringLiteral("1 :  Title 4"));
    EXPECT_EQ(model.RowText(1), QStringLiteral("2 :  Title 5"));

    // Two random up-next rows follow the two queued ones, giving 4 rows.
    Ops->ShowRandomUpNext = true;
    model.Refresh();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.RowText(2).startsWith(QStringLiteral("<FDU:[>RANDOM<FDU:]> Title ")));
    // Row 4 lies past the last row and yields an empty string.
    EXPECT_EQ(model.RowText(4), QString());
    // Only the two queued tracks count; at 3 minutes each, as the playlist heading below shows,
    // that makes 0:06:00.
    EXPECT_EQ(model.Heading(), QStringLiteral("Up Next (2 Tracks, Duration 0:06:00)"));

    auto playlist = std::make_shared<TaudioTagList>();
    playlist->SetTitle(QStringLiteral("Friday <late>"));
    playlist->Add(Track(File(7)));
    List->Playlists().AddList(playlist);
    // The model now shows the playlist, whose title appears quoted with its angle brackets as
    // typed.
    Ops->SetEditTarget(playlist);
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 1);  // no random rows while editing
    EXPECT_EQ(model.Heading(), QStringLiteral("Editing \"Friday <late>\" (1 Track, Duration 0:03:00)"));
}

}  // namespace
