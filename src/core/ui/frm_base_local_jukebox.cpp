#include "core/ui/frm_base_local_jukebox.h"

#include "common/errors.h"

#include <QDir>

bool TfrmBaseLocalJukebox::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmBaseLocalJukebox.FormCreate"));
    const bool ok = TfrmBaseJukebox::FormCreate();
    resize(0, 0);
    return ok;
}

void TfrmBaseLocalJukebox::MakeFolders() {
    TfrmBaseJukebox::MakeFolders();
    const QString tagPlugins = Folders().TagPluginsFolder();
    if (!QDir().mkpath(tagPlugins))
        throw EvjError(QStringLiteral("These folders could not be created: %1").arg(tagPlugins));
}

void TfrmBaseLocalJukebox::DescribeWindow(TsettingsContext& context) const {
    TfrmBaseJukebox::DescribeWindow(context);
    // The local jukebox list is always made with video support, so the video node of the
    // jukebox list is the owner's to switch.
    context.VideoSupport = true;
}

void TfrmBaseLocalJukebox::ReadSettings(const TiniFile& ini) {
    TfrmBaseJukebox::ReadSettings(ini);
    Settings().Read(ini, TsettingsLayer::Local, false);
    Folders().SetTagPluginsOverride(Settings().Other.TagReadersPath);
}

void TfrmBaseLocalJukebox::ReadLateSettings(const TiniFile& ini) {
    TfrmBaseJukebox::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Local, true);
}

void TfrmBaseLocalJukebox::WriteSettings(TiniFile& ini) {
    TfrmBaseJukebox::WriteSettings(ini);
    Settings().Write(ini, TsettingsLayer::Local);
}
