#include "core/ui/frm_main.h"

#include "core/ui/frm_vj_about.h"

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
    auto* title = new QLabel(Title(), central);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 3);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), central);
    exitButton->setToolTip(QStringLiteral("Exit ") + Title());
    exitButton->setMinimumHeight(60);
    layout->addWidget(exitButton);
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
    Settings().Write(ini, TsettingsLayer::Main);
}
