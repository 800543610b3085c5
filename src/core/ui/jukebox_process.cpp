#include "core/ui/jukebox_process.h"

#include "common/startup_clock.h"
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/jukebox_application.h"
#include "core/ui/qt_dialog_service.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

#include <QPointer>
#include <QThread>

#include <memory>

namespace {

// Collects what a later start has to report, so the report can wait for a window system.
struct TcollectedBoxes : TsilentDialogService {
    QStringList Texts;
    TdialogResult MessageBox(const QString& text, const QString&, TdialogIcon, TdialogButtons) override {
        Texts << text;
        return TdialogResult::Ok;
    }
};

bool HasWindowSystem() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int RunJukeboxProcess(int& argc, char** argv) {
    StartupMark("main");
    // The instance check needs no window system: a later start handed a command from a shell
    // without a display still reaches the running jukebox.
    TcommandLine commandLine;
    std::unique_ptr<TsingleInstance> instance;
    QStringList handOverFailures;
    QString lockFailure;
    {
        QCoreApplication probe(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("velmora-jukebox"));
        commandLine = TcommandLine(QCoreApplication::arguments().mid(1));
        const QStringList unknown = commandLine.UnknownSwitches();
        if (!unknown.isEmpty())
            qWarning("Unknown switches (passed on as commands): %s",
                     qUtf8Printable(unknown.join(QLatin1Char(' '))));

        instance = std::make_unique<TsingleInstance>(TsingleInstance::MutexName(
            ApplicationTitle(), commandLine.SwitchValue(QStringLiteral("instance"))));
        const TsingleInstance::Tclaim claim = instance->Claim();
        if (claim == TsingleInstance::Tclaim::Failed) {
            // Without a lock the process cannot tell whether a jukebox runs: it neither starts a
            // second one nor hands its commands to one that may not exist.
            lockFailure = instance->LastError();
        } else if (claim == TsingleInstance::Tclaim::Second) {
            TcollectedBoxes collected;
            HandOverToFirstInstance(*instance, commandLine, collected);
            if (collected.Texts.isEmpty()) return 0;
            handOverFailures = collected.Texts;
        }
    }
    if (!lockFailure.isEmpty()) {
        const QString text = lockFailure + QStringLiteral("\n\n") + ApplicationTitle() +
                             QStringLiteral(" cannot tell whether it is already running and will not start.");
        qCritical("%s", qUtf8Printable(text));
        if (HasWindowSystem()) {
            QApplication app(argc, argv);
            TqtDialogService dialogs;
            dialogs.MessageBox(text, QStringLiteral("Error"), TdialogIcon::Error, TdialogButtons::Ok);
        }
        return 2;
    }
    if (!handOverFailures.isEmpty()) {
        for (const QString& text : handOverFailures) qWarning("%s", qUtf8Printable(text));
        if (HasWindowSystem()) {
            QApplication app(argc, argv);
            TqtDialogService dialogs;
            for (const QString& text : handOverFailures)
                dialogs.MessageBox(text, QStringLiteral("Error"), TdialogIcon::Error, TdialogButtons::Ok);
        }
        return 0;
    }

    TjukeboxApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-jukebox"));
    QGuiApplication::setApplicationDisplayName(ApplicationTitle());
    StartupMark("application made");

    QPointer<QWidget> dialogParent;
    TqtDialogService dialogs([&dialogParent] { return dialogParent.data(); });
    SetDialogService(&dialogs);

    int exitCode = 0;
    {
        auto frm = std::make_unique<TfrmMain>(commandLine, TjukeboxFolders::ForProcess(commandLine));
        dialogParent = frm.get();
        StartupMark("window made");
        if (!frm->FormCreate()) {
            SetDialogService(nullptr);
            return 1;
        }
        StartupMark("window created");
        app.OnException = [window = frm.get()](const QString& message) { window->HandleException(message); };

        instance->OnCommands = [window = frm.get()](int count, const QString& text) {
            window->HandOverCommands(count, text);
        };
        instance->OnRaise = [window = frm.get()] { window->BringToFront(); };
        RunProcessStep(dialogs, QStringLiteral("Error Listening for Later Starts"),
                       [&instance] { instance->Listen(); });

        std::unique_ptr<TterminationSignals> terminationWatch;
        try {
            terminationWatch = std::make_unique<TterminationSignals>();
            terminationWatch->OnSignal = [window = frm.get()](int) { window->CloseForTermination(); };
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
        }

        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
        hooks.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
        RunStartupPhases(*frm, dialogs, hooks);

        // The window may already be closed (a command that ends the jukebox, a signal during
        // start-up); the loop then has nothing to wait for.
        if (!frm->Closing()) exitCode = app.exec();

        terminationWatch.reset();
        app.OnException = nullptr;
        instance->OnCommands = nullptr;
        instance->OnRaise = nullptr;
        frm->FormDestroy();
        dialogParent = nullptr;
    }
    // The hand-over socket goes before the application object, and with it the instance lock.
    instance.reset();
    SetDialogService(nullptr);
    return exitCode;
}
