#include "core/ui/jukebox_process.h"

#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/jukebox_application.h"
#include "core/ui/qt_dialog_service.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

#include <QPointer>
#include <QThread>

#include <memory>

int RunJukeboxProcess(int& argc, char** argv) {
    TjukeboxApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-jukebox"));
    QGuiApplication::setApplicationDisplayName(ApplicationTitle());

    QPointer<QWidget> dialogParent;
    TqtDialogService dialogs([&dialogParent] { return dialogParent.data(); });
    SetDialogService(&dialogs);

    const TcommandLine commandLine(QCoreApplication::arguments().mid(1));
    const QStringList unknown = commandLine.UnknownSwitches();
    if (!unknown.isEmpty())
        qWarning("Unknown switches (passed on as commands): %s", qUtf8Printable(unknown.join(QLatin1Char(' '))));

    TsingleInstance instance(
        TsingleInstance::MutexName(ApplicationTitle(), commandLine.SwitchValue(QStringLiteral("instance"))));
    const TsingleInstance::Tclaim claim = instance.Claim();
    if (claim != TsingleInstance::Tclaim::First) {
        // Without a lock of its own the process cannot tell whether a jukebox runs, so it
        // behaves as a later start.
        if (claim == TsingleInstance::Tclaim::Failed) qWarning("%s", qUtf8Printable(instance.LastError()));
        HandOverToFirstInstance(instance, commandLine, dialogs);
        SetDialogService(nullptr);
        return 0;
    }

    int exitCode = 0;
    {
        auto frm = std::make_unique<TfrmMain>(commandLine, TjukeboxFolders::ForProcess(commandLine));
        dialogParent = frm.get();
        if (!frm->FormCreate()) {
            SetDialogService(nullptr);
            return 1;
        }
        app.OnException = [window = frm.get()](const QString& message) { window->HandleException(message); };

        instance.OnCommands = [window = frm.get()](int count, const QString& text) { window->HandOverCommands(count, text); };
        instance.OnRaise = [window = frm.get()] { window->BringToFront(); };
        RunProcessStep(dialogs, QStringLiteral("Error Listening for Later Starts"), [&instance] { instance.Listen(); });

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
        instance.OnCommands = nullptr;
        instance.OnRaise = nullptr;
        frm->FormDestroy();
        dialogParent = nullptr;
    }
    SetDialogService(nullptr);
    return exitCode;
}
