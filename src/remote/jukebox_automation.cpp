/*
 * Collects the bridge's change notifications into a bit set and emits the matching Qt signals from
 * a queued Deliver on a later event-loop turn. Each bridge handler calls Mark. The first Mark
 * schedules Deliver and later ones only add bits, so ten queue changes before delivery give one
 * QueueChanged. The static helpers turn tracks and play states into the values clients read.
 */
#include "remote/jukebox_automation.h"

#include "remote/automation_interface.h"

#include <QMetaObject>

TjukeboxAutomation::TjukeboxAutomation(TireVezirivInterfaceClass& bridge, QObject* parent)
    : QObject(parent), FBridge(bridge) {
    FBridge.OnTrackChange.Add(this, [this] { Mark(pTrack); });
    FBridge.OnQueueChange.Add(this, [this] { Mark(pQueue); });
    FBridge.OnStateChange.Add(this, [this] { Mark(pState); });
    // Each seek overwrites the stored position, so a turn with several seeks reports only the last
    // one.
    FBridge.OnSeeked.Add(this, [this](std::int64_t position) {
        FSeekPosition = position;
        Mark(pSeek);
    });
}

// Handlers are removed by owner, so the bridge cannot call a lambda holding this pointer after
// destruction.
TjukeboxAutomation::~TjukeboxAutomation() {
    FBridge.OnTrackChange.RemoveObject(this);
    FBridge.OnQueueChange.RemoveObject(this);
    FBridge.OnStateChange.RemoveObject(this);
    FBridge.OnSeeked.RemoveObject(this);
}

void TjukeboxAutomation::Mark(unsigned what) {
    const bool scheduled = FPending != 0;
    FPending |= what;
    // Queued to this object: a delivery still pending when it is destroyed is dropped with it.
    if (!scheduled) QMetaObject::invokeMethod(this, &TjukeboxAutomation::Deliver, Qt::QueuedConnection);
}

void TjukeboxAutomation::Deliver() {
    const unsigned pending = FPending;
    // Cleared before emitting: a listener that causes another change schedules a fresh delivery
    // instead of having its bit wiped.
    FPending = 0;
    // A track change usually comes with a queue change and a new state: listeners see the track
    // first, so what they read for the others already belongs to it.
    if (pending & pTrack) emit TrackChanged();
    if (pending & pQueue) emit QueueChanged();
    if (pending & pState) emit StateChanged();
    if (pending & pSeek) emit Seeked(FSeekPosition);
}

QVariantMap TjukeboxAutomation::TrackMap(const TaudioTag* track) {
    if (!track) return {};
    return {
        {QStringLiteral("Filename"), track->Filename()},
        {QStringLiteral("Artist"), track->Artist()},
        {QStringLiteral("Title"), track->Title()},
        {QStringLiteral("Album"), track->Album()},
        {QStringLiteral("Genre"), track->GenreString()},
        {QStringLiteral("Year"), track->Year()},
        {QStringLiteral("TrackNo"), static_cast<uint>(track->TrackNo())},
        {QStringLiteral("Duration"), static_cast<int>(track->Duration())},
    };
}

// A null entry yields an empty map, so the list keeps one map per track, in order.
QList<QVariantMap> TjukeboxAutomation::TrackMaps(const std::vector<TaudioTagPtr>& tracks) {
    QList<QVariantMap> maps;
    maps.reserve(static_cast<qsizetype>(tracks.size()));
    for (const TaudioTagPtr& track : tracks) maps << TrackMap(track.get());
    return maps;
}

QString TjukeboxAutomation::StateName(int state) {
    switch (state) {
        case psStopped:
            return QStringLiteral("Stopped");
        case psPlaying:
            return QStringLiteral("Playing");
        case psPaused:
            return QStringLiteral("Paused");
        default:
            return QStringLiteral("Unknown");
    }
}
