/*
 * Implements the objects a script page sees. Request reads the page's request, and Response
 * gathers the page's output, headers and status. Server offers escaping. Jukebox forwards reads
 * and commands to the bridge with the request's caller, and MediaDB passes statements to a query
 * function. SetContentType and SetStatus throw a JavaScript error through the engine for input a
 * response cannot carry and keep their old value; AddHeader throws and adds nothing. Response
 * counts its buffer together with the output already produced against one limit. Jukebox commands
 * return synchronously through Outcome, which reports Queued when no answer arrives during the
 * call.
 */
#include "remote/qzs_page_objects.h"

#include "common/text_codec.h"
#include "library/records/audio_tag_list.h"
#include "remote/automation_interface.h"
#include "remote/jukebox_automation.h"

#include <QJSEngine>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

// --- Request ---

QVariantMap TqzsRequest::Params() const {
    // Built anew on each read, so the script gets a copy of the parameters.
    QVariantMap map;
    for (auto it = FRequest.Params.cbegin(); it != FRequest.Params.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QString TqzsRequest::Body() const { return TextCodec::Decode(FRequest.Body); }

QString TqzsRequest::Param(const QString& name, const QString& fallback) const {
    // An exact match is tried before the case-insensitive scan: with both `id` and `ID` present,
    // Param("ID") picks `ID`. An empty value counts as missing and gives the fallback.
    const auto exact = FRequest.Params.constFind(name);
    if (exact != FRequest.Params.cend()) return exact->isEmpty() ? fallback : *exact;
    for (auto it = FRequest.Params.cbegin(); it != FRequest.Params.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it->isEmpty() ? fallback : *it;
    return fallback;
}

int TqzsRequest::IntParam(const QString& name, int fallback) const {
    bool ok = false;
    // Spaces around the number are allowed: `" 12 "` gives 12, while `12px` or an empty value
    // gives the fallback.
    const int value = Param(name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString TqzsRequest::Header(const QString& name) const {
    // The first matching header wins, so later copies of a repeated header are not seen.
    for (const TwebHeader& header : FRequest.Headers)
        if (QString::fromLatin1(header.Name).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(header.Value);
    return {};
}

// --- Response ---

TqzsResponse::TqzsResponse(QJSEngine& engine, const QByteArray& output, qint64 limit,
                           std::function<void()> overflow)
    : FEngine(engine), FOutput(output), FLimit(limit), FOverflow(std::move(overflow)) {}

// The limit covers the output already produced plus this page's buffer. With limit 1000 and 900
// bytes of output, a 150-byte write is dropped even when the buffer is empty. After the first
// overflow every write is dropped without calling FOverflow again.
bool TqzsResponse::Append(const QByteArray& bytes) {
    if (FOverflowed) return false;
    if (FOutput.size() + FBuffer.size() + bytes.size() > FLimit) {
        FOverflowed = true;
        if (FOverflow) FOverflow();
        return false;
    }
    FBuffer += bytes;
    return true;
}

void TqzsResponse::Write(const QJSValue& value) { Append(value.toString().toUtf8()); }

void TqzsResponse::WriteLn(const QJSValue& value) {
    // A dropped value also drops its line break; with no argument only the CRLF is written.
    if (!value.isUndefined() && !Append(value.toString().toUtf8())) return;
    Append(QByteArrayLiteral("\r\n"));
}

// Only the buffer is emptied; the overflow state, status, content type and headers stay.
void TqzsResponse::Clear() { FBuffer.clear(); }

void TqzsResponse::SetContentType(const QString& type) {
    // A line break or NUL would end the Content-Type header line early.
    if (type.contains(u'\r') || type.contains(u'\n') || type.contains(QChar(0))) {
        FEngine.throwError(QJSValue::TypeError, QStringLiteral("ContentType may not hold a line break"));
        return;
    }
    FContentType = type.trimmed();
}

void TqzsResponse::SetStatus(int status) {
    // Only 100 to 599 pass; 99 or 600 throws RangeError and the status stays.
    if (status < 100 || status > 599) {
        FEngine.throwError(QJSValue::RangeError,
                           QStringLiteral("Status %1 is not an HTTP status").arg(status));
        return;
    }
    FStatus = status;
}

void TqzsResponse::AddHeader(const QString& name, const QString& value) {
    // Headers the server writes itself; they are matched without regard to case.
    static const QStringList reserved{"Content-Length", "Transfer-Encoding", "Connection", "Keep-Alive",
                                      "Upgrade",        "Trailer",           "TE"};
    const auto broken = [](const QString& text) {
        return std::any_of(text.cbegin(), text.cend(),
                           [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    };
    const QString trimmedName = name.trimmed();
    // Names with a colon, a space or a control character other than tab are refused, as are values
    // with such a control character. The message shows at most 80 characters of the name.
    if (trimmedName.isEmpty() || trimmedName.contains(u':') || trimmedName.contains(u' ') ||
        broken(trimmedName) || broken(value)) {
        FEngine.throwError(QJSValue::TypeError,
                           QStringLiteral("\"%1\" is not a header a page can send").arg(name.left(80)));
        return;
    }
    if (reserved.contains(trimmedName, Qt::CaseInsensitive)) {
        FEngine.throwError(QJSValue::TypeError,
                           QStringLiteral("The server sets the header \"%1\" itself").arg(trimmedName));
        return;
    }
    // Content-Type goes to FContentType rather than to the header list, so it is sent once however
    // often a page sets it.
    if (trimmedName.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
        SetContentType(value);
        return;
    }
    // A name added twice gives two header lines.
    FHeaders << trimmedName + QStringLiteral(": ") + value.trimmed();
}

void TqzsResponse::Redirect(const QString& url) {
    // Location goes through AddHeader's checks, so an address with a line break is refused there.
    AddHeader(QStringLiteral("Location"), url);
    FStatus = 302;
}

// --- Server ---

QString TqzsServer::HTMLEncode(const QString& text) const { return text.toHtmlEscaped(); }

QString TqzsServer::URLEncode(const QString& text) const {
    // Every byte outside letters, digits and -._~ is percent-encoded: a space becomes %20 and a
    // slash %2F.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// --- Jukebox ---

namespace {

QVariantList ToList(const std::vector<TaudioTagPtr>& tracks) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(tracks.size()));
    for (const TaudioTagPtr& track : tracks) list << TjukeboxAutomation::TrackMap(track.get());
    return list;
}

}  // namespace

bool TqzsJukebox::Ready() const { return FBridge.Ready(); }
QString TqzsJukebox::State() const { return TjukeboxAutomation::StateName(FBridge.State()); }
qint64 TqzsJukebox::Position() const { return FBridge.Position(); }
int TqzsJukebox::Volume() const { return FBridge.Volume(); }
bool TqzsJukebox::PartyPlay() const { return FBridge.PartyPlay(); }
bool TqzsJukebox::CreditMode() const { return FBridge.CreditMode(); }
int TqzsJukebox::Credits() const { return FBridge.Credits(); }
int TqzsJukebox::WebPort() const { return FBridge.WebPort(); }
QVariantMap TqzsJukebox::CurrentTrack() const {
    return TjukeboxAutomation::TrackMap(FBridge.CurrentTrack().get());
}
int TqzsJukebox::QueueCount() const { return static_cast<int>(FBridge.Queue().size()); }

QVariantList TqzsJukebox::Queue(int offset, int count) const {
    const std::vector<TaudioTagPtr> queue = FBridge.Queue();
    const auto size = static_cast<qsizetype>(queue.size());
    // The offset is clamped into the queue, and a negative count takes everything after it. With 5
    // queued, Queue(3, 10) gives entries 3 and 4, and Queue(-2, 2) gives entries 0 and 1.
    const qsizetype from = std::clamp<qsizetype>(offset, 0, size);
    const qsizetype to = count < 0 ? size : std::min<qsizetype>(size, from + count);
    QVariantList list;
    for (qsizetype i = from; i < to; ++i)
        list << TjukeboxAutomation::TrackMap(queue[static_cast<std::size_t>(i)].get());
    return list;
}

QStringList TqzsJukebox::Artists() const { return FBridge.Artists(); }
QStringList TqzsJukebox::Albums() const { return FBridge.Albums(); }

QStringList TqzsJukebox::TrackArtists() const {
    QStringList artists;
    const TaudioTagList* library = FBridge.Library();
    if (!library) return artists;
    // Duplicates are found by their case-folded name, and the first spelling met in library order
    // is kept. Null entries and empty artists are skipped.
    QSet<QString> seen;
    for (const TaudioTagPtr& tag : library->ItemVector())
        if (tag && !tag->Artist().isEmpty() && !seen.contains(tag->Artist().toCaseFolded())) {
            seen.insert(tag->Artist().toCaseFolded());
            artists << tag->Artist();
        }
    std::sort(artists.begin(), artists.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return artists;
}

QStringList TqzsJukebox::ArtistAlbums(const QString& artist) const {
    QStringList albums;
    const TaudioTagList* library = FBridge.Library();
    if (!library) return albums;
    // Albums are collected in library order, one per name compared without regard to case.
    for (const TaudioTagPtr& tag : library->ItemVector())
        if (tag && tag->Artist().compare(artist, Qt::CaseInsensitive) == 0 &&
            !albums.contains(tag->Album(), Qt::CaseInsensitive))
            albums << tag->Album();
    return albums;
}

QVariantList TqzsJukebox::AlbumTracks(const QString& artist, const QString& album) const {
    std::vector<TaudioTagPtr> tracks;
    if (const TaudioTagList* library = FBridge.Library())
        for (const TaudioTagPtr& tag : library->ItemVector())
            if (tag && tag->Album().compare(album, Qt::CaseInsensitive) == 0 &&
                (artist.isEmpty() || tag->Artist().compare(artist, Qt::CaseInsensitive) == 0)) {
                tracks.push_back(tag);
                // Collecting stops once kMaxPage tracks match, so a larger album is cut there.
                if (static_cast<int>(tracks.size()) == TireVezirivInterfaceClass::kMaxPage) break;
            }
    return ToList(tracks);
}

QVariantList TqzsJukebox::Tracks(int offset, int count) const {
    return ToList(FBridge.Tracks(offset, count));
}

QVariantList TqzsJukebox::Search(const QString& text, int offset, int count) const {
    // The search text is cut to its first 1024 characters before it reaches the bridge.
    return ToList(FBridge.Search(text.left(1024), offset, count));
}

bool TqzsJukebox::MayRun(const QString& command) const { return FBridge.MayRun(command, FCaller); }

QVariantMap TqzsJukebox::Outcome(const std::function<void(TcommandReply)>& run) {
    // A command that has to wait its turn answers after the page is gone: the page sees
    // "Queued", and the late answer lands in a holder the reply keeps alive.
    auto answer = std::make_shared<std::optional<TcommandOutcome>>();
    run([answer](const TcommandOutcome& outcome) { *answer = outcome; });
    // Only an answer that arrived before run returned is read here; a later answer changes nothing
    // the page sees.
    const TcommandOutcome outcome = answer->value_or(
        TcommandOutcome::Error(TcommandOutcomeKind::Queued, QStringLiteral("The command waits its turn")));
    return {{QStringLiteral("Ok"), outcome.Ok()},
            {QStringLiteral("Result"), TcommandOutcome::KindName(outcome.Kind)},
            {QStringLiteral("Reason"), outcome.Reason}};
}

QVariantMap TqzsJukebox::RunCommand(const QString& command, int number) {
    // Capturing by reference is enough because Outcome calls the lambda before it returns.
    return Outcome(
        [&](TcommandReply reply) { FBridge.RunCommand(command, number, FCaller, std::move(reply)); });
}

QVariantMap TqzsJukebox::ExecuteLine(const QString& line) {
    return Outcome([&](TcommandReply reply) { FBridge.ExecuteLine(line, FCaller, std::move(reply)); });
}

QVariantMap TqzsJukebox::Execute(const QVariantMap& params) {
    QMap<QString, QString> lines;
    // Every value goes through toString, so numbers and booleans arrive as their text.
    for (auto it = params.cbegin(); it != params.cend(); ++it) lines.insert(it.key(), it.value().toString());
    return Outcome([&](TcommandReply reply) { FBridge.Execute(lines, FCaller, std::move(reply)); });
}

// --- MediaDB ---

QVariantList TqzsMediaDB::Query(const QString& select) {
    // Without a query function every statement gives an empty list and nothing is thrown.
    if (!FQuery) return {};
    const QString statement = select.trimmed();
    // Only the first word after trimming is checked: SELECT or WITH pass, and anything else throws
    // TypeError.
    const bool reads = statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
                       statement.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
    if (!reads) {
        FEngine.throwError(QJSValue::TypeError,
                           QStringLiteral("MediaDB is read-only: only SELECT statements run"));
        return {};
    }
    return FQuery(statement);
}
