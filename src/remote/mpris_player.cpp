/*
 * Presents the jukebox to the desktop media-player protocol (MPRIS) as one D-Bus object carrying
 * the root and player interfaces. Method calls become string commands run through the bridge's
 * string commander with an Mpris caller, so the jukebox's own permission checks apply, and the
 * Can* properties ask those same checks. Positions go from the jukebox's milliseconds to the
 * protocol's microseconds and back. Metadata is built once and kept until TrackChanged rebuilds
 * it; cover art is the track's cover file or an embedded cover cached as PNG.
 */
#include "remote/mpris_player.h"

#include "common/error_log.h"
#include "common/save_file.h"
#include "remote/automation_interface.h"
#include "remote/jukebox_automation.h"
#include "remote/string_commander.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kUsPerMs = 1000;

bool Allowed(const TireVezirivInterfaceClass& bridge, const char* command) {
    return bridge.MayRun(QString::fromLatin1(command), TcommandCaller::Mpris());
}

// TRACKPOSSET takes an int, so the value is clamped into 0..INT_MAX; a target of 3,000,000,000 ms
// becomes 2,147,483,647.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// The id depends only on the MD5 of the filename, so the same file always gets the same id, and
// SetPosition can tell whether an id still names the playing track.
QString TmprisPlayer::TrackId(const TaudioTag* track) {
    if (!track) return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    const QByteArray key =
        QCryptographicHash::hash(track->Filename().toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("/org/velmora/Jukebox/Track/t") + QString::fromLatin1(key);
}

TmprisPlayer::TmprisPlayer(TjukeboxAutomation& jukebox, TdbusSenderCheck& check, QString cacheFolder)
    : FJukebox(jukebox), FCacheFolder(std::move(cacheFolder)) {
    TireVezirivInterfaceClass& bridge = FJukebox.Bridge();
    FMetadata = MakeMetadata();
    // Makes a getter that returns a copy of a fixed value on every read.
    const auto constant = [](QVariant value) { return [value] { return value; }; };

    TdbusInterface root{RootInterface, {}, {}, {}};
    root.Methods = {
        {QStringLiteral("Raise"),
         {},
         {},
         [&bridge](TdbusCall& call) {
             bridge.RaiseWindow();
             call.Reply();
         }},
        // The jukebox is not closed from outside.
        {QStringLiteral("Quit"), {}, {}, [](TdbusCall& call) { call.Reply(); }},
    };
    root.Properties = {
        {QStringLiteral("CanQuit"), QStringLiteral("b"), constant(false)},
        {QStringLiteral("CanRaise"), QStringLiteral("b"), constant(true)},
        {QStringLiteral("HasTrackList"), QStringLiteral("b"), constant(false)},
        {QStringLiteral("Identity"), QStringLiteral("s"), constant(QStringLiteral("Velmora Jukebox"))},
        {QStringLiteral("DesktopEntry"), QStringLiteral("s"), constant(QStringLiteral("velmora-jukebox"))},
        {QStringLiteral("SupportedUriSchemes"), QStringLiteral("as"), constant(QStringList())},
        {QStringLiteral("SupportedMimeTypes"), QStringLiteral("as"), constant(QStringList())},
    };

    TdbusInterface player{PlayerInterface, {}, {}, {}};
    player.Methods = {
        {QStringLiteral("Next"), {}, {}, [this](TdbusCall& call) { Run(call, QStringLiteral("TRACKNEXT")); }},
        // There is no going back in a jukebox: the call does nothing.
        {QStringLiteral("Previous"), {}, {}, [](TdbusCall& call) { call.Reply(); }},
        {QStringLiteral("Pause"),
         {},
         {},
         [this, &bridge](TdbusCall& call) {
             // Pause while not playing is answered at once, without running a command.
             if (bridge.State() != psPlaying) return call.Reply();
             Run(call, QStringLiteral("TRACKPAUSE"));
         }},
        {QStringLiteral("PlayPause"),
         {},
         {},
         [this, &bridge](TdbusCall& call) {
             // Chooses by the state at call time: anything but Playing, Paused and Stopped alike,
             // sends TRACKPLAY.
             Run(call,
                 bridge.State() == psPlaying ? QStringLiteral("TRACKPAUSE") : QStringLiteral("TRACKPLAY"));
         }},
        {QStringLiteral("Stop"), {}, {}, [this](TdbusCall& call) { Run(call, QStringLiteral("TRACKSTOP")); }},
        {QStringLiteral("Play"),
         {},
         {},
         [this, &bridge](TdbusCall& call) {
             // Play while already playing is answered without running TRACKPLAY.
             if (bridge.State() == psPlaying) return call.Reply();
             Run(call, QStringLiteral("TRACKPLAY"));
         }},
        {QStringLiteral("Seek"),
         {QStringLiteral("x")},
         {},
         [this, &bridge](TdbusCall& call) {
             const TaudioTagPtr track = bridge.CurrentTrack();
             if (!track) return call.Reply();
             // The offset is in microseconds and may be negative; a position of 30,000 ms and an
             // offset of -5,000,000 µs give 25,000 ms, and a result below zero becomes 0.
             const std::int64_t offset = call.Args().value(0).toLongLong();
             // The end check compares milliseconds with Duration*1000, Duration being whole
             // seconds; a duration of 0 never counts as past the end.
             const std::int64_t target = std::max<std::int64_t>(bridge.Position() + offset / kUsPerMs, 0);
             // Past the end is the next track, as media keys expect.
             if (track->Duration() > 0 && target > std::int64_t{track->Duration()} * 1000)
                 return Run(call, QStringLiteral("TRACKNEXT"));
             Run(call, QStringLiteral("TRACKPOSSET"), ClampToInt(target));
         }},
        {QStringLiteral("SetPosition"),
         {QStringLiteral("o"), QStringLiteral("x")},
         {},
         [this, &bridge](TdbusCall& call) {
             const TaudioTagPtr track = bridge.CurrentTrack();
             const QString id = call.Args().value(0).value<QDBusObjectPath>().path();
             // Durations are whole seconds, so the upper bound is Duration times 1,000,000 µs, and
             // a zero duration removes the bound.
             const std::int64_t position = call.Args().value(1).toLongLong();
             // A position for a track that is no longer playing, or outside it, is ignored.
             if (!track || id != TrackId(track.get()) || position < 0 ||
                 (track->Duration() > 0 && position > std::int64_t{track->Duration()} * 1000000))
                 return call.Reply();
             // Microseconds to milliseconds: 90,500,000 µs becomes TRACKPOSSET 90,500.
             Run(call, QStringLiteral("TRACKPOSSET"), ClampToInt(position / kUsPerMs));
         }},
        {QStringLiteral("OpenUri"),
         {QStringLiteral("s")},
         {},
         [](TdbusCall& call) {
             call.Error(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                        QStringLiteral("The jukebox plays its own library only"));
         }},
    };
    // Each Can* property built with may asks the bridge afresh on every read, so it follows the
    // current permissions of an Mpris caller.
    const auto may = [&bridge](const char* command) {
        return [&bridge, command] { return QVariant(Allowed(bridge, command)); };
    };
    player.Properties = {
        {QStringLiteral("PlaybackStatus"), QStringLiteral("s"),
         [&bridge] {
             const TmediaPlayState state = bridge.State();
             // Any state other than Playing or Paused is reported as Stopped.
             return QVariant(state == psPlaying  ? QStringLiteral("Playing")
                             : state == psPaused ? QStringLiteral("Paused")
                                                 : QStringLiteral("Stopped"));
         }},
        {QStringLiteral("Rate"), QStringLiteral("d"), constant(1.0)},
        {QStringLiteral("MinimumRate"), QStringLiteral("d"), constant(1.0)},
        {QStringLiteral("MaximumRate"), QStringLiteral("d"), constant(1.0)},
        {QStringLiteral("Metadata"), QStringLiteral("a{sv}"), [this] { return QVariant(FMetadata); }},
        {QStringLiteral("Volume"), QStringLiteral("d"),
         [&bridge] { return QVariant(bridge.Volume() / 255.0); },
         [this](TdbusCall& call, const QVariant& value) {
             // Volume maps 0..1 onto the jukebox's 0..255: 0.5 gives lround(127.5) = 128, and
             // values outside 0..1 are clamped first.
             const double volume = value.toDouble();
             if (!std::isfinite(volume))
                 return call.Error(DBusNames::InvalidArgs, QStringLiteral("Volume must be a number"));
             Run(call, QStringLiteral("VOLUMESET"),
                 static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 255)));
         }},
        {QStringLiteral("Position"),
         QStringLiteral("x"),
         [&bridge] { return QVariant(static_cast<qlonglong>(bridge.Position() * kUsPerMs)); },
         {},
         false},
        {QStringLiteral("CanGoNext"), QStringLiteral("b"), may("TRACKNEXT")},
        {QStringLiteral("CanGoPrevious"), QStringLiteral("b"), constant(false)},
        {QStringLiteral("CanPlay"), QStringLiteral("b"), may("TRACKPLAY")},
        {QStringLiteral("CanPause"), QStringLiteral("b"), may("TRACKPAUSE")},
        {QStringLiteral("CanSeek"), QStringLiteral("b"), may("TRACKPOSSET")},
        {QStringLiteral("CanControl"), QStringLiteral("b"),
         [&bridge] {
             // CanControl is true while at least one of play, pause, next or volume setting is
             // allowed.
             return QVariant(Allowed(bridge, "TRACKPLAY") || Allowed(bridge, "TRACKPAUSE") ||
                             Allowed(bridge, "TRACKNEXT") || Allowed(bridge, "VOLUMESET"));
         }},
    };
    player.Signals = {{QStringLiteral("Seeked"), {QStringLiteral("x")}}};

    // One object answers for both interfaces under ObjectPath with the shared sender check; each
    // call's caller is an Mpris caller carrying the sender's bus name as Peer.
    FObject = std::make_unique<TdbusObject>(ObjectPath,
                                            std::vector<TdbusInterface>{std::move(root), std::move(player)},
                                            check, [](const QString& sender) {
                                                TcommandCaller caller = TcommandCaller::Mpris();
                                                caller.Peer = sender;
                                                return caller;
                                            });
}

