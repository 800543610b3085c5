// The real main window started offscreen on a library made at test time (artists with two albums
// of ten tracks, forty genres), and a way to act on the modal window a call opens.
#pragma once

#include "core/ui/frm_main.h"

#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "synthetic_tracks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vjtest {

class RealMainWindow : public ::testing::Test {
protected:
    // withMedia: every track gets a short WAV file, for tests that play.
    void MakeLibrary(int tracks, bool withMedia) {
        ForceTestSinks();
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Root() + QStringLiteral("Data"));
        TaudioTagList library;
        for (const auto& tag : benchdata::ScanOrderTracks(tracks, 7, Music())) {
            if (withMedia) MakeWav(tag->Filename(), 0.4);
            library.Add(tag);
        }
        ASSERT_TRUE(library.SaveToFile(Root() + QStringLiteral("Data/jukebox.dat")));
    }
    QString Root() const { return FDir.path() + QStringLiteral("/prog/"); }
    QString Music() const { return FDir.path() + QStringLiteral("/music/"); }
    void WriteSettings(const QByteArray& extra) {
        WriteFile(Root() + QStringLiteral("Settings/settings.ini"),
                  "[Jukebox]\nCSVChar=,\nAudioFolders=" + Music().toUtf8() +
                      "\n[Geometry]\nFullScreen=0\n[Preferences]\nAutoPlay=0\n" + extra);
    }
    std::unique_ptr<TfrmMain> Start() {
        const TcommandLine cl(QStringList{});
        auto frm = std::make_unique<TfrmMain>(cl, TjukeboxFolders(cl, Tregistry(QString(), QString()), Root(),
                                                                  FDir.path() + QStringLiteral("/home")));
        EXPECT_TRUE(frm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*frm, FDialogs.Dialogs, hooks);
        return frm;
    }
    QTemporaryDir FDir;
    TscopedDialogs FDialogs;
};

// Runs act on the first modal window of type T once it shows (act closes it); fails the test
// when none shows within about five seconds.
template <class T>
void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!window && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        if (window)
            act(window);
        else
            ADD_FAILURE() << "no modal window showed";
    });
    timer->start(10);
}

// With VJ_SHOTS_DIR set, the widget's picture goes there as "<name>-<screen w>x<screen h>.png",
// so the windows can be looked at as they are drawn under a display server.
inline void SaveShot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("VJ_SHOTS_DIR");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen()) return;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCoreApplication::processEvents();
    widget->grab().save(
        QStringLiteral("%1/%2-%3x%4.png").arg(dir, name).arg(screen.width()).arg(screen.height()));
}

}  // namespace vjtest
