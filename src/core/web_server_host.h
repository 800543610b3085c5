// The web server as the main window makes it once the automation host exists: the server with
// the string commander, the party-play gate and password check, the "Jukebox" object for script
// pages, the cover commands, the configured folders of virtualfolders.ini, the library's media
// folders (following the library's folder lists) and the phone remote's built-in folder. It
// keeps the automation bridge's web port current. UI thread; the window owns it, the core, the
// automation host and party play outlive it.
#pragma once

#include "library/scan/cover_art.h"
#include "remote/web_passwords.h"
#include "remote/web_server.h"

#include <QString>

#include <memory>
#include <optional>

class TautomationHost;
class TiniFile;
class TjukeboxCore;
class TjukeboxFolders;
class TpartyPlayMode;

class TwebServerHost : public IwebPasswordCheck {
public:
    TwebServerHost(TjukeboxCore& core, TautomationHost& automation, TpartyPlayMode& party,
                   const TjukeboxFolders& folders);
    ~TwebServerHost() override;

    TjbWebServer& Server() noexcept { return *FServer; }

    // [WebServer]; starts listening when Enabled. A start that fails gives the reason (the
    // server stays off, the saved choice stays).
    std::optional<QString> LoadSettings(const TiniFile& ini);
    void SaveSettings(TiniFile& ini) const { FServer->SaveSettings(ini); }
    // Stops listening and writes virtualfolders.ini anew; failures are logged.
    void Shutdown() noexcept;

    QString PartyPlayPassword() const override;
    TwebPasswordAnswer Check(const QString& stored, const QString& entered, Qt::CaseSensitivity cs,
                             const QString& source, const QString& guarded) override;

    // Where the phone remote is installed: VJ_WEB_DATA_DIR, the share folder beside the program,
    // or the source tree for builds run in place.
    static QString BuiltInRemoteFolder();

private:
    TjukeboxCore& FCore;
    TautomationHost& FAutomation;
    TpartyPlayMode& FParty;
    TcoverArtLookup FCovers;
    std::unique_ptr<TjbWebServer> FServer;
    bool FShutDown = false;
};
