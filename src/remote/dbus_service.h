// The jukebox on the session bus: service "org.velmora.Jukebox" (".instance<value>" added for
// another instance) with /VJCOM, /Jukebox and /Jukebox/Credits, and the media-player service
// "org.mpris.MediaPlayer2.velmora" with the same suffix. Callers of our user are the owner;
// another user's calls are refused. Without a session bus, or when a name is taken, one line is
// logged and the jukebox runs on without it. Owned by the main window; UI thread only.
#pragma once

#include "remote/dbus_object.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class TjukeboxAutomation;
class TmprisPlayer;

struct TjukeboxDBusOptions {
    // The instance value of a second jukebox; empty for the first.
    QString Instance;
    // Where embedded covers are cached for the media-player interface; empty: the user's cache
    // folder ($XDG_CACHE_HOME/velmora-jukebox).
    QString CacheFolder;
    // Tells a sender's user id; empty: asked of the bus daemon.
    TdbusSenderCheck::TuidLookup UidLookup;
};

class TjukeboxDBus : public QObject {
    Q_OBJECT
public:
    static inline const QString VJCOMPath = QStringLiteral("/VJCOM");
    static inline const QString JukeboxPath = QStringLiteral("/Jukebox");
    static inline const QString CreditsPath = QStringLiteral("/Jukebox/Credits");
    static inline const QString VJCOMInterface = QStringLiteral("org.velmora.Jukebox.VJCOM");
    static inline const QString JukeboxInterface = QStringLiteral("org.velmora.Jukebox");
    static inline const QString CreditsInterface = QStringLiteral("org.velmora.Jukebox.Credits");

    static QString ServiceName(const QString& instance);
    static QString MprisServiceName(const QString& instance);

    // The jukebox object must outlive this one.
    TjukeboxDBus(TjukeboxAutomation& jukebox, const QDBusConnection& bus, TjukeboxDBusOptions options = {});
    ~TjukeboxDBus() override;

    // Whether the jukebox's name, and the media-player name, are ours on the bus.
    bool Registered() const noexcept { return FRegistered; }
    bool MprisRegistered() const noexcept { return FMprisRegistered; }

private:
    void Start();
    std::vector<TdbusInterface> JukeboxInterfaces();
    void AnnounceChanges();

    TjukeboxAutomation& FJukebox;
    QDBusConnection FBus;
    TjukeboxDBusOptions FOptions;
    TdbusSenderCheck FCheck;
    std::unique_ptr<TdbusObject> FVJCOM;
    std::unique_ptr<TdbusObject> FJukeboxObject;
    std::unique_ptr<TdbusObject> FCredits;
    std::unique_ptr<TmprisPlayer> FMpris;
    bool FRegistered = false;
    bool FMprisRegistered = false;
};
