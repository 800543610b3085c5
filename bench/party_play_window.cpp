// Party play on the real main window off screen with a synthetic 100,000-track library: switching
// it on and off again, each timed apart, with the default options (the video and radio nodes go,
// so the library tree is built again) and with those two options off (the tree stays); and a
// password question from the call to the password window shown with its keyboard docked.
#include "bench_main.h"
#include "real_window.h"
#include "synthetic_tracks.h"

#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_password.h"
#include "core/ui/qt_dialog_service.h"
#include "platform/dialog_service.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int kTracks = 100000;

// One started main window on the library, made once for all the benchmarks of this file.
struct Twindow {
    QTemporaryDir Dir;
    TsilentDialogService Silent;
    std::unique_ptr<TfrmMain> Frm;

    Twindow() {
        const QString root = Dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(root + QStringLiteral("Data"));
        QDir().mkpath(root + QStringLiteral("Settings"));
        {
            benchdata::Library library(kTracks);
            library.List.SaveToFile(root + QStringLiteral("Data/jukebox.dat"));
        }
        QFile ini(root + QStringLiteral("Settings/settings.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(
                "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\nWidth=1280\nHeight=800\n"
                "[Preferences]\nAutoPlay=0\nShowTipsAtStartup=0\n[View]\nJukeboxList=262143\n");
        ini.close();
        SetDialogService(&Silent);
        const TcommandLine commandLine{QStringList()};
        Frm = std::make_unique<TfrmMain>(commandLine,
                                         TjukeboxFolders(commandLine, Tregistry(QString(), QString()), root,
                                                         Dir.path() + QStringLiteral("/home")));
        StartRealWindow(*Frm, Silent);
        Frm->resize(1280, 800);
        QCoreApplication::processEvents();
        // The password the questions ask for, with the iterations the product stores.
        Frm->PartyPlay().Options().ChangePassword(QString(), QStringLiteral("Door Key"),
                                                  QStringLiteral("Door Key"));
    }
    ~Twindow() {
        Frm->CloseForTermination();
        Frm.reset();
        SetDialogService(nullptr);
    }
};

std::unique_ptr<Twindow> gWindow;

Twindow& Window() {
    if (!gWindow) gWindow = std::make_unique<Twindow>();
    return *gWindow;
}

// Times one switch: on when `on`, with the other switch untimed around it. range(0): whether the
// video and radio nodes are hidden in party play.
void Switch(benchmark::State& state, bool on) {
    TfrmMain& frm = *Window().Frm;
    if (frm.Core().JukeboxList().GlobalList().Count() < kTracks) {
        state.SkipWithError("the library did not load");
        return;
    }
    TpartyPlayOptions& options = frm.PartyPlay().Options();
    options.Set(TpartyPlaySetting::HideVideosNode, state.range(0) != 0);
    options.Set(TpartyPlaySetting::HideRadioNode, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        frm.SetPartyPlay(!on, true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        frm.SetPartyPlay(on, true);
        QCoreApplication::processEvents();  // the window lays itself out again
    }
    frm.SetPartyPlay(false, true);
}

void BM_ApplyPartyPlayOn(benchmark::State& state) { Switch(state, true); }
BENCHMARK(BM_ApplyPartyPlayOn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ApplyPartyPlayOff(benchmark::State& state) { Switch(state, false); }
BENCHMARK(BM_ApplyPartyPlayOff)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

// From the window's password question to the password window shown (keyboard docked); the
// window is then cancelled, untimed.
void BM_CheckPasswordToWindowShown(benchmark::State& state) {
    TfrmMain& frm = *Window().Frm;
    TqtDialogService dialogs([&frm] { return &frm; });
    SetDialogService(&dialogs);
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 shownNs = -1;
        // Runs once the modal window's loop turns: the window is up by then.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* password = dynamic_cast<TfrmPassword2*>(w); password && password->isVisible()) {
                    shownNs = clock.nsecsElapsed();
                    password->reject();
                }
        });
        clock.start();
        frm.CheckPassword(frm.PartyPlay().Options().StoredPassword(), QStringLiteral("Enter the password..."),
                          QStringLiteral("a benchmark"));
        if (shownNs < 0) {
            state.SkipWithError("the password window did not show");
            break;
        }
        state.SetIterationTime(static_cast<double>(shownNs) / 1e9);
    }
    SetDialogService(&Window().Silent);
}
BENCHMARK(BM_CheckPasswordToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    // The window goes while the application object still exists.
    return benchdata::RunBenchmarksWith<QApplication>(argc, argv, [] { gWindow.reset(); });
}
