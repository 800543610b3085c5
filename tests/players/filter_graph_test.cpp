/*
 * Checks TmyFilterGraph against a real GStreamer pipeline fed with media the tests generate. The
 * fixture builds one graph per test, points it at the default sound output, and records two kinds
 * of output. FErrors holds every error text the graph reports. FLog holds each state change and
 * each completion, in the order they arrive. Seeks, end of stream and network failures reach the
 * graph asynchronously, so the tests poll with QTest::qWaitFor, which keeps the event loop running
 * until the condition holds or the time runs out. Positions and durations are compared in whole
 * seconds.
 */
#include "players/filter_graph.h"
#include "players/volume_mapping.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gst/audio/streamvolume.h>

namespace {

// The single error text expected from every failed Open, whether the path is missing, undecodable
// or a directory.
const QString kNotOpened = QStringLiteral("The specified file could not be opened.");

class TmyFilterGraphTest : public vjtest::TtoneTest {
protected:
    // Each test starts with a fresh graph whose handlers write into FErrors and FLog, so
    // assertions on those lists only see this test's events.
    void SetUp() override {
        TtoneTest::SetUp();
        // A fatal failure in the base SetUp ends setup here and leaves FGraph null; googletest
        // then skips the test body.
        if (HasFatalFailure()) return;
        FGraph = std::make_unique<TmyFilterGraph>();
        FGraph->OnError = [this](TmyFilterGraph*, const QString& text) { FErrors << text; };
        FGraph->OnComplete = [this](TmyFilterGraph*) { FLog << "complete"; };
        FGraph->OnStateChange = [this](TmyFilterGraph* g) {
            // The state is logged as its number, so expectations build the same text with
            // arg(psStopped) rather than a name.
            FLog << QStringLiteral("state %1").arg(g->GetState());
        };
        // Choosing a sound output is what makes the graph ready;
        // PlayWithoutAFileOrGraphReportsAndFails shows a graph without one refusing every call.
        FGraph->SetSoundDevice(DefaultSoundDeviceName);
    }

    // Scratch files live in the base fixture's temporary directory, which is removed after each
    // test.
    QString Path(const char* name) const { return FDir.filePath(name); }

    std::unique_ptr<TmyFilterGraph> FGraph;
    QStringList FErrors;
    QStringList FLog;
};

// Open prerolls without starting playback: the state stays stopped and the position timer stays
// off. FileName returns the string given to Open unchanged, whether a path or a file URL.
TEST_F(TmyFilterGraphTest, OpenPrerollsAndReadsAsStoppedUntilPlay) {
    ASSERT_TRUE(FGraph->IsReady());
    ASSERT_TRUE(FGraph->Open(FWav)) << FErrors.join("; ").toStdString();
    EXPECT_EQ(FGraph->FileName(), FWav);
    const QString address = QUrl::fromLocalFile(FWav).toString();
    ASSERT_TRUE(FGraph->Open(address));  // a local file by its address
    EXPECT_EQ(FGraph->FileName(), address);
    EXPECT_EQ(FGraph->GetState(), psStopped);
    // The duration is reported in whole seconds; the base fixture's tone is expected to report
    // two.
    EXPECT_EQ(FGraph->GetDuration(), 2u);
    EXPECT_FALSE(FGraph->HasVideo());
    EXPECT_FALSE(FGraph->TimerEnabled());
    // The graph's own top element appears in the filter list under its fixed name, which
    // VolumeOutlivesTheFilesThatFail and the filters window test also look up.
    EXPECT_TRUE(FGraph->Filters().Names().contains("Velmora graph"));
    EXPECT_TRUE(FErrors.isEmpty());
}

// The position timer runs only while playing. A seek made while paused is polled for, because the
// new position is only visible once the seek has finished.
TEST_F(TmyFilterGraphTest, PlayPauseSeekAndStop) {
    ASSERT_TRUE(FGraph->Open(FWav));
    ASSERT_TRUE(FGraph->Play());
    EXPECT_EQ(FGraph->GetState(), psPlaying);
    EXPECT_TRUE(FGraph->TimerEnabled());

    EXPECT_TRUE(FGraph->PauseToggle());
    EXPECT_EQ(FGraph->GetState(), psPaused);
    EXPECT_FALSE(FGraph->TimerEnabled());
    FGraph->SetPosition(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FGraph->GetPosition() == 1; }, 3000));
    EXPECT_TRUE(FGraph->PauseToggle());
    EXPECT_EQ(FGraph->GetState(), psPlaying);

    EXPECT_TRUE(FGraph->Stop());
    EXPECT_EQ(FGraph->GetState(), psStopped);
    EXPECT_EQ(FGraph->LastState(), psStopped);
    EXPECT_EQ(FGraph->FileName(), FWav);  // a stopped graph keeps its file and plays it again
    EXPECT_TRUE(FGraph->Play());
    EXPECT_EQ(FGraph->GetState(), psPlaying);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join("; ").toStdString();
    // A manual Stop is not a completion, so no "complete" entry may appear.
    EXPECT_FALSE(FLog.contains("complete"));
}

