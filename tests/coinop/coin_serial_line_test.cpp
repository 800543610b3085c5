/*
 * Exercises the serial line that reads a coin acceptor, with a pseudo-terminal in place of the
 * hardware. TfakeAcceptor opens a pty pair, makes the slave raw and the master non-blocking, and
 * publishes the slave under a symbolic link that the line opens by name. The tests check that
 * every byte value arrives unchanged and that open failures carry a reason. They also check that a
 * controller on the line reports a lost port once, reopens it when the link returns, and counts
 * each byte once across the gap.
 */
#include "coinop/coin_serial_line.h"
#include "coinop/coin_op_controller.h"
#include "fake_coin_jukebox.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace {

// A pseudo-terminal standing in for the coin acceptor: the test writes to the master, the line
// opens the slave through a link, as a udev by-id link would name a USB adapter.
class TfakeAcceptor {
public:
    // The link's name carries the process id: the serial port's lock file is named after it.
    explicit TfakeAcceptor(const QString& folder)
        : FLink(QStringLiteral("%1/coin-acceptor-%2").arg(folder).arg(QCoreApplication::applicationPid())) {}
    // Unplugging here closes the master and removes the link even when an assertion ends the test
    // early.
    ~TfakeAcceptor() { Unplug(); }

    // Each Plug makes a fresh pty pair, so a replug gives the line a new device behind the same
    // link name.
    void Plug() {
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(openpty(&FMaster, &slave, name, nullptr, nullptr), 0);
        // Raw from the start: no echo, no line editing, CR stays CR.
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
        // Non-blocking writes let Write see EAGAIN when the pty is full instead of stalling the
        // event loop that drains it.
        fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
        // An old link is removed first because QFile::link fails when the link name already
        // exists.
        QFile::remove(FLink);
        ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), FLink));
    }
    void Unplug() {
        if (FMaster >= 0) ::close(FMaster);
        FMaster = -1;
        QFile::remove(FLink);
    }
    // Writes everything, letting the line read while the pty's buffer is full.
    void Write(const QByteArray& bytes) {
        qsizetype done = 0;
        // When the pty takes nothing, the loop runs events for up to 10 ms so the line can read,
        // then retries; 10000 bytes may not fit at once.
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(FMaster, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                FAIL() << "write to the pty failed: " << errno;
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    const QString& Link() const { return FLink; }

private:
    QString FLink;
    int FMaster = -1;
};

}  // namespace

TEST(TcoinSerialLine, ReadsEveryByteThroughALinkToARealTerminal) {
    QTemporaryDir dir;
    TfakeAcceptor acceptor(dir.path());
    acceptor.Plug();
    TcoinSerialLine line;
    QByteArray got;
    // The buffer's address is the handler's owner key; every chunk the line reads is appended in
    // order.
    line.OnData.Add(&got, [&got](const QByteArray& bytes) { got += bytes; });
    QString error;
    ASSERT_TRUE(line.Open(acceptor.Link(), &error)) << error.toStdString();
    QByteArray sent;
    // The literal holds six bytes, so i % 6 cycles through '1', '2', CR, LF, a zero byte and 0xFF;
    // i = 4 appends the zero byte, checking that no value is dropped or translated.
    for (int i = 0; i < 10000; ++i) sent += "12\r\n\x00\xff"[i % 6];
    acceptor.Write(sent);
    // qWaitFor keeps the event loop running for up to five seconds, which is when the line's reads
    // happen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() >= sent.size(); }, 5000));
    EXPECT_EQ(got, sent);
}

TEST(TcoinSerialLine, MissingBusyAndNonSerialDevicesSayWhy) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(TcoinSerialLine::Test(dir.filePath("nothing"), &error));
    EXPECT_TRUE(error.contains("nothing")) << error.toStdString();
    // The message must be longer than the bare prefix and path, so some reason follows them.
    EXPECT_GT(error.size(), QString("Could not open %1: ").arg(dir.filePath("nothing")).size());

    vjtest::WriteFile(dir.filePath("plain-file"), "not a terminal");
    TcoinSerialLine plain;
    // A regular file is not a terminal, and Open must still refuse it with a message.
    EXPECT_FALSE(plain.Open(dir.filePath("plain-file"), &error));
    EXPECT_FALSE(error.isEmpty());

    TfakeAcceptor acceptor(dir.path());
    acceptor.Plug();
    TcoinSerialLine first;
    ASSERT_TRUE(first.Open(acceptor.Link(), &error)) << error.toStdString();
    TcoinSerialLine second;
    // The first line holds the port, so a second open of the same link must fail.
    EXPECT_FALSE(second.Open(acceptor.Link(), &error));
    EXPECT_TRUE(error.startsWith("Could not open ")) << error.toStdString();
}

TEST(TcoinSerialLine, UnplugAndReplugMidStreamCountEveryByteOnce) {
    QTemporaryDir dir;
    TfakeAcceptor acceptor(dir.path());
    acceptor.Plug();

    auto jukebox = std::make_shared<TfakeCoinJukebox>();
    TcoinOpOptions o;
    o.ObtainJukebox = [jukebox] { return jukebox; };
    o.RunTimers = false;
    TcoinOpController c(o);
    QStringList log;
    c.OnLog.Add(&log, [&log](const QString& l) { log << l; });
    TcoinOpSettings s = c.Settings();
    s.UseCOMPort = true;
    s.PortName = acceptor.Link();
    // The settings go in before Initialize, which is when the port is opened.
    s.BonusMultiplier = 1;
    c.SetSettings(s);
    c.Initialize();
    ASSERT_EQ(c.PortState(), TcoinOpPortState::Open) << log.join('\n').toStdString();

    acceptor.Write("12\nA");
    // Waiting until all four bytes are counted makes sure none are still in flight when the device
    // disappears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Totals().BytesRead == 4; }, 5000));
    acceptor.Unplug();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !log.filter("COM Port lost: " + acceptor.Link()).isEmpty(); }, 5000));
    EXPECT_EQ(c.PortState(), TcoinOpPortState::Lost);
    QTest::qWait(50);
    // After 50 ms more the loss is still logged only once, however often the controller retries.
    EXPECT_EQ(log.filter("COM Port lost: ").size(), 1) << log.join('\n').toStdString();

    acceptor.Plug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.PortState() == TcoinOpPortState::Open; }, 5000));
    EXPECT_EQ(log.filter("COM Port back: " + acceptor.Link()).size(), 1);
    // CR counts as a separator just as LF does.
    acceptor.Write("2\r3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Totals().BytesRead == 7; }, 5000));

    const TcoinOpTotals& t = c.Totals();
    EXPECT_EQ(t.Coins, 4);
    EXPECT_EQ(t.Separators, 2);
    EXPECT_EQ(t.Garbage, 1);
    // Digits pick values from the default table: '1' is Value 1 at 200 cents, '2' twice at 100,
    // '3' at 20; 'A' is garbage and adds nothing.
    EXPECT_EQ(t.MoneyIn, 200 + 100 + 100 + 20);
    EXPECT_EQ(jukebox->Count, 4);
    // Four credits were paid and the 20 cents left over stay in the pool.
    EXPECT_EQ(c.Pool(), 20);
    c.Uninitialize();
    EXPECT_EQ(c.PortState(), TcoinOpPortState::Closed);
}
