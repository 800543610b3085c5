/*
 * Builds and wires the web server once, in the constructor: the gate, the password check handed to
 * party play, the script object and folders, the configured and built-in folders, and cover
 * commands whose track sources read the core. The server's OnChange keeps the automation bridge's
 * web port in step. Shutdown unhooks that callback, stops the server, sets the port to 0 and saves
 * the configured folders; it runs at most once, and the destructor calls it too. LoadSettings
 * turns an exception from the server into the returned message.
 */
#include "core/web_server_host.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "common/paths.h"
#include "core/automation_host.h"
#include "core/jukebox_core.h"
#include "core/jukebox_folders.h"
#include "core/party_play_mode.h"
#include "remote/cover_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <exception>

#ifndef VJ_SOURCE_WEB_DIR
// An empty default makes that candidate in BuiltInRemoteFolder one that is skipped.
#define VJ_SOURCE_WEB_DIR ""
#endif

TwebServerHost::TwebServerHost(TjukeboxCore& core, TautomationHost& automation, TpartyPlayMode& party,
                               const TjukeboxFolders& folders)
    : FCore(core),
      FAutomation(automation),
      FParty(party),
      FServer(std::make_unique<TjbWebServer>(automation.Commander())) {
    FServer->SetGate(&automation.Gate());
    // The port where clients reach the server: the listening one, else the one the owner set.
    FServer->OnChange = [this](TObject*) { FAutomation.Bridge().SetWebPort(FServer->GetPort()); };
    // Set once now as well, so the bridge has a port before the server reports any change.
    FAutomation.Bridge().SetWebPort(FServer->GetPort());
    FServer->SetMediaFolderSource([this](QStringList& audio, QStringList& video) {
        // Without a library the server's lists are left as they came.
        if (!FCore.HasJukeboxList()) return;
        audio = FCore.JukeboxList().AudioFolders;
        video = FCore.JukeboxList().VideoFolders;
    });
    FServer->SetPasswordCheck(this);
    FServer->SetAutomationObject(&automation.Jukebox());
    FServer->SetScriptsFolder(folders.ScriptsFolder());
    FServer->LoadConfiguredFolders(
        Paths::IncludeTrailingSlash(folders.SettingsFolder()) + QStringLiteral("virtualfolders.ini"),
        folders.WebFolder());
    const QString remote = BuiltInRemoteFolder();
    if (!remote.isEmpty()) FServer->SetBuiltInFolder(QStringLiteral("remote"), remote);

    TcoverTrackSource source;
    source.CurrentTrack = [this] { return FCore.CurrentTrack(); };
    source.LibraryTrack = [this](const QString& fileName) {
        TaudioTagPtr track;
        // Without a library, or when the lookup sets nothing, an empty pointer is returned.
        if (FCore.HasJukeboxList()) FCore.JukeboxList().FindTrack(fileName, track);
        return track;
    };
    source.NoCoverPicture = [] { return QImage(); };
    CoverCommands::Register(FServer->HTMLCommander(), FCovers, source);
}

TwebServerHost::~TwebServerHost() { Shutdown(); }

std::optional<QString> TwebServerHost::LoadSettings(const TiniFile& ini) {
    try {
        FServer->LoadSettings(ini);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

void TwebServerHost::Shutdown() noexcept {
    // Calling it first and again from the destructor does the work only once.
    if (FShutDown) return;
    FShutDown = true;
    // The callback is unhooked before stopping, so Stop cannot push a port through it; the port is
    // then set to 0 directly.
    FServer->OnChange = nullptr;
    FServer->Stop();
    FAutomation.Bridge().SetWebPort(0);
    try {
        FServer->SaveConfiguredFolders();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Saving virtualfolders.ini"));
    }
}

QString TwebServerHost::PartyPlayPassword() const { return FParty.Options().StoredPassword(); }

TwebPasswordAnswer TwebServerHost::Check(const QString& stored, const QString& entered,
                                         Qt::CaseSensitivity cs, const QString& source,
                                         const QString& guarded) {
    const TpasswordAnswer a = FParty.Passwords().Check(stored, entered, cs, source, guarded);
    // Only a throttled answer carries a retry delay; any verdict other than accepted or throttled
    // becomes Wrong.
    switch (a.Verdict) {
        case TpasswordVerdict::Accepted:
            return {TwebPasswordAnswer::Accepted, 0};
        case TpasswordVerdict::Throttled:
            return {TwebPasswordAnswer::Throttled, a.RetryAfterMs};
        default:
            return {TwebPasswordAnswer::Wrong, 0};
    }
}

QString TwebServerHost::BuiltInRemoteFolder() {
    QStringList candidates;
    const QString env = qEnvironmentVariable("VJ_WEB_DATA_DIR");
    if (!env.isEmpty()) candidates << env;
    // The program's folder needs an application object, so that candidate is left out without one.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() +
                          QStringLiteral("/../share/velmora-jukebox/web");
    candidates << QStringLiteral(VJ_SOURCE_WEB_DIR);
    // The first candidate with a "remote" subfolder wins, in the order the environment variable,
    // the share folder, the source tree.
    for (const QString& dir : candidates) {
        if (dir.isEmpty()) continue;
        const QString remote = QDir::cleanPath(dir + QStringLiteral("/remote"));
        if (QFileInfo(remote).isDir()) return Paths::IncludeTrailingSlash(remote);
    }
    return {};
}