TEST_F(TmyFilterGraphTest, RestartOnPlaySeeksBackToTheStart) {
    // Both settings run on the same graph. Reopening the file at the top of each pass starts
    // playback again from zero.
    for (const bool restart : {false, true}) {
        FGraph->RestartOnPlay = restart;
        ASSERT_TRUE(FGraph->Open(FWav));
        ASSERT_TRUE(FGraph->Play());
        FGraph->SetPosition(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return FGraph->GetPosition() == 1; }, 3000));
        // Play on a graph that is already playing. With RestartOnPlay false the position stays at
        // 1; with it true the graph seeks back to 0, and that seek is waited for.
        ASSERT_TRUE(FGraph->Play());
        EXPECT_EQ(FGraph->GetState(), psPlaying);
        if (restart)
            EXPECT_TRUE(QTest::qWaitFor([&] { return FGraph->GetPosition() == 0; }, 3000));
        else
            EXPECT_EQ(FGraph->GetPosition(), 1u);
    }
}

// A lambda is queued on the event loop before a second Open. It must still be pending after Open
// returns, which proves Open never spins the loop. Only the explicit processEvents runs it.
TEST_F(TmyFilterGraphTest, OpenRunsNoQueuedEvents) {
    ASSERT_TRUE(FGraph->Open(FWav));
    ASSERT_TRUE(FGraph->Play());
    bool ran = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { ran = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(FGraph->Open(FWav));  // rebuilds the graph without running the event loop
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// SetRate changes speed without leaving the playing state. The next Open resets the rate to 1.0,
// and a graph that is not ready reports 0.0.
TEST_F(TmyFilterGraphTest, RateHoldsUntilTheNextFile) {
    EXPECT_EQ(FGraph->GetRate(), 1.0);
    ASSERT_TRUE(FGraph->Open(FWav));
    ASSERT_TRUE(FGraph->Play());
    FGraph->SetRate(2.0);
    EXPECT_EQ(FGraph->GetRate(), 2.0);
    EXPECT_EQ(FGraph->GetState(), psPlaying);
    ASSERT_TRUE(FGraph->Open(FWav));
    EXPECT_EQ(FGraph->GetRate(), 1.0);
    TmyFilterGraph bare;
    EXPECT_EQ(bare.GetRate(), 0.0);  // not ready
}

TEST(SystemAudioOutputDevices, ListStartsWithTheDefaultOutput) {
    // The default output comes first and has no sink factory. AudioOutputDeviceNames yields
    // exactly one name per device.
    const auto devices = SystemAudioOutputDevices();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices.front().Name, DefaultSoundDeviceName);
    EXPECT_FALSE(devices.front().CreateSink);
    EXPECT_EQ(AudioOutputDeviceNames(devices).size(), static_cast<qsizetype>(devices.size()));
}

// With no file opened, Play reports "No File Specified" once and fails.
TEST_F(TmyFilterGraphTest, PlayWithoutAFileOrGraphReportsAndFails) {
    EXPECT_FALSE(FGraph->Play());
    EXPECT_EQ(FErrors, QStringList{"No File Specified"});

    FErrors.clear();
    TmyFilterGraph bare;  // no sound output chosen: not ready
    // The bare graph shares the fixture's handler, so its errors land in FErrors too.
    bare.OnError = FGraph->OnError;
    EXPECT_FALSE(bare.IsReady());
    EXPECT_FALSE(bare.Play());
    EXPECT_FALSE(bare.PauseToggle());
    EXPECT_FALSE(bare.Stop());
    EXPECT_FALSE(bare.Open(FWav));
    // IsReady reports nothing, while each of the four calls after it reports the not-initialised
    // text exactly once, giving four entries.
    EXPECT_EQ(FErrors, QStringList(4, TmyFilterGraph::NotInitialisedText));
}

// A 0.3 s tone reaches its end quickly. FLog is cleared after Play, so only the end-of-stream
// sequence is left: one change to stopped, then exactly one completion.
TEST_F(TmyFilterGraphTest, EndOfStreamStopsThenCompletesOnce) {
    const QString shortWav = Path("short.wav");
    vjtest::MakeWav(shortWav, 0.3);
    ASSERT_TRUE(FGraph->Open(shortWav));
    ASSERT_TRUE(FGraph->Play());
    FLog.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("complete"); }, 5000));
    EXPECT_EQ(FLog.join(", "),
              QStringList({QStringLiteral("state %1").arg(psStopped), "complete"}).join(", "));
    EXPECT_EQ(FGraph->GetState(), psStopped);
    EXPECT_FALSE(FGraph->TimerEnabled());

    // The timer and a late completion of the same file do not end the track a second time.
    FGraph->TimerTick();
    // Both calls are made directly after completion. The 50 ms wait lets anything they queued run
    // before the count is checked.
    FGraph->Complete();
    QTest::qWait(50);
    EXPECT_EQ(FLog.count("complete"), 1);

    // Played again, the file completes again.
    ASSERT_TRUE(FGraph->Play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.count("complete") == 2; }, 5000));
}

