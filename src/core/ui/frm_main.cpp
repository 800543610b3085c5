#include "core/ui/frm_main.h"

#include "common/error_log.h"
#include "core/ui/frm_party_play.h"
#include "core/ui/frm_vj_about.h"
#include "core/ui/party_play_window_hooks.h"
#include "core/ui/touch_layout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMain::TfrmMain(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent)
    : TfrmCustomKestrune(commandLine, std::move(folders), parent), FAbout(std::make_unique<TfrmVJAbout>()) {
    setObjectName(MainWindowName());
    setWindowTitle(Title());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    FLayout = new TtouchLayout(central);
    layout->addWidget(FLayout, 1);
    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), central);
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    exitButton->setToolTip(QStringLiteral("Exit ") + Title());
    exitButton->setMinimumHeight(48);
    // The way into and out of party play on a touch screen (the password guards leaving).
    auto* partyButton = new QPushButton(QStringLiteral("Party Play"), central);
    partyButton->setObjectName(QStringLiteral("PartyPlayButton"));
    partyButton->setMinimumHeight(48);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(partyButton);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    setCentralWidget(central);
    // The owner's sizes win over what the controls would like: a kiosk rectangle may be small.
    setMinimumSize(100, 100);

    auto* actnFileExit = new QAction(QStringLiteral("E&xit"), this);
    actnFileExit->setObjectName(QStringLiteral("actnFileExit"));
    actnFileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(actnFileExit);
    connect(actnFileExit, &QAction::triggered, this, &TfrmBaseJukebox::RequestExit);
    connect(exitButton, &QPushButton::clicked, actnFileExit, &QAction::trigger);
    connect(partyButton, &QPushButton::clicked,
            FindWindowAction(this, QStringLiteral("actnPartyPlayEnabled")), &QAction::trigger);
}

TfrmMain::~TfrmMain() { TfrmMain::FormDestroy(); }

bool TfrmMain::FormCreate() { return TfrmCustomKestrune::FormCreate(); }

void TfrmMain::FormDestroy() {
    if (FAbout) FAbout->hide();
    if (FLayout) FLayout->Detach();
    if (Core().HasSequencer()) Core().Sequencer().Listeners().Unsubscribe(NamedEvents::TimeChanged, this);
    TfrmCustomKestrune::FormDestroy();
}

void TfrmMain::ReadSettings(const TiniFile& ini) {
    TfrmCustomKestrune::ReadSettings(ini);
    Settings().Read(ini, TsettingsLayer::Main, false);
}

void TfrmMain::ReadLateSettings(const TiniFile& ini) {
    TfrmCustomKestrune::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Main, true);
}

void TfrmMain::WriteSettings(TiniFile& ini) {
    TfrmCustomKestrune::WriteSettings(ini);
    GuardedWrite(QStringLiteral("the main window"), [&] { Settings().Write(ini, TsettingsLayer::Main); });
}

void TfrmMain::RunCreationStep(TcreationStep step) {
    TfrmCustomKestrune::RunCreationStep(step);
    if (step != TcreationStep::ConnectJukeboxEvents) return;
    FLayout->Attach(&Core());
    Core().Sequencer().Listeners().Subscribe(NamedEvents::TimeChanged, this,
                                             [this](TObject*) { FLayout->RefreshState(); });
    Core().JukeboxEvents().OnQueueChange = [this](TObject*) {
        FLayout->RefreshQueue();
        PartyPlayQueueChanged();
    };
}

void TfrmMain::RunInitialiseStep(TinitialiseStep step) {
    TfrmCustomKestrune::RunInitialiseStep(step);
    if (step != TinitialiseStep::GlobalPrefsChange || !Core().HasJukeboxList()) return;
    FLayout->RebuildTree(static_cast<quint32>(Settings().View.JukeboxList));
    FLayout->RefreshQueue();
    FLayout->RefreshNowPlaying();
    FLayout->RefreshState();
}

QWidget* TfrmMain::VideoPanelParent() const { return FLayout ? FLayout->CoverPanel() : nullptr; }

void TfrmMain::CurrentTrackChanged() {
    if (FLayout) FLayout->RefreshNowPlaying();
}

void TfrmMain::PlayerStateChanged() {
    if (FLayout) FLayout->RefreshState();
}

void TfrmMain::JukeboxListBitsChanged() {
    if (FLayout && Core().HasJukeboxList())
        FLayout->RebuildTree(static_cast<quint32>(Settings().View.JukeboxList));
}

void TfrmMain::ApplyPartyPlay() {
    TfrmCustomKestrune::ApplyPartyPlay();
    const bool on = PartyPlayOn();
    const TpartyPlayOptions& o = PartyPlay().Options();
    using S = TpartyPlaySetting;
    SetWidgetShown(this, QStringLiteral("VolumeBar"), !(on && o.Get(S::DisableVolumeChanging)));
    SetWidgetShown(this, QStringLiteral("PlayPause"), !(on && o.Get(S::HidePlayControls)));
    SetWidgetShown(this, QStringLiteral("NextTrack"), !(on && o.Get(S::DisableNextControl)));
    SetWidgetShown(this, QStringLiteral("ExitButton"), !(on && o.Get(S::DisabledApplicationClose)));
    SetWidgetShown(this, QStringLiteral("PartyPlayButton"), !(on && o.Get(S::HideMenuButton)));
}

void TfrmMain::ShowPartyPlayOptions() {
    TfrmPartyPlay2 options(PartyPlay().Options(), this);
    options.exec();
}
