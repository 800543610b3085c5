#include "core/ui/frm_base_local_jukebox.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "platform/dialog_service.h"

#include <QDir>

bool TfrmBaseLocalJukebox::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmBaseLocalJukebox.FormCreate"));
    const bool ok = TfrmBaseJukebox::FormCreate();
    resize(0, 0);
    return ok;
}

void TfrmBaseLocalJukebox::RunCreationStep(TcreationStep step) {
    switch (step) {
        case TcreationStep::CreateJukebox:
            Core().CreateJukebox(CommandLine().SwitchValue(QStringLiteral("class")));
            // Decoding the library and statistics is the longest part of the start: it begins
            // now, on workers, while the rest of the window is made.
            Core().PrefetchLibrary(Folders().DataFolder(), Folders().DBFiltersFolder());
            break;
        case TcreationStep::ConfigureTaggerSupportLevel:
            ConfigureTagReaders();
            break;
        default:
            TfrmBaseJukebox::RunCreationStep(step);
            break;
    }
}

void TfrmBaseLocalJukebox::ConfigureTagReaders() {
    // The owner's folder when the settings name one, else the root's "TagPlugins" when it holds a
    // reader, else the readers that came with the program.
    Core().ConfigureTagReaders(Settings().Other.TagReadersPath, Folders().RootFolder());
}

void TfrmBaseLocalJukebox::Rescan(const TrescanRequest& request) {
    if (!Core().HasJukeboxList()) return;
    setEnabled(false);
    ProgressJobStart(QStringLiteral("Scanning Media Folders"));
    try {
        const TscanRunResult result = Core().ScanAudioFolders();
        for (const QString& folder : result.Unreachable)
            qWarning("Media scan: %s cannot be read; its tracks were kept", qUtf8Printable(folder));
    } catch (const std::exception& e) {
        LogCaughtError(QStringLiteral("The media scan"));
        DialogService().MessageBox(QStringLiteral("The media scan failed:\n\n") + QString::fromUtf8(e.what()),
                                   Title() + QStringLiteral(" Media Scan"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
    }
    ProgressJobEnd();
    setEnabled(true);
    Q_UNUSED(request);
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
    // The owner's tag-reader folder is known only now.
    if (Core().Player()) {
        try {
            ConfigureTagReaders();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Setting up the tag readers from the settings"));
        }
    }
}

void TfrmBaseLocalJukebox::PostInitialise() {
    TfrmBaseJukebox::PostInitialise();
    if (Closing() || !Settings().Other.RunScanAtStartup) return;
    TrescanRequest request;
    request.Kind = TrescanKind::RunScanAtStartup;
    Rescan(request);
    // Once: the key is reset after the scan it asked for.
    Settings().Other.RunScanAtStartup = false;
    try {
        TiniFile ini(SettingsFileName());
        if (SettingsUnreadable() || ini.ReadFailed()) return;
        ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("RunScanAtStartup"), false);
        ini.UpdateFile();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Resetting RunScanAtStartup"));
    }
}

void TfrmBaseLocalJukebox::ReadLateSettings(const TiniFile& ini) {
    TfrmBaseJukebox::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Local, true);
}

void TfrmBaseLocalJukebox::WriteSettings(TiniFile& ini) {
    TfrmBaseJukebox::WriteSettings(ini);
    GuardedWrite(QStringLiteral("the local jukebox"), [&] { Settings().Write(ini, TsettingsLayer::Local); });
}