// Four inputs that cannot play: a missing path, a block of repeated bytes named .mp3, plain text
// named .wav, and the directory itself. Each one must fail within 3 s with exactly kNotOpened.
// Each must also leave no file name, a stopped state and a Play that fails.
TEST_F(TmyFilterGraphTest, MissingAndUndecodableFilesFailWithoutHanging) {
    const QString garbage = Path("noise.mp3");
    vjtest::WriteFile(garbage, QByteArray(4096, '\x5a'));
    const QString text = Path("notes.wav");
    vjtest::WriteFile(text, "this is no sound at all\n");
    for (const QString& file : {Path("missing.wav"), garbage, text, FDir.path()}) {
        FErrors.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(FGraph->Open(file)) << file.toStdString();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(FErrors, QStringList{kNotOpened}) << file.toStdString();
        EXPECT_TRUE(FGraph->FileName().isEmpty());
        EXPECT_EQ(FGraph->GetState(), psStopped);
        EXPECT_FALSE(FGraph->Play());
    }
    // A stale error of the failed file never ends the next one.
    ASSERT_TRUE(FGraph->Open(FWav));
    ASSERT_TRUE(FGraph->Play());
    // 100 ms of playback gives any error left over from the failed files time to arrive and
    // wrongly stop or complete the good one.
    QTest::qWait(100);
    EXPECT_EQ(FGraph->GetState(), psPlaying);
    EXPECT_FALSE(FLog.contains("complete"));
}

TEST_F(TmyFilterGraphTest, AStreamThatNeverAnswersNeverBlocks) {
    // The server accepts connections but never answers, so the graph connects yet never receives
    // data to preroll.
    QTcpServer silent;  // accepts the connection and never sends a byte
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/radio").arg(silent.serverPort());
    // A wait on the stream would last a minute (or the network source's own 15 s time-out); the
    // bound below only tells such a wait from a busy machine.
    FGraph->PrerollTimeoutMs = 60000;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(FGraph->Open(address));  // connects in the background
    EXPECT_TRUE(FGraph->Play());
    // The graph reports playing before any data has arrived.
    EXPECT_EQ(FGraph->GetState(), psPlaying);
    EXPECT_TRUE(FGraph->Stop());
    EXPECT_EQ(FGraph->GetState(), psStopped);
    ASSERT_TRUE(FGraph->Open(FWav));  // tearing the waiting stream down does not wait for it
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(FErrors.isEmpty());

    // A refused address ends like a finished track once playing, so the music goes on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is taken and then closed, so the next connection to it is refused.
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_TRUE(FGraph->Open(QStringLiteral("http://127.0.0.1:%1/radio").arg(port)));
    ASSERT_TRUE(FGraph->Play());
    // The refused stream must end with a completion and a stopped state within 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FLog.contains("complete"); }, 10000));
    EXPECT_EQ(FGraph->GetState(), psStopped);
}