TmprisPlayer::~TmprisPlayer() = default;

// The params hold the command itself and VALUE=value; the call's command reply carries the outcome
// back to the bus caller.
void TmprisPlayer::Run(TdbusCall& call, const QString& command, int value) {
    const QStringList params{command, QStringLiteral("VALUE=") + QString::number(value)};
    FJukebox.Bridge().StringCommander().ExecuteLine(command, call.Caller(), &params, call.CommandReply());
}

// The Metadata property changes only here; until this is called, reads return the track captured
// earlier.
void TmprisPlayer::TrackChanged() { FMetadata = MakeMetadata(); }

QVariantMap TmprisPlayer::MakeMetadata() {
    const TaudioTagPtr track = FJukebox.Bridge().CurrentTrack();
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId(track.get())))}};
    // With no current track, only the NoTrack id is reported.
    if (!track) return metadata;
    metadata.insert(QStringLiteral("xesam:title"), track->Title());
    // xesam:artist is a list, so the single artist is wrapped in one.
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{track->Artist()});
    metadata.insert(QStringLiteral("xesam:album"), track->Album());
    metadata.insert(QStringLiteral("xesam:url"),
                    QUrl::fromLocalFile(track->Filename()).toString(QUrl::FullyEncoded));
    // mpris:length is in microseconds: a 215-second track gives 215,000,000, and a zero duration
    // leaves the key out.
    if (track->Duration() > 0)
        metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(track->Duration()) * 1000000);
    const QString art = ArtUrl(*track);
    if (!art.isEmpty()) metadata.insert(QStringLiteral("mpris:artUrl"), art);
    return metadata;
}

