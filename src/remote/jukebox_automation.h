// The jukebox automation object ("Jukebox"): the one object outside clients and script pages use,
// over the automation bridge. Always made, with or without a session bus, so the web server never
// depends on the bus. It turns the bridge's notifications into Qt signals, at most one of each per
// event-loop turn however many changes the turn made. Owned by the main window; UI thread only.
#pragma once

#include "library/records/audio_tag.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <vector>

class TireVezirivInterfaceClass;

class TjukeboxAutomation : public QObject {
    Q_OBJECT
public:
    // The bridge must outlive this object.
    explicit TjukeboxAutomation(TireVezirivInterfaceClass& bridge, QObject* parent = nullptr);
    ~TjukeboxAutomation() override;

    TireVezirivInterfaceClass& Bridge() const noexcept { return FBridge; }

    // A track as clients see it: Filename, Artist, Title, Album, Genre, Year, TrackNo, Duration
    // (seconds); an empty map for none.
    static QVariantMap TrackMap(const TaudioTag* track);
    static QList<QVariantMap> TrackMaps(const std::vector<TaudioTagPtr>& tracks);
    // "Stopped", "Playing", "Paused" or "Unknown".
    static QString StateName(int state);

signals:
    void TrackChanged();
    void QueueChanged();
    // Ready, play state, volume, party play, credit mode, credits or the gates changed.
    void StateChanged();
    // The position jumped; the last position of the turn, in milliseconds.
    void Seeked(qint64 position);

private:
    enum Tpending : unsigned { pTrack = 1, pQueue = 2, pState = 4, pSeek = 8 };
    void Mark(unsigned what);
    void Deliver();

    TireVezirivInterfaceClass& FBridge;
    unsigned FPending = 0;
    std::int64_t FSeekPosition = 0;
};
