// The desktop media-player interface (MPRIS2) of the jukebox: /org/mpris/MediaPlayer2 with
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player. Its calls are guests' commands run
// without override, so what the Can* properties say follows party play's gates and a kiosk's
// media keys cannot pass them. Owned by TjukeboxDBus; UI thread only.
#pragma once

#include "library/records/audio_tag.h"
#include "remote/dbus_object.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class TjukeboxAutomation;

class TmprisPlayer {
public:
    static inline const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

    // cacheFolder receives the embedded covers handed out as files; empty: none are handed out.
    TmprisPlayer(TjukeboxAutomation& jukebox, TdbusSenderCheck& check, QString cacheFolder);
    ~TmprisPlayer();

    TdbusObject& Object() noexcept { return *FObject; }
    // Takes the new current track's metadata (and its cover) once per change.
    void TrackChanged();
    const QVariantMap& Metadata() const noexcept { return FMetadata; }

    // The track id clients see: an object path made from the file name.
    static QString TrackId(const TaudioTag* track);

private:
    QVariantMap MakeMetadata();
    QString ArtUrl(const TaudioTag& track);
    void Run(TdbusCall& call, const QString& command, int value = 0);

    TjukeboxAutomation& FJukebox;
    QString FCacheFolder;
    QVariantMap FMetadata;
    std::unique_ptr<TdbusObject> FObject;
};