QString TmprisPlayer::ArtUrl(const TaudioTag& track) {
    TireVezirivInterfaceClass& bridge = FJukebox.Bridge();
    // A cover file of the track is preferred and needs no cache.
    const QString file = bridge.CoverFile(track);
    if (!file.isEmpty()) return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    // Without a cache folder an embedded cover is not offered.
    if (FCacheFolder.isEmpty()) return {};

    // An embedded cover is written once per file and version of it, then handed out from there.
    const QByteArray key = QCryptographicHash::hash(
                               (track.Filename() + u'|' + QString::number(track.ModDate(), 'g', 17)).toUtf8(),
                               QCryptographicHash::Md5)
                               .toHex();
    // The key mixes the filename with the modification date, written with 17 significant digits so
    // the double is rendered exactly; an edited file therefore gets a new cache name.
    const QString cached =
        FCacheFolder + QStringLiteral("/covers/") + QString::fromLatin1(key) + QStringLiteral(".png");
    // An existing cache file is returned without decoding the cover again.
    if (QFileInfo::exists(cached)) return QUrl::fromLocalFile(cached).toString(QUrl::FullyEncoded);
    try {
        const QImage picture = bridge.EmbeddedCover(track);
        // No embedded picture, or one that cannot be encoded as PNG, gives no art URL and writes
        // no file.
        if (picture.isNull()) return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG")) return {};
        // The folder is created only once there is a PNG to write.
        QDir().mkpath(FCacheFolder + QStringLiteral("/covers"));
        SaveWholeFile(cached, png);
    } catch (...) {
        // An exception from reading, encoding or saving is logged and turns into an empty art URL,
        // so MakeMetadata still builds the rest of the map.
        LogCaughtError(QStringLiteral("Caching the cover of %1").arg(track.Filename()));
        return {};
    }
    return QUrl::fromLocalFile(cached).toString(QUrl::FullyEncoded);
}
