// Starts the real program several times: the single-instance lock, the hand-over between
// starts and the take-over after a crash, as the user meets them.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

QString JukeboxProgram() {
    const QString fromEnv = qEnvironmentVariable("VJ_JUKEBOX_BIN");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velmora-jukebox");
}

class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(JukeboxProgram()).isExecutable())
            << "build velmora-jukebox first: " << JukeboxProgram().toStdString();
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // An existing root, or the program would fall back to its own folder.
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("root"))));
    }
    void TearDown() override {
        for (auto& p : FProcesses) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QString Path(const QString& rel) const { return FDir.path() + QLatin1Char('/') + rel; }

    // withoutDisplay: no window system at all, as a start from a remote shell.
    QProcess* Start(const QStringList& args, bool withoutDisplay = false) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vj.commands.info=true"));
        if (withoutDisplay) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        }
        p->setProcessEnvironment(env);
        QStringList all{QStringLiteral("-RootFolder=") + Path(QStringLiteral("root"))};
        all << args;
        p->start(JukeboxProgram(), all);
        EXPECT_TRUE(p->waitForStarted(5000));
        FProcesses.push_back(std::move(p));
        return FProcesses.back().get();
    }

    // True once the instance's hand-over socket answers.
    bool WaitForListener(const QString& mutexName, int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QLocalSocket probe;
            probe.connectToServer(FDir.path() + QLatin1Char('/') + mutexName + QStringLiteral(".socket"));
            if (probe.waitForConnected(50)) {
                probe.abort();
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    static bool WaitForOutput(QProcess* p, QByteArray* seen, const QByteArray& what, int ms = 10000) {
        const QDeadlineTimer deadline(ms);
        while (!seen->contains(what) && !deadline.hasExpired()) {
            p->waitForReadyRead(100);
            *seen += p->readAllStandardError();
        }
        return seen->contains(what);
    }

    static void Terminate(QProcess* p) {
        p->terminate();  // SIGTERM: the jukebox closes in order
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    QTemporaryDir FDir;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

TEST_F(TwoInstances, SecondStartHandsOverAndEndsAnotherInstanceKeepsRunning) {
    QProcess* first = Start({});
    ASSERT_TRUE(WaitForListener(QStringLiteral("VelmoraJukebox")));

    QProcess* second = Start({QStringLiteral("/srv/music/a b.mp3"), QStringLiteral("RunScan")}, true);
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitCode(), 0);
    QByteArray firstOutput;
    EXPECT_TRUE(WaitForOutput(first, &firstOutput, "handed-over command: /srv/music/a b.mp3"));
    EXPECT_TRUE(firstOutput.contains("handed-over command: RunScan"));

    // Another instance value is another jukebox: it takes its own lock and keeps running.
    QProcess* other = Start({QStringLiteral("-instance=B")});
    ASSERT_TRUE(WaitForListener(QStringLiteral("VelmoraJukeboxB")));
    EXPECT_FALSE(other->waitForFinished(2500));
    EXPECT_EQ(first->state(), QProcess::Running);

    Terminate(other);
    Terminate(first);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("VelmoraJukebox.lock"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("root/Settings/settings.ini"))));
}

TEST_F(TwoInstances, AfterTheFirstIsKilledANewStartBecomesTheFirst) {
    QProcess* first = Start({});
    ASSERT_TRUE(WaitForListener(QStringLiteral("VelmoraJukebox")));
    first->kill();  // SIGKILL: lock file and socket stay behind
    ASSERT_TRUE(first->waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("VelmoraJukebox.lock"))));

    QProcess* next = Start({});
    ASSERT_TRUE(WaitForListener(QStringLiteral("VelmoraJukebox")));
    EXPECT_FALSE(next->waitForFinished(2500));  // a later start would have ended by now

    QProcess* later = Start({QStringLiteral("Message=1:2")});
    ASSERT_TRUE(later->waitForFinished(5000));
    QByteArray output;
    EXPECT_TRUE(WaitForOutput(next, &output, "handed-over command: Message=1:2"));
    Terminate(next);
}

// A lock that can never be taken is no proof that a jukebox runs: the start says why and fails
// instead of handing its commands to nobody and ending as if all were well.
TEST_F(TwoInstances, AStartThatCannotTakeTheLockSaysWhyAndFails) {
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("VelmoraJukebox.lock"))));
    QProcess* start = Start({QStringLiteral("/srv/music/a.mp3")}, true);
    ASSERT_TRUE(start->waitForFinished(10000));
    EXPECT_NE(start->exitCode(), 0);
    const QByteArray output = start->readAllStandardError();
    EXPECT_TRUE(output.contains("VelmoraJukebox.lock cannot be created")) << output.toStdString();
}

}  // namespace
