// Starting the real velmora-jukebox in a temporary folder: a demo library scanned into its root,
// its settings, and an environment that keeps it off the user's folders and sound card.
#pragma once

#include "tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <functional>

namespace vjtest {

inline QString JukeboxProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velmora-jukebox");
}

// Makes `tracks` demo tracks of `seconds` in <dir>/music and scans them into <dir>/root/Data;
// beforeScan may add to the folder first. Returns the music folder, or an empty string when the
// tool failed.
inline QString MakeScannedDemo(const QString& dir, int seconds, int tracks,
                               const std::function<void(const QString&)>& beforeScan = {}) {
    const QString music = dir + QStringLiteral("/music");
    if (!QDir().mkpath(dir + QStringLiteral("/root/Settings"))) return {};
    if (RunTool({QStringLiteral("make-demo"), QStringLiteral("--seconds"), QString::number(seconds), music,
                 QString::number(tracks)})
            .ExitCode != 0)
        return {};
    if (beforeScan) beforeScan(music);
    if (RunTool({QStringLiteral("scan"), QStringLiteral("--data"), dir + QStringLiteral("/root/Data"), music})
            .ExitCode != 0)
        return {};
    return music;
}

// Writes each {section, key, value} into <dir>/root/Settings/settings.ini; the first that fails is
// returned joined, an empty string when all were written.
inline QString WriteJukeboxSettings(const QString& dir, const QList<QStringList>& values) {
    const QString settings = dir + QStringLiteral("/root/Settings/settings.ini");
    for (const QStringList& v : values)
        if (RunTool(QStringList{QStringLiteral("setting"), settings} + v).ExitCode != 0) return v.join(u' ');
    return {};
}

inline QProcessEnvironment JukeboxEnvironment(const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VJ_AUDIO_SINK"), QStringLiteral("fakesink"));
    env.insert(QStringLiteral("VJ_VIDEO_SINK"), QStringLiteral("fakevideosink"));
    return env;
}

// Starts the jukebox on <dir>/root as the given instance; false when it could not be started.
inline bool StartJukebox(QProcess& process, const QString& dir, const QString& instance) {
    process.setProcessEnvironment(JukeboxEnvironment(dir));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(JukeboxProgram(), {QStringLiteral("-RootFolder=") + dir + QStringLiteral("/root"),
                                     QStringLiteral("-instance=") + instance});
    return process.waitForStarted(5000);
}

inline void StopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(15000)) process.kill();
    process.waitForFinished(5000);
}

// A loopback port nobody listens on right now.
inline quint16 FreeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

}  // namespace vjtest
