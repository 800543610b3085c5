/*
 * Hosts the coin-op controller inside the jukebox window. The constructor adds a hidden "Configure
 * Coin Acceptor" action to the window. Create builds the controller in one guarded step; only if
 * that succeeds does a second step load its configuration and auto-start it, and then the action
 * is shown. Configure and Close do nothing until a controller exists. The controller reaches the
 * jukebox through ObtainJukebox, which wraps the window's automation bridge and party-play credit
 * counter.
 */
#include "core/ui/coin_op_hosting.h"

#include "coinop/ui/frm_coin_op_jukebox.h"
#include "core/coin_op_host_jukebox.h"
#include "core/ui/frm_base_jukebox.h"

#include <QAction>

TcoinOpHosting::TcoinOpHosting(TfrmBaseJukebox& window) : FWindow(window) {
    FConfigure = new QAction(QStringLiteral("Configure Coin Acceptor"), &window);
    // The "actn" prefix and the window as parent put this action among MainActions, so its
    // shortcut is read from and written to the [Shortcuts] section.
    FConfigure->setObjectName(QStringLiteral("actnConfigureCoinAcceptor"));
    FConfigure->setVisible(false);
    window.addAction(FConfigure);
    QObject::connect(FConfigure, &QAction::triggered, &window, [this] { Configure(); });
}

TcoinOpHosting::~TcoinOpHosting() = default;

void TcoinOpHosting::Create() {
    FConfigure->setVisible(false);
    TfrmBaseJukebox::CreationStep(QStringLiteral("Error Creating Coin Op Windows"), [this] {
        TcoinOpWindowOptions options;
        const QString folder = FWindow.Folders().SettingsFolder();
        options.Controller.SettingsFile = folder + QStringLiteral("coinopsettings.ini");
        options.Controller.StateFile = folder + QStringLiteral("coinopstate.dat");
        options.Controller.Hosted = true;
        // Called by the controller: it returns null while the window has no automation, and each
        // call makes a new host jukebox.
        options.Controller.ObtainJukebox = [this]() -> std::shared_ptr<IcoinOpJukebox> {
            if (!FWindow.Automation()) return nullptr;
            return std::make_shared<TcoinOpHostJukebox>(FWindow.Automation()->Bridge(),
                                                        FWindow.PartyPlay().State().CreditCounter());
        };
        FController = std::make_unique<TfrmCoinOpJukebox>(std::move(options));
        FController->setWindowTitle(FWindow.Title() + QStringLiteral(" Credits Controller"));
        if (FWindow.windowFlags() & Qt::WindowStaysOnTopHint)
            FController->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    });
    // A failed first step leaves FController null, so configuration, auto-start and showing the
    // action are all skipped.
    if (!FController) return;
    TfrmBaseJukebox::CreationStep(QStringLiteral("Error Configuring Coin Op"), [this] {
        FController->LoadConfiguration();
        FController->AutoStart();
    });
    // Without a notification area the menu item is the owner's only way to the controller, so it
    // is offered whenever the controller exists.
    FConfigure->setVisible(true);
}

void TcoinOpHosting::Configure() {
    if (!FController) return;
    // The password is asked only when the controller is hidden and party play is on; a wrong or
    // cancelled password leaves the controller as it was.
    if (!FController->isVisible() && FWindow.PartyPlayOn() &&
        !FWindow.CheckPassword(
            FWindow.PartyPlay().Options().StoredPassword(),
            QStringLiteral("Enter the Party Play password to configure the Coin Acceptor..."),
            QStringLiteral("the coin-op controller")))
        return;
    FController->ShowJukeboxController();
}

void TcoinOpHosting::Close() {
    if (!FController) return;
    FController->CloseInterfaces();
    FController->hide();
}
