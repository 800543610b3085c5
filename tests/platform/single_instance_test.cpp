/*
 * Checks the single-instance guard: how an app name and an instance name become a mutex name,
 * which claim of a name in a folder comes first, and how a second instance hands a command count
 * and text to the first over a local socket. HandOverThroughServer runs the second instance on
 * another thread while this thread processes events for the first instance's server, so both sides
 * make progress. A rogue connection sending a bad frame must be dropped without reaching
 * OnCommands and without stopping later hand-overs.
 */
#include "platform/single_instance.h"

#include "common/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <future>

namespace {

TEST(TsingleInstance, MutexNameKeepsOnlyLettersAndDigits) {
    // Only ASCII letters and digits survive: the space in the app name, path signs, dashes,
    // underscores and umlauts are all dropped, so "Zürich-1_Ä" leaves "Zrich1".
    const struct {
        const char* instance;
        const char* want;
    } cases[] = {
        {"", "VelmoraJukebox"},
        {"B", "VelmoraJukeboxB"},
        {"bar 2", "VelmoraJukeboxbar2"},
        {"../../etc/x", "VelmoraJukeboxetcx"},
        {"Zürich-1_Ä", "VelmoraJukeboxZrich1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            TsingleInstance::MutexName(QStringLiteral("Velmora Jukebox"), QString::fromUtf8(c.instance)),
            QString::fromUtf8(c.want))
            << c.instance;
}

TEST(TsingleInstance, SecondClaimOfTheSameNameIsSecondAnotherNameIsFirst) {
    QTemporaryDir dir;
    // All three guards share one folder and stay alive together, so the second claim of the same
    // name finds it held while another name is still free.
    TsingleInstance first(QStringLiteral("VelmoraJukebox"), dir.path());
    TsingleInstance second(QStringLiteral("VelmoraJukebox"), dir.path());
    TsingleInstance other(QStringLiteral("VelmoraJukeboxB"), dir.path());
    EXPECT_EQ(first.Claim(), TsingleInstance::Tclaim::First);
    EXPECT_EQ(second.Claim(), TsingleInstance::Tclaim::Second);
    EXPECT_EQ(other.Claim(), TsingleInstance::Tclaim::First);
}

TEST(TsingleInstance, ClaimFailsWhenTheFolderCannotBeMade) {
    QTemporaryDir dir;
    // A plain file stands where a folder would have to be, so blocker/sub cannot be made.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    vjtest::WriteFile(blocker, "x");
    TsingleInstance instance(QStringLiteral("VelmoraJukebox"), blocker + QStringLiteral("/sub"));
    EXPECT_EQ(instance.Claim(), TsingleInstance::Tclaim::Failed);
    EXPECT_FALSE(instance.LastError().isEmpty());
}

// Runs a hand-over on another thread while this thread serves the first instance's socket.
struct HandOverResult {
    bool handed = false;
    // count starts at -1 so that a callback that never ran shows up as a mismatch.
    int count = -1;
    QString text;
    bool raised = false;
};

HandOverResult HandOverThroughServer(TsingleInstance& first, const QString& name, const QString& folder,
                                     int count, const QString& text) {
    HandOverResult r;
    first.OnCommands = [&r](int n, const QString& t) {
        r.count = n;
        r.text = t;
    };
    first.OnRaise = [&r] { r.raised = true; };
    // HandOver returns only after its attempt is over, so it runs on its own thread while this
    // thread keeps the first instance's server going.
    auto later = std::async(std::launch::async, [&] {
        TsingleInstance second(name, folder);
        return second.HandOver(count, text);
    });
    const QDeadlineTimer deadline(10000);
    while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The raise can arrive after the hand-over has returned, so events keep being processed until
    // it shows or the deadline passes.
    r.handed = later.get();
    while (!r.raised && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return r;
}

TEST(TsingleInstance, HandOverDeliversCountTextAndRaiseEvenForAMegabyte) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("VelmoraJukebox");
    TsingleInstance first(name, dir.path());
    ASSERT_EQ(first.Claim(), TsingleInstance::Tclaim::First);
    first.Listen();

    // Carriage returns, a dash and non-ASCII letters must come through unchanged.
    const QString small = QStringLiteral("RunScan\r\n/home/me/Sängerin – Lied.mp3\r\n");
    HandOverResult r = HandOverThroughServer(first, name, dir.path(), 2, small);
    EXPECT_TRUE(r.handed);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.text, small);
    EXPECT_TRUE(r.raised);

    // A megabyte of text checks that a payload far larger than a command list arrives whole and in
    // order.
    const QString big(1024 * 1024, QLatin1Char('x'));
    r = HandOverThroughServer(first, name, dir.path(), 1, big);
    EXPECT_TRUE(r.handed);
    EXPECT_EQ(r.text.size(), big.size());
    EXPECT_EQ(r.text, big);
}

TEST(TsingleInstance, HandOverGivesUpAfterItsTriesWithoutAFirstInstance) {
    QTemporaryDir dir;
    TsingleInstance second(QStringLiteral("VelmoraJukebox"), dir.path());
    int waits = 0;
    int waited = 0;
    // The hook counts and sums the waits instead of sleeping, so the test needs no real two
    // seconds.
    second.Sleep = [&](int ms) {
        ++waits;
        waited += ms;
    };
    EXPECT_FALSE(second.HandOver(1, QStringLiteral("x")));
    EXPECT_EQ(waits, 200);  // 201 tries, 10 ms apart: about 2 s
    EXPECT_EQ(waited, 2000);
}

TEST(TsingleInstance, ListenReplacesTheSocketOfADeadFirstInstance) {
    QTemporaryDir dir;
    TsingleInstance first(QStringLiteral("VelmoraJukebox"), dir.path());
    ASSERT_EQ(first.Claim(), TsingleInstance::Tclaim::First);
    // A file left at the server name stands for the socket of an instance that died.
    vjtest::WriteFile(first.ServerName(), "left behind");
    ASSERT_NO_THROW(first.Listen());
    EXPECT_TRUE(first.Listening());
}

TEST(TsingleInstance, MalformedFramesDropTheConnectionOnly) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("VelmoraJukebox");
    TsingleInstance first(name, dir.path());
    ASSERT_EQ(first.Claim(), TsingleInstance::Tclaim::First);
    first.Listen();
    int calls = 0;
    first.OnCommands = [&calls](int, const QString&) { ++calls; };
    {
        QLocalSocket rogue;
        rogue.connectToServer(first.ServerName());
        ASSERT_TRUE(rogue.waitForConnected(1000));
        // Kind 1 with a length of 4 GB - 1: never buffered, the connection is dropped.
        rogue.write(QByteArray("\x01\x00\x00\x00\x01\xff\xff\xff\xff", 9));
        rogue.waitForBytesWritten(1000);
        const QDeadlineTimer deadline(3000);
        // Processing events lets the first instance read the bad frame and close the connection;
        // waitForDisconnected polls the rogue side in between.
        while (rogue.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (rogue.state() == QLocalSocket::ConnectedState) rogue.waitForDisconnected(10);
        }
        EXPECT_NE(rogue.state(), QLocalSocket::ConnectedState);
    }
    EXPECT_EQ(calls, 0);
    // The server must still accept a proper hand-over after dropping the rogue connection.
    const HandOverResult r = HandOverThroughServer(first, name, dir.path(), 1, QStringLiteral("after"));
    EXPECT_EQ(r.text, QStringLiteral("after"));
}

}  // namespace
