// velmora-coinop: the coin-op controller as a program of its own, beside a running jukebox. It
// reads the coin acceptor, converts money into credits and hands them to the jukebox over the
// session bus; it lives in the notification area when the desktop has one.
//
// Switches: -SettingsFolder=<folder> (default: "Coin-Op" in the user's Velmora Jukebox settings
// folder), -instance=<value> (the jukebox started with the same -instance).
#include "coinop/coin_op_dbus_jukebox.h"
#include "coinop/ui/frm_coin_op_jukebox.h"
#include "core/command_line.h"
#include "core/ui/qt_dialog_service.h"
#include "remote/dbus_service.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-coinop"));
    const TcommandLine commandLine(QApplication::arguments().mid(1));

    QString folder = commandLine.SwitchValue(QStringLiteral("SettingsFolder"));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/Velmora Jukebox/Coin-Op");
    folder = QDir(folder).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder);

    TfrmCoinOpJukebox* window = nullptr;
    TqtDialogService dialogs([&window]() -> QWidget* { return window; });
    SetDialogService(&dialogs);

    const QString service = TjukeboxDBus::ServiceName(commandLine.SwitchValue(QStringLiteral("instance")));
    std::weak_ptr<TcoinOpDBusJukebox> jukebox;
    TcoinOpWindowOptions options;
    options.Controller.SettingsFile = folder + QStringLiteral("settings.ini");
    options.Controller.StateFile = folder + QStringLiteral("coinopstate.dat");
    options.Controller.AutomationClassName = service;
    options.Controller.ObtainJukebox = [service, &jukebox]() -> std::shared_ptr<IcoinOpJukebox> {
        auto made = std::make_shared<TcoinOpDBusJukebox>(QDBusConnection::sessionBus(), service);
        jukebox = made;
        return made;
    };
    int code = 0;
    {
        TfrmCoinOpJukebox controller(std::move(options));
        window = &controller;
        controller.setWindowTitle(QStringLiteral("Velmora Jukebox Credits Controller"));
        controller.RaiseJukeboxWindow = [&jukebox] {
            if (auto j = jukebox.lock()) j->RaiseJukeboxWindow();
        };
        controller.show();
        controller.LoadConfiguration();
        controller.AutoStart();
        code = QApplication::exec();
        window = nullptr;
    }
    SetDialogService(nullptr);
    return code;
}