// A karaoke graphics file (.cdg, here zero bytes) with the same base name as the song must not
// replace or block the song. FileName stays the WAV, and it plays without errors.
TEST_F(TmyFilterGraphTest, KaraokeGraphicsBesideATrackLeaveItsSoundPlaying) {
    const QString song = Path("song.wav");
    vjtest::MakeWav(song, 1.0);
    vjtest::WriteFile(Path("song.cdg"), QByteArray(2400, '\0'));
    ASSERT_TRUE(FGraph->Open(song));
    EXPECT_EQ(FGraph->FileName(), song);
    EXPECT_TRUE(FGraph->Play());
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(TmyFilterGraphTest, VolumeOutlivesTheFilesThatFail) {
    // The pipeline's level is read in decibels from the stream-volume interface of the graph's top
    // element, multiplied by 100 and rounded. When that element is absent the lambda returns 1.
    auto pipelineLevel = [this] {
        // The level the pipeline of the moment plays at, in hundredths of a decibel.
        const auto& filters = FGraph->Filters();
        for (int i = 0; i < filters.Count(); ++i)
            if (filters.Item(i).Name == "Velmora graph")
                return static_cast<int>(std::lround(
                    100 * gst_stream_volume_get_volume(GST_STREAM_VOLUME(filters.Item(i).Filter.Get()),
                                                       GST_STREAM_VOLUME_FORMAT_DB)));
        return 1;
    };
    // The volume is set before any file is opened. It must survive a failed Open and a video with
    // no sound track, and then be applied to the next pipeline that can play.
    FGraph->SetVolume(100);
    EXPECT_FALSE(FGraph->Open(Path("missing.wav")));
    EXPECT_EQ(FGraph->GetVolume(), 100);
    const QString silentVideo = Path("silent.avi");
    ASSERT_TRUE(vjtest::MakeVideo(silentVideo, 64, 48, 5));
    ASSERT_TRUE(FGraph->OpenAndPlay(silentVideo));  // nothing to hear
    EXPECT_EQ(FGraph->GetVolume(), 100);
    ASSERT_TRUE(FGraph->OpenAndPlay(FWav));
    EXPECT_EQ(FGraph->GetVolume(), 100);
    EXPECT_EQ(pipelineLevel(), VolumeToHundredthsDb(100));
    FGraph->SetVolume(255);
    // The test expects a volume of 255 to give 0 dB, the unchanged level.
    EXPECT_EQ(pipelineLevel(), 0);
}

TEST_F(TmyFilterGraphTest, SoundDeviceFallsBackToTheDefault) {
    int made = 0;
    // Two fake outputs: the default with no factory, and one whose factory builds a fakesink and
    // counts each call in made.
    const std::vector<TaudioOutputDevice> devices = {
        {DefaultSoundDeviceName, {}},
        {"USB Speakers",
         [&made] {
             ++made;
             return gst_element_factory_make("fakesink", nullptr);
         }},
    };
    // The enumerator is replaced so device lookup uses only the list above.
    FGraph->SetDeviceEnumerator([devices] { return devices; });

    // The lookup ignores case: "usb speakers" selects the entry, and the name is then reported in
    // the list's own spelling.
    FGraph->SetSoundDevice("usb speakers");
    EXPECT_EQ(FGraph->SoundDeviceName(), "USB Speakers");
    EXPECT_TRUE(FGraph->IsReady());
    EXPECT_TRUE(FErrors.isEmpty());

    // An unknown name falls back to the default with a warning error, and the graph stays ready.
    FGraph->SetSoundDevice("HDMI Output");
    EXPECT_EQ(FGraph->SoundDeviceName(), DefaultSoundDeviceName);
    EXPECT_EQ(FErrors,
              QStringList{"The specified sound output device could not be located, using default device."});
    EXPECT_TRUE(FGraph->IsReady());

    // The name survives the rebuild of every Open.
    FGraph->SetSoundDevice("USB Speakers");
    ASSERT_TRUE(FGraph->Open(FWav));
    EXPECT_EQ(FGraph->SoundDeviceName(), "USB Speakers");

    // With neither the device nor a default output the graph cannot play.
    FGraph->SetDeviceEnumerator([] { return std::vector<TaudioOutputDevice>{{"USB Speakers", {}}}; });
    FErrors.clear();
    FGraph->Stop();
    FGraph->ReleaseAll();
    FGraph->SetSoundDevice("HDMI Output");
    FGraph->Build();
    // Build finds no output, so the graph is not ready.
    EXPECT_FALSE(FGraph->IsReady());
    // Setting UseDefaultSound before a rebuild is expected to make the graph ready even though the
    // list has no default entry.
    FGraph->UseDefaultSound = true;
    FGraph->Build();
    EXPECT_TRUE(FGraph->IsReady());
}

// The generated clip is 320 by 180. The graph must report that native size and build more elements
// than an audio-only file.
TEST_F(TmyFilterGraphTest, VideoReportsItsNativeSize) {
    const QString video = Path("clip.avi");
    ASSERT_TRUE(vjtest::MakeVideo(video, 320, 180, 10));
    ASSERT_TRUE(FGraph->Open(video)) << FErrors.join("; ").toStdString();
    EXPECT_TRUE(FGraph->HasVideo());
    EXPECT_EQ(FGraph->NativeSize(), QSize(320, 180));
    EXPECT_GT(FGraph->Filters().Count(), 3);
}

}  // namespace
