#include "core/ui/frm_main.h"

#include "common/error_log.h"
#include "core/ui/frm_vj_about.h"
#include "core/ui/touch_layout.h"

#include <QAction>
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
    layout->addWidget(exitButton, 0, Qt::AlignRight);
    setCentralWidget(central);
    // The owner's sizes win over what the controls would like: a kiosk rectangle may be small.
    setMinimumSize(100, 100);

    auto* actnFileExit = new QAction(QStringLiteral("E&xit"), this);
    actnFileExit->setObjectName(QStringLiteral("actnFileExit"));
    actnFileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(actnFileExit);
    connect(actnFileExit, &QAction::triggered, this, &TfrmBaseJukebox::RequestExit);
    connect(exitButton, &QPushButton::clicked, actnFileExit, &QAction::trigger);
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
    Core().JukeboxEvents().OnQueueChange = [this](TObject*) { FLayout->RefreshQueue(); };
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
