#include "core/ui/frm_custom_kestrune.h"

#include "core/ui/coin_op_hosting.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "platform/dialog_service.h"
#include "players/dshow_player.h"

#include <QGuiApplication>
#include <QWidget>

bool TfrmCustomKestrune::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmCustomKestrune.FormCreate"));
    // The touch-screen kind is what allows internet radio stations; set before the base layers
    // create anything that asks.
    FTouchScreen = true;
    // The touch layout has the volume and track-position controls these options lock.
    PartyPlay().Options().Offer(TpartyPlaySetting::DisableVolumeChanging);
    PartyPlay().Options().Offer(TpartyPlaySetting::DisableTrackSearching);
    return TfrmBaseLocalJukebox::FormCreate();
}

void TfrmCustomKestrune::DoInitialise() {
    QGuiApplication::setApplicationDisplayName(Title());
    TfrmBaseLocalJukebox::DoInitialise();
    QGuiApplication::setApplicationDisplayName(Title());
    InitialiseStep(QStringLiteral("CustomKestrune.DoInitialise"), [] {});
    // Its own step: nothing that failed before can leave the jukebox not ready.
    InitialiseStep(QStringLiteral("CustomKestrune.SetReady"), [this] { SetReady(); });
    // Offered only now, so the saved credit mode applies once start-up is through.
    PartyPlay().Options().Offer(TpartyPlaySetting::EnableCreditMode);
}

QString TfrmCustomKestrune::RequestedPlayerType() const {
    const QString given = CommandLine().SwitchValue(QStringLiteral("PlayerType")).trimmed();
    if (!given.isEmpty()) return given;
    // No first-run question: the only engine of this system is the in-process one.
    if (FirstRun()) return PlayerType::DShow;
    const TiniFile ini(SettingsFileName());
    return ini.ReadString(QStringLiteral("Player"), QStringLiteral("PlayerType"), PlayerType::DShow);
}

void TfrmCustomKestrune::RunCreationStep(TcreationStep step) {
    switch (step) {
        case TcreationStep::CreatePlayer:
            Settings().Other.PlayerType =
                Core().CreatePlayer(RequestedPlayerType(), DialogService(), Title());
            break;
        case TcreationStep::ConfigureVideoPlayer:
            if (QWidget* panel = VideoPanelParent()) {
                if (auto* dshow = dynamic_cast<TdshowPlayer*>(Core().Player()))
                    for (int i = 0; i < dshow->VideoPlayerCount(); ++i)
                        dshow->VideoPlayerAt(i).SetParent(panel);
            }
            break;
        default:
            TfrmBaseLocalJukebox::RunCreationStep(step);
            break;
    }
}

TfrmCustomKestrune::~TfrmCustomKestrune() = default;

void TfrmCustomKestrune::AfterPostInitialise() {
    TfrmBaseLocalJukebox::AfterPostInitialise();
    if (Closing()) return;
    if (!FCoinOp) FCoinOp = std::make_unique<TcoinOpHosting>(*this);
    FCoinOp->Create();
    if (!FirstRun() || Closing()) return;
    DialogService().MessageBox(
        QStringLiteral("This is the first time you have run ") + Title() +
            QStringLiteral(", you must configure your media folders before you can use ") + Title() +
            QStringLiteral("."),
        QStringLiteral("First Run Configuration"), TdialogIcon::Warning, TdialogButtons::Ok);
    if (!Closing()) ScanFolders();
}

void TfrmCustomKestrune::FormClose() {
    // The controller hands over what is due and lets go of the jukebox while the automation
    // objects it calls still exist; the base layers release them.
    if (FCoinOp) FCoinOp->Close();
    TfrmBaseLocalJukebox::FormClose();
}

void TfrmCustomKestrune::FormDestroy() {
    FCoinOp.reset();  // writes the controller's settings
    TfrmBaseLocalJukebox::FormDestroy();
}

void TfrmCustomKestrune::ScanFolders() {
    if (!Core().HasJukeboxList() || Core().JukeboxList().AudioFolders.isEmpty()) return;
    TrescanRequest request;
    request.Kind = TrescanKind::RunScan;
    request.Stoppable = true;
    Rescan(request);
    // What the scan found plays at once when nothing does yet.
    if (Settings().Prefs.AutoPlay && Core().Player()) Core().PlayIfIdle();
}

void TfrmCustomKestrune::ReadSettings(const TiniFile& ini) {
    TfrmBaseLocalJukebox::ReadSettings(ini);
    Settings().Read(ini, TsettingsLayer::Touch, false);
}

void TfrmCustomKestrune::ReadLateSettings(const TiniFile& ini) {
    TfrmBaseLocalJukebox::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Touch, true);
    if (!PartyPlayOn()) ApplyTouchButtonSettings(this, ButtonSettings());
}

TtouchButtonSettings TfrmCustomKestrune::ButtonSettings() {
    const auto& v = Settings().View;
    return {v.ShowExitButton,     v.ShowMenuButton, v.ShowMinimizeButton,
            v.ShowMaximizeButton, v.ShowHelpButton, Settings().Other.QueueControlsVisible};
}

void TfrmCustomKestrune::ApplyPartyPlay() {
    TfrmBaseLocalJukebox::ApplyPartyPlay();
    ApplyTouchPartyPlay(this, PartyPlay().Options(), PartyPlayOn(), PartyPlaySwitching(), FTouchRemembered,
                        ButtonSettings());
}

void TfrmCustomKestrune::WriteSettings(TiniFile& ini) {
    TfrmBaseLocalJukebox::WriteSettings(ini);
    GuardedWrite(QStringLiteral("the touch screen"), [&] { Settings().Write(ini, TsettingsLayer::Touch); });
}
