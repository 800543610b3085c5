#include "core/ui/frm_custom_kestrune.h"

#include <QGuiApplication>

bool TfrmCustomKestrune::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmCustomKestrune.FormCreate"));
    // The touch-screen kind is what allows internet radio stations; set before the base layers
    // create anything that asks.
    FTouchScreen = true;
    return TfrmBaseLocalJukebox::FormCreate();
}

void TfrmCustomKestrune::DoInitialise() {
    QGuiApplication::setApplicationDisplayName(Title());
    TfrmBaseLocalJukebox::DoInitialise();
    QGuiApplication::setApplicationDisplayName(Title());
    InitialiseStep(QStringLiteral("CustomKestrune.DoInitialise"), [this] { SetReady(); });
}

void TfrmCustomKestrune::ReadSettings(const TiniFile& ini) {
    TfrmBaseLocalJukebox::ReadSettings(ini);
    Settings().Read(ini, TsettingsLayer::Touch, false);
}

void TfrmCustomKestrune::ReadLateSettings(const TiniFile& ini) {
    TfrmBaseLocalJukebox::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Touch, true);
}

void TfrmCustomKestrune::WriteSettings(TiniFile& ini) {
    TfrmBaseLocalJukebox::WriteSettings(ini);
    Settings().Write(ini, TsettingsLayer::Touch);
}
