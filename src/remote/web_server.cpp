/*
 * Serves files from virtual folders and runs remote commands, with its own request reader placed
 * in front of Qt's HTTP server. The listener creates each socket, and Accept connects BytesArrived
 * before Qt's parser does, so every arrival is peeked and fed to the reader first. Each request
 * becomes a Tjob that moves through Handle, an optional password check on the thread pool,
 * AfterPasswords, RunCommand, AfterCommand, ServeFile and Finish. Each connection holds its
 * Tanswer slots in request order, and Pump writes the ready ones from the front, streaming files
 * in blocks. Sweep runs every second and aborts connections that have stalled or stayed idle too
 * long.
 */
#include "remote/web_server.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "common/password_hash.h"
#include "common/paths.h"
#include "common/save_file.h"
#include "remote/command_params.h"
#include "remote/form_text.h"
#include "remote/multi_part_container.h"
#include "remote/qzs_scripter.h"
#include "remote/remote_command_gate.h"
#include "remote/web_passwords.h"
#include "remote/web_request_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QUrl>

#include <QCoreApplication>
#include <QScopeGuard>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

Q_LOGGING_CATEGORY(lcWeb, "vj.web", QtWarningMsg)

namespace {

// These three limits work together. With a 256 KB block and a 512 KB high-water mark, Pump stops
// adding blocks once about 512 KB is queued, so queued file bytes stay below about 768 KB. Files
// larger than 2^40 bytes are answered as not found.
constexpr qint64 kBlock = 256 * 1024;      // file bytes read and queued at a time
constexpr qint64 kHighWater = 512 * 1024;  // refill the socket below this many queued bytes
constexpr qint64 kMaxFileBytes = Q_INT64_C(1) << 40;

// An unlisted status still sends its correct number, with the generic phrase "Status".
QByteArray ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Status";
    }
}

// Raises the open-file limit to the hard limit once, so the connection cap is reachable.
void RaiseFileLimit() {
    // A function-local static runs its initializer once per process, even when several threads
    // call this. If raising the limit fails, only a warning is logged.
    static const bool done = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                qCWarning(lcWeb) << "Could not raise the open-file limit";
        }
        return true;
    }();
    (void)done;
}

bool IsUtf8(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // Invalid sequences decode to U+FFFD, so the round trip differs. A path that encodes U+FFFD
    // itself is refused as well.
    return text.toUtf8() == bytes && !text.contains(QChar::ReplacementCharacter);
}

enum class TpathFault { None, BadRequest, NotFound };

// Splits a raw path into decoded segments. An escape that is not two hexadecimal digits, a
// control byte or invalid UTF-8 is a bad request; a segment that decodes to a separator or walks
// up is not found.
TpathFault DecodePath(const QByteArray& raw, QStringList* segments) {
    // The leading "/" is dropped before splitting. "/Site/a%20b.txt" gives "Site" and "a b.txt".
    // "/" gives one empty segment, and "/Site/" gives "Site" and "".
    for (const QByteArray& piece : raw.mid(1).split('/')) {
        QByteArray bytes;
        bytes.reserve(piece.size());
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (c != '%') {
                bytes.append(c);
                continue;
            }
            // An escape needs two more characters, both hexadecimal. A "%4" at the end, or "%zz",
            // makes the request a bad request.
            if (i + 2 >= piece.size() || !std::isxdigit(static_cast<unsigned char>(piece[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(piece[i + 2])))
                return TpathFault::BadRequest;
            // Decoded bytes are checked afterwards. An encoded control byte is caught by the loop
            // below, and an encoded '/' or '\' is caught by the segment test.
            const int value = piece.mid(i + 1, 2).toInt(nullptr, 16);
            bytes.append(static_cast<char>(value));
            i += 2;
        }
        for (char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) return TpathFault::BadRequest;
        }
        if (!IsUtf8(bytes)) return TpathFault::BadRequest;
        const QString segment = QString::fromUtf8(bytes);
        // An encoded separator would hide two segments inside one, and ".." would climb out of the
        // folder. Both are answered 404, not 400.
        if (segment == QLatin1String("..") || segment.contains(QLatin1Char('/')) ||
            segment.contains(QLatin1Char('\\')))
            return TpathFault::NotFound;
        segments->append(segment);
    }
    return TpathFault::None;
}

// "Basic base64(user:password)": the password, or nothing.
std::optional<QString> BasicPassword(const QByteArray& header) {
    if (header.size() < 6 || header.left(6).compare("Basic ", Qt::CaseInsensitive) != 0) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(header.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    // Only the text after the first ':' is used. The user part is ignored, and the password itself
    // may contain ':'.
    const qsizetype colon = decoded.decoded.indexOf(':');
    if (colon < 0) return std::nullopt;
    return QString::fromUtf8(decoded.decoded.mid(colon + 1));
}

// An Origin or Referer that names a host other than the one the request was sent to.
bool CrossSite(const TwebRequest& request) {
    const QByteArray host = request.Header("Host").toLower();
    for (const char* name : {"Origin", "Referer"}) {
        const QByteArray value = request.Header(name);
        if (value.isEmpty()) continue;
        // The literal value "null" counts as another site. A request with neither Origin nor
        // Referer counts as the same site.
        if (value == "null") return true;
        const QUrl url(QString::fromLatin1(value));
        QString authority = url.host().toLower();
        if (url.port() >= 0) authority += QLatin1Char(':') + QString::number(url.port());
        if (!url.isValid() || authority.isEmpty() || authority.toLatin1() != host) return true;
    }
    return false;
}

// Files ending in ".qzs" are pages. ServeFile runs them through the scripter and never sends their
// text as it is.
bool IsPage(const QString& fileName) { return Paths::HasExtension(fileName, QStringLiteral(".qzs")); }

}  // namespace

// Makes each connection's socket, so the server sees every byte before Qt's parser does.
class TwebListener : public QTcpServer {
public:
    explicit TwebListener(TjbWebServer& server) : QTcpServer(&server), FServer(server) {}

protected:
    // The socket is registered through Accept before addPendingConnection announces it. That way
    // the server's own readyRead slot is connected ahead of Qt's parser.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        // If the descriptor cannot be adopted, the socket is deleted and the connection goes no
        // further.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        FServer.Accept(socket);
        addPendingConnection(socket);
    }

private:
    TjbWebServer& FServer;
};

// Holds one request's answer in its connection's queue. Ready is set once Finish has filled it in,
// and HeadSent once the head and body have been written. File and FileLeft hold what is still to
// be streamed.
struct TjbWebServer::Tanswer {
    bool Ready = false;
    bool Close = false;
    bool HeadSent = false;
    QByteArray Head;
    QByteArray Body;
    std::unique_ptr<QFile> File;
    qint64 FileLeft = 0;
};

struct TjbWebServer::Tconnection {
    QPointer<QTcpSocket> Socket;
    TwebRequestReader Reader;
    quint64 Serial = 0;
    qint64 HeadStarted = 0;  // when the request head being read (or the connection) began
    qint64 LastRead = 0;
    qint64 LastWrite = 0;
    qint64 IdleSince = 0;
    // Holds the count that BytesArrived skips when it peeks, so each byte reaches the reader only
    // once.
    qsizetype Unread = 0;  // bytes Qt's parser left in the socket after the last arrival
    bool Refused = false;
    bool Closing = false;
    bool AnyRequest = false;
    std::deque<std::shared_ptr<Tanswer>> Answers;

    // A connection is idle only when nothing is owed in either direction and its socket still
    // exists. Only idle connections may be evicted by CloseOldestIdle or timed out with the idle
    // limits.
    bool Idle() const {
        return Answers.empty() && Reader.State() == TwebRequestReader::Tstate::Idle && Socket &&
               Socket->bytesToWrite() == 0;
    }
};

// One request on its way: what was decided so far and where the answer goes.
struct TjbWebServer::Tjob {
    // A QPointer is used because a job can outlive its socket while its password check runs on the
    // pool.
    QPointer<QTcpSocket> Socket;
    std::shared_ptr<Tanswer> Answer;
    TwebRequest Request;
    QByteArray RawPath;
    QStringList Segments;
    QString Peer;
    bool Loopback = false;
    bool Head = false;
    TvirtualWebFolder* Folder = nullptr;
    std::optional<QString> File;
    std::optional<QString> Password;
    bool CrossSite = false;
    bool HasCommand = false;
    bool Privileged = false;
    bool Owner = false;
    bool FolderOpen = false;
    bool Throttled = false;
    qint64 RetryAfterMs = 0;
    TwebResponse Response;
    std::optional<TcommandOutcome> Outcome;
};

TjbWebServer::TjbWebServer(TmyStringCommander& commander, QObject* parent)
    : QAbstractHttpServer(parent), FHTMLCommander(commander) {
    // The timer is only set up here. Start starts it and Stop stops it.
    FSweepTimer.setInterval(1000);
    connect(&FSweepTimer, &QTimer::timeout, this, &TjbWebServer::Sweep);
}

TjbWebServer::~TjbWebServer() {
    *FAlive = false;
    // waitForDone blocks until every pool task has returned, so none is still calling the check
    // object. Answers they queued find their QPointer null and do nothing.
    FSweepTimer.stop();
    // A password check still running uses the check object; its answer finds no server.
    FPool.waitForDone();
    // The sockets are the listener's children; each leaves the table as it goes.
    delete FListener;
    FListener = nullptr;
}

qint64 TjbWebServer::Now() const {
    // The Clock hook lets tests drive time. Otherwise the steady clock keeps wall-clock changes
    // out of the timeouts.
    if (Clock) return Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TjbWebServer::LoadSettings(const TiniFile& ini) {
    const QString section = QStringLiteral("WebServer");
    const int port = ini.ReadInteger(section, QStringLiteral("Port"), kDefaultPort);
    // A port outside 0..65535, such as 70000, falls back to kDefaultPort. A port of 0 is kept and
    // lets the system choose one.
    FPort = port >= 0 && port <= 65535 ? static_cast<quint16>(port) : kDefaultPort;
    const QString address = ini.ReadString(section, QStringLiteral("Address")).trimmed();
    FAddress = address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(address);
    if (FAddress.isNull()) {
        qCWarning(lcWeb) << "WebServer Address" << address
                         << "is not an address; listening on every interface";
        FAddress = QHostAddress::Any;
    }
    // When the server is enabled this starts listening, and it may throw EvjError if the port
    // cannot be bound.
    SetEnabled(ini.ReadBool(section, QStringLiteral("Enabled"), false));
}

void TjbWebServer::SaveSettings(TiniFile& ini) const {
    const QString section = QStringLiteral("WebServer");
    ini.WriteInteger(section, QStringLiteral("Port"), FPort);
    // The saved choice is written, not the running state, so a start that failed does not save
    // "off".
    ini.WriteBool(section, QStringLiteral("Enabled"), FSavedEnabled);
    ini.WriteString(section, QStringLiteral("Address"),
                    FAddress == QHostAddress(QHostAddress::Any) ? QString() : FAddress.toString());
}

void TjbWebServer::SetEnabled(bool value) {
    FSavedEnabled = value;
    FEnabled = value;
    // OnChange fires on every way out of this method, including when Start's exception is
    // rethrown.
    auto fire = qScopeGuard([this] {
        if (OnChange) OnChange(this);
    });
    if (!value) {
        Stop();
        return;
    }
    try {
        Start();
    } catch (...) {
        // Off until the next try; the saved choice stays for the next start.
        FEnabled = false;
        throw;
    }
}

void TjbWebServer::LoadConfiguredFolders(const QString& fileName, const QString& webFolder) {
    FFoldersFile = fileName;
    FConfigured.Clear();
    FConfigured.LoadFolders(fileName);
    // A file with no folders, or no file at all, gives one "Site" folder. For example, a web
    // folder of "/data/web" gives "/data/web/Site/".
    if (FConfigured.Count() == 0)
        FConfigured.AddFolder(QStringLiteral("Site"),
                              Paths::IncludeTrailingSlash(webFolder) + QStringLiteral("Site/"));
}

void TjbWebServer::SaveConfiguredFolders() const {
    // Nothing is written until LoadConfiguredFolders has set a file name.
    if (!FFoldersFile.isEmpty()) FConfigured.SaveFolders(FFoldersFile);
}

bool TjbWebServer::Listening() const { return FListener && FListener->isListening(); }

// Once listening, this reports the bound port, which is the real one when port 0 was asked for.
quint16 TjbWebServer::GetPort() const { return Listening() ? FListener->serverPort() : FPort; }

void TjbWebServer::Start() {
    if (Listening()) return;
    RaiseFileLimit();
    delete FListener;
    FListener = new TwebListener(*this);
    FListener->setMaxPendingConnections(kMaxConnections);
    FListener->setListenBacklogSize(1024);
    // On failure the listener is deleted again, so Listening stays false, and the port and reason
    // go into the EvjError.
    if (!FListener->listen(FAddress, FPort)) {
        const QString reason = FListener->errorString();
        delete FListener;
        FListener = nullptr;
        throw EvjError(QStringLiteral("Port %1: %2").arg(FPort).arg(reason));
    }
    // bind hands the listener to Qt's server. ParserConnected is connected after that, so its slot
    // runs after Qt's own newConnection slot.
    bind(FListener);
    connect(FListener, &QTcpServer::newConnection, this, &TjbWebServer::ParserConnected);
    FSweepTimer.start();
}

void TjbWebServer::Stop() noexcept {
    FSweepTimer.stop();
    if (!FListener) return;
    FListener->close();
    // Every socket is aborted before the table is cleared. Their later destroyed signals then find
    // nothing to remove.
    for (auto& [socket, c] : FConnections)
        if (c->Socket) c->Socket->abort();
    FConnections.clear();
    // The sockets are the listener's children and go with it.
    FListener->deleteLater();
    FListener = nullptr;
}

void TjbWebServer::SetBuiltInFolder(const QString& name, const QString& path) {
    FBuiltIn.Clear();
    // Replaces any earlier built-in folder with a single read-only one.
    FBuiltIn.AddFolder(name, path).SetReadOnly(true);
}

void TjbWebServer::SetMediaFolders(const QStringList& audio, const QStringList& video) {
    FMediaAudio = audio;
    FMediaVideo = video;
    FMedia.Clear();
    // Names follow list order. Audio ["/m/a", "/m/b"] gives MediaFolderA0 and MediaFolderA1, and
    // video folders are named MediaFolderV0 onward.
    for (int i = 0; i < audio.size(); ++i)
        FMedia.AddFolder(QStringLiteral("MediaFolderA%1").arg(i), audio[i]);
    for (int i = 0; i < video.size(); ++i)
        FMedia.AddFolder(QStringLiteral("MediaFolderV%1").arg(i), video[i]);
}

void TjbWebServer::FollowMediaFolders() {
    if (!FMediaSource) return;
    QStringList audio, video;
    FMediaSource(audio, video);
    // Lists that were not reloaded share their data with the last ones: the compare is cheap.
    if (audio != FMediaAudio || video != FMediaVideo) SetMediaFolders(audio, video);
}

// --- connections ---

void TjbWebServer::Accept(QTcpSocket* socket) {
    // At the cap, the oldest idle connection makes room. If none is idle, the new socket is
    // dropped instead.
    if (static_cast<int>(FConnections.size()) >= FMaxConnections && !CloseOldestIdle()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto c = std::make_unique<Tconnection>();
    c->Socket = socket;
    c->Serial = ++FSerial;
    // Every timer starts at the moment of connection. A client that never sends anything is timed
    // out using the head limit.
    c->HeadStarted = c->LastRead = c->LastWrite = c->IdleSince = Now();
    // Connected before Qt's parser connects (it does so when the listener announces the socket),
    // so each arrival is read here first; the second slot runs after the parser.
    connect(socket, &QTcpSocket::readyRead, FListener, [this, socket] { BytesArrived(socket); });
    connect(socket, &QTcpSocket::bytesWritten, FListener, [this, socket] {
        auto it = FConnections.find(socket);
        if (it == FConnections.end()) return;
        it->second->LastWrite = Now();
        Pump(*it->second);
    });
    // The disconnected slot deletes the socket, and destroyed then removes its table entry.
    connect(socket, &QObject::destroyed, this, [this, socket] { Forget(socket); });
    connect(socket, &QTcpSocket::disconnected, FListener, [socket] { socket->deleteLater(); });
    FConnections.emplace(socket, std::move(c));
    // The socket waits here until ParserConnected attaches the slot that runs after Qt's parser.
    FAwaitingParser.push_back(socket);
}

void TjbWebServer::ParserConnected() {
    // Qt's parser has connected to the new sockets by now (it is told first); this slot reads
    // what it left after each arrival.
    for (const QPointer<QTcpSocket>& socket : FAwaitingParser)
        if (socket)
            connect(socket, &QTcpSocket::readyRead, FListener, [this, s = socket.data()] { AfterParser(s); });
    FAwaitingParser.clear();
}

bool TjbWebServer::CloseOldestIdle() {
    Tconnection* oldest = nullptr;
    for (auto& [socket, c] : FConnections)
        if (c->Idle() && (!oldest || c->IdleSince < oldest->IdleSince)) oldest = c.get();
    if (!oldest) return false;
    QTcpSocket* socket = oldest->Socket;
    // The entry is erased before the abort, so no slot touches the connection while it goes.
    FConnections.erase(socket);
    socket->abort();
    socket->deleteLater();
    return true;
}

void TjbWebServer::Forget(QTcpSocket* socket) { FConnections.erase(socket); }

void TjbWebServer::BytesArrived(QTcpSocket* socket) {
    auto it = FConnections.find(socket);
    if (it == FConnections.end()) return;
    Tconnection& c = *it->second;
    const qint64 now = Now();
    c.LastRead = now;
    const qint64 available = socket->bytesAvailable();
    if (c.Refused) {
        // The bytes of a refused connection are drained and dropped.
        socket->read(available);  // nothing more is answered; keep the parser away from it
        return;
    }
    // Nothing is new beyond what the parser left last time.
    if (available <= c.Unread) return;
    // Peeking leaves the bytes in place for Qt's parser. For example, if 100 bytes were left and
    // 40 arrive, 140 are available and only the last 40 are fed.
    const QByteArray fresh = socket->peek(available).mid(c.Unread);
    const bool wasIdle = c.Reader.State() == TwebRequestReader::Tstate::Idle;
    const auto state = c.Reader.Feed(fresh);
    // HeadStarted resets when a request's first byte arrives, so the head timeout counts from
    // there.
    if (wasIdle && state != TwebRequestReader::Tstate::Idle) c.HeadStarted = now;
    if (state == TwebRequestReader::Tstate::Refused) {
        c.Refused = true;
        // Qt's parser never sees a refused request: read it away and leave it out from now on.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        // Reading everything available empties the socket, so Qt's parser sees nothing of the
        // refused request.
        socket->read(available);
        c.Unread = 0;
        // Requests completed earlier in the same chunk are queued ahead of the refusal, so their
        // answers go out first.
        DispatchQueued(c);
        Refuse(c);
    }
}

void TjbWebServer::AfterParser(QTcpSocket* socket) {
    auto it = FConnections.find(socket);
    if (it == FConnections.end()) return;
    // Records what Qt's parser left unread, so the next BytesArrived skips exactly those bytes.
    it->second->Unread = socket->bytesAvailable();
    // Requests Qt's parser did not announce (it reads some things differently) are answered too.
    DispatchQueued(*it->second);
}

// Qt's parsed request is not used. The reader's queued requests are answered instead, and
// returning true keeps missingHandler from running.
bool TjbWebServer::handleRequest(const QHttpServerRequest&, QTcpSocket* socket) {
    auto it = FConnections.find(socket);
    if (it != FConnections.end()) DispatchQueued(*it->second);
    return true;
}

void TjbWebServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

void TjbWebServer::DispatchQueued(Tconnection& c) {
    // Dispatch stops after a request that closes the connection, and anything pipelined after it
    // is dropped.
    while (c.Reader.HasRequest() && !c.Closing) {
        TwebRequestReader::Trequest r = c.Reader.Take();
        c.AnyRequest = true;
        auto answer = std::make_shared<Tanswer>();
        answer->Close = !r.KeepAlive;
        if (answer->Close) c.Closing = true;
        // The slot is queued before the job runs. A job whose password check finishes later still
        // answers in arrival order.
        c.Answers.push_back(answer);
        auto job = std::make_shared<Tjob>();
        job->Socket = c.Socket;
        job->Answer = answer;
        job->Request = std::move(r.Request);
        job->RawPath = std::move(r.RawPath);
        const QHostAddress peer = c.Socket->peerAddress();
        job->Peer = peer.toString();
        job->Loopback = peer.isLoopback();
        job->Head = job->Request.Method == "HEAD";
        Handle(std::move(job));
    }
}

void TjbWebServer::Refuse(Tconnection& c) {
    auto answer = std::make_shared<Tanswer>();
    answer->Close = true;
    c.Closing = true;
    TwebResponse response;
    response.SetText(c.Reader.RefusalStatus(), QString::fromLatin1(c.Reader.RefusalReason()));
    // A 405 must list the methods the reader accepts.
    if (c.Reader.RefusalStatus() == 405) response.SetHeader("Allow", "GET, HEAD, POST");
    // The head is built here because no job exists. It always carries Connection: close.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' +
                      ReasonPhrase(response.Status) +
                      "\r\nServer: Jukebox Server\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(response.Body.size()) + "\r\n";
    for (const TwebHeader& h : response.Headers) head += h.Name + ": " + h.Value + "\r\n";
    answer->Head = head + "\r\n";
    answer->Body = response.Body;
    answer->Ready = true;
    c.Answers.push_back(answer);
    Pump(c);
}

void TjbWebServer::Pump(Tconnection& c) {
    QTcpSocket* socket = c.Socket;
    if (!socket) return;
    // Only the front answer is written, and only once it is Ready. A later answer that is already
    // ready waits behind an earlier one that is not.
    while (!c.Answers.empty() && c.Answers.front()->Ready) {
        Tanswer& a = *c.Answers.front();
        if (!a.HeadSent) {
            // The head and the in-memory body go out in one write, and the body is freed once it
            // is queued.
            socket->write(a.Head + a.Body);
            a.HeadSent = true;
            a.Body.clear();
        }
        // With nothing queued, two 256 KB blocks go in and the loop stops at about 512 KB. The
        // bytesWritten slot calls Pump again as the socket drains.
        while (a.File && a.FileLeft > 0 && socket->bytesToWrite() < kHighWater) {
            const QByteArray block = a.File->read(std::min(kBlock, a.FileLeft));
            if (block.isEmpty()) {
                // The file shrank or failed under us: the length promised cannot be kept.
                qCWarning(lcWeb) << "Could not read" << a.File->fileName() << a.File->errorString();
                // The connection is aborted because the Content-Length already sent can no longer
                // be met.
                socket->abort();
                return;
            }
            socket->write(block);
            a.FileLeft -= block.size();
        }
        if (a.File && a.FileLeft > 0) return;  // more when the socket drains
        const bool close = a.Close;
        c.Answers.pop_front();
        if (close) {
            // disconnectFromHost closes only after the queued bytes have been written.
            socket->disconnectFromHost();
            return;
        }
    }
    // The idle clock starts once everything has drained.
    if (c.Idle()) c.IdleSince = Now();
}

void TjbWebServer::Sweep() {
    const qint64 now = Now();
    // Connections are collected first, so the table is not changed while it is being iterated.
    std::vector<QTcpSocket*> cut;
    for (auto& [socket, c] : FConnections) {
        // The socket is gone but its entry is still in the table.
        if (!c->Socket) {
            cut.push_back(socket);
            continue;
        }
        const auto state = c->Reader.State();
        // A connection counts as writing when bytes are queued or an answer has started but not
        // finished, for example a file part-way through.
        const bool writing =
            socket->bytesToWrite() > 0 || (!c->Answers.empty() && c->Answers.front()->HeadSent);
        bool expired = false;
        // Checks run in this order: writing, head, body, idle, then closing. Each phase has its
        // own limit, measured from its own timestamp.
        if (writing)
            expired = now - c->LastWrite > kStallTimeoutMs;
        else if (state == TwebRequestReader::Tstate::Head)
            expired = now - c->HeadStarted > kHeadTimeoutMs;
        else if (state == TwebRequestReader::Tstate::Body)
            expired = now - c->LastRead > kStallTimeoutMs;
        else if (c->Idle()) {
            // A connection that never sent a byte gets the head's time; one between requests the
            // keep-alive time.
            const bool fresh = !c->AnyRequest;
            expired = now - c->IdleSince > (fresh ? kHeadTimeoutMs : kIdleTimeoutMs);
        } else if (c->Refused || c->Closing) {
            // A refused or closing connection whose answers are still unready is held to the stall
            // limit.
            expired = now - c->LastWrite > kStallTimeoutMs;
        }
        if (expired) cut.push_back(socket);
    }
    for (QTcpSocket* socket : cut) {
        FConnections.erase(socket);
        socket->abort();
        socket->deleteLater();
    }
}

// --- requests ---

void TjbWebServer::Handle(std::shared_ptr<Tjob> job) {
    TwebRequest& request = job->Request;
    // Path holds the raw, still-escaped target. The decoded pieces go into Segments.
    request.Path = QString::fromLatin1(job->RawPath);
    switch (DecodePath(job->RawPath, &job->Segments)) {
        case TpathFault::BadRequest:
            job->Response.SetText(400, QStringLiteral("Malformed path"));
            Finish(*job);
            return;
        case TpathFault::NotFound:
            job->Response.SetText(404, QStringLiteral("Not found"));
            Finish(*job);
            return;
        case TpathFault::None:
            break;
    }
    // The first segment names the folder. Media folders are tried first, then configured ones,
    // then built-in ones, so the first match shadows any later folder with the same name.
    const QString folderName = job->Segments.isEmpty() ? QString() : job->Segments.takeFirst();
    if (!folderName.isEmpty()) {
        // The media lists are refreshed before every folder lookup.
        FollowMediaFolders();
        job->Folder = FMedia.FindFolder(folderName);
        if (!job->Folder) job->Folder = FConfigured.FindFolder(folderName);
        if (!job->Folder) job->Folder = FBuiltIn.FindFolder(folderName);
        if (!job->Folder) {
            job->Response.SetText(404, QStringLiteral("Not found"));
            Finish(*job);
            return;
        }
        // An unresolved file is decided later in ServeFile, with a redirect or a 404, after the
        // passwords and any command.
        job->File = job->Folder->Resolve(job->Segments);
    }

    job->Password = BasicPassword(request.Header("Authorization"));
    job->CrossSite = CrossSite(request);

    // A command's parameters decide whether it is privileged: what the gate refuses a guest for
    // want of the password.
    const QStringList params = FormText::DecodeUrlEncoded(request.Query, CommandParams::kMaxCount + 1);
    bool hasCommand = false;
    const QString command = CommandParams::Value(params, u"COMMAND", &hasCommand);
    job->HasCommand = hasCommand;
    if (hasCommand && FGate) {
        const TcommandCaller guest = TcommandCaller::Web(job->Peer, job->Loopback, false);
        const TgateVerdict verdict = FGate->Decide(command, params, guest);
        // A command is privileged when the gate would refuse a guest for want of a password.
        job->Privileged = verdict.Kind == TgateVerdictKind::Refused &&
                          verdict.Refusal.Kind == TcommandOutcomeKind::PasswordRequired;
    }
    // A privileged command from another site gets 403 before any password is checked.
    if (job->Privileged && job->CrossSite) {
        job->Response.SetText(403, QStringLiteral("A privileged command from another site is refused"));
        job->Response.SetHeader("X-Jukebox-Result", "Refused");
        Finish(*job);
        return;
    }

    const QString folderStored = job->Folder ? job->Folder->Password() : QString();
    const QString partyStored = FPasswords ? FPasswords->PartyPlayPassword() : QString();
    const bool page = job->File && IsPage(*job->File);
    const bool wantFolder = !folderStored.isEmpty();
    // The party password matters only from the same site, and only for a privileged command, a
    // password-protected folder or a page. For example, a same-site page in an open folder wants
    // it when one is set.
    const bool wantParty =
        !partyStored.isEmpty() && !job->CrossSite && (job->Privileged || wantFolder || page);
    // The pool is skipped when no password was entered, there is no checker, or nothing needs
    // checking. The folder is then open only if it has no password, and Owner stays false.
    if (!job->Password || !FPasswords || (!wantFolder && !wantParty)) {
        job->FolderOpen = !wantFolder;
        AfterPasswords(std::move(job));
        return;
    }

    // PBKDF2 on the pool; the answer comes back here. The check's cache makes a repeat cheap.
    struct Tresult {
        bool FolderOk = false;
        bool PartyOk = false;
        bool Throttled = false;
        qint64 RetryAfterMs = 0;
        QString Rehashed;
    };
    // Everything the task uses is copied here, so the pool thread never reads the server's
    // members.
    IwebPasswordCheck* check = FPasswords;
    const QString entered = *job->Password;
    const QString source = QStringLiteral("web ") + job->Peer;
    const QString folderLabel = job->Folder ? QStringLiteral("web folder ") + job->Folder->Name() : QString();
    const bool needOwner = job->Privileged || page;
    QPointer<TjbWebServer> self(this);
    FPool.start([=] {
        Tresult r;
        // Any check may report throttling. The longest retry time of those reported is kept.
        auto take = [&r](const TwebPasswordAnswer& a) {
            if (a.Verdict == TwebPasswordAnswer::Throttled) {
                r.Throttled = true;
                r.RetryAfterMs = std::max(r.RetryAfterMs, a.RetryAfterMs);
            }
            return a.Verdict == TwebPasswordAnswer::Accepted;
        };
        try {
            // The folder's back-off is its own, so one wrong entry counts once against each.
            if (wantFolder)
                r.FolderOk = take(check->Check(folderStored, entered, Qt::CaseSensitive,
                                               source + QLatin1Char(' ') + folderLabel, folderLabel));
            // The party password is checked only if the folder's was not accepted or owner rights
            // are needed. A folder password that opens a plain file leaves the party back-off
            // untouched.
            if (wantParty && (!r.FolderOk || needOwner))
                r.PartyOk = take(check->Check(partyStored, entered, Qt::CaseInsensitive, source,
                                              QStringLiteral("party play")));
            // An old stored form is rehashed only after the folder password matched it, and the
            // hashing runs on the pool.
            if (r.FolderOk && PasswordHash::NeedsRehash(folderStored))
                r.Rehashed = PasswordHash::Hash(entered);
        } catch (...) {
            // After an exception, r keeps what was set before it, and anything unset denies
            // access.
            LogCaughtError(QStringLiteral("Checking a web password"));
        }
        // The result is queued to the application object's thread, where the server's state lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] {
                if (!self) return;
                // Either password opens the folder. Only the party password makes the caller the
                // owner, and throttling counts only if nothing was accepted.
                job->FolderOpen = !wantFolder || r.FolderOk || r.PartyOk;
                job->Owner = r.PartyOk;
                job->Throttled = r.Throttled && !r.FolderOk && !r.PartyOk;
                job->RetryAfterMs = r.RetryAfterMs;
                // The new hash is stored only if the folder still holds the value that was
                // checked. A password changed during the check is then not overwritten.
                if (!r.Rehashed.isEmpty() && job->Folder && job->Folder->Password() == folderStored) {
                    // A clear password from an old file is kept hashed from now on.
                    job->Folder->SetPassword(r.Rehashed);
                    if (!self->FFoldersFile.isEmpty())
                        TrySave([&] { self->FConfigured.SaveFolders(self->FFoldersFile); });
                }
                self->AfterPasswords(job);
            },
            Qt::QueuedConnection);
    });
}

void TjbWebServer::AfterPasswords(std::shared_ptr<Tjob> job) {
    if (job->Throttled) {
        job->Response.SetText(429, QStringLiteral("Too many wrong passwords; try again later"));
        // The delay is rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1.
        job->Response.SetHeader("Retry-After", QByteArray::number((job->RetryAfterMs + 999) / 1000));
        Finish(*job);
        return;
    }
    if (job->Folder && !job->FolderOpen) {
        job->Response.SetText(401, QStringLiteral("This folder needs its password"));
        job->Response.SetHeader(
            "WWW-Authenticate",
            "Basic realm=\"" + job->Folder->Name().toUtf8().replace('"', '\'') + "\", charset=\"UTF-8\"");
        Finish(*job);
        return;
    }
    RunCommand(std::move(job));
}

void TjbWebServer::RunCommand(std::shared_ptr<Tjob> job) {
    if (!job->HasCommand) {
        AfterCommand(std::move(job));
        return;
    }
    const TcommandCaller caller =
        TcommandCaller::Web(job->Peer, job->Loopback, job->Owner && !job->CrossSite);
    std::weak_ptr<bool> alive = FAlive;
    auto replied = std::make_shared<bool>(false);
    auto inProcess = std::make_shared<bool>(true);
    // Process may call back before it returns or later. inProcess tells which: a reply during the
    // call is finished at the end of this method, and a later reply is finished by the callback.
    // replied ignores any second reply, and alive stops replies once the server is gone.
    FHTMLCommander.Process(job->Request, job->Response, caller,
                           [this, job, alive, replied, inProcess](const TcommandOutcome& outcome) {
                               if (alive.expired() || *replied) return;
                               *replied = true;
                               job->Outcome = outcome;
                               // A command that had to wait answers once it has run.
                               if (!*inProcess) AfterCommand(job);
                           });
    *inProcess = false;
    if (*replied) AfterCommand(std::move(job));
}

void TjbWebServer::AfterCommand(std::shared_ptr<Tjob> job) {
    TwebResponse& response = job->Response;
    if (job->Outcome) {
        const TcommandOutcome& o = *job->Outcome;
        response.SetHeader("X-Jukebox-Result", TcommandOutcome::KindName(o.Kind).toLatin1());
        int status = 200;
        // Done and Queued keep 200. Argument faults map to 400, a needed password to 401, a
        // refusal to 403 and a failure to 500.
        switch (o.Kind) {
            case TcommandOutcomeKind::Done:
            case TcommandOutcomeKind::Queued:
                break;
            case TcommandOutcomeKind::UnknownCommand:
            case TcommandOutcomeKind::InvalidArgument:
            case TcommandOutcomeKind::OutOfRange:
                status = 400;
                break;
            case TcommandOutcomeKind::PasswordRequired:
                status = 401;
                break;
            case TcommandOutcomeKind::Refused:
                status = 403;
                break;
            case TcommandOutcomeKind::Failed:
                status = 500;
                break;
        }
        if (status == 401)
            response.SetHeader("WWW-Authenticate", "Basic realm=\"Party play\", charset=\"UTF-8\"");
        // A 401 is always answered directly so the browser asks for the password. Other faults are
        // answered directly only when there is no file to serve.
        if (status != 200 && (!job->File || status == 401)) {
            // Without a page to show, or when the browser must ask for the password, the outcome
            // is the answer.
            response.Status = status;
            // The command's own body is kept unless it is empty or plain text, in which case the
            // outcome's reason replaces it.
            if (response.Body.isEmpty() || response.Header("Content-Type").startsWith("text/plain"))
                response.SetText(status, o.Reason);
            Finish(*job);
            return;
        }
        // When a file follows, a fault status is carried into the response only if the command
        // left it at 200.
        if (status != 200 && response.Status == 200) response.Status = status;
    }
    // Without a folder, as with "/" or "/?COMMAND=...", the answer is the command's response, or
    // an empty 200.
    if (!job->Folder) {
        // "/" with or without a command: whatever the command wrote, else nothing.
        Finish(*job);
        return;
    }
    ServeFile(std::move(job));
}

void TjbWebServer::ServeFile(std::shared_ptr<Tjob> job) {
    TwebResponse& response = job->Response;
    if (!job->File) {
        // "/Mine" gives no remaining segments and "/Mine/" gives one empty segment, and both count
        // as the whole folder. Resolve has already tried the default documents by then.
        const bool wholeFolder = std::all_of(job->Segments.cbegin(), job->Segments.cend(),
                                             [](const QString& s) { return s.isEmpty(); });
        // The identity test makes sure the folder found is the configured one, not a media or
        // built-in folder of the same name.
        if (wholeFolder && FBuiltIn.Count() > 0 &&
            FConfigured.FindFolder(job->Folder->Name()) == job->Folder) {
            // An owner's folder without a page of its own leads to the phone remote.
            const QString target = QLatin1Char('/') + FBuiltIn.Items(0).Name() + QLatin1Char('/');
            response.SetText(302, QStringLiteral("The jukebox's remote is at ") + target);
            response.SetHeader("Location", target.toUtf8());
            Finish(*job);
            return;
        }
        response.SetText(404, QStringLiteral("Not found"));
        Finish(*job);
        return;
    }
    const QString& fileName = *job->File;
    if (IsPage(fileName)) {
        // A page's text is never sent as it is.
        response.SetHeader("Cache-Control", "no-cache");
        response.SetHeader("Expires", "0");
        QStringList params = FormText::DecodeUrlEncoded(job->Request.Query, CommandParams::kMaxCount + 1);
        if (!job->Request.Body.isEmpty()) {
            TmultiPartContainer body;
            QString fault;
            // A body that cannot be decoded adds no fields, and the page runs with the query
            // parameters only.
            if (body.Decode(job->Request.Header("Content-Type"), job->Request.Body, &fault,
                            CommandParams::kMaxCount + 1))
                params += body.Fields();
        }
        const TcommandCaller caller =
            TcommandCaller::Web(job->Peer, job->Loopback, job->Owner && !job->CrossSite);
        TwebPageCall call{fileName, FScriptsFolder, job->Request, std::move(params), caller};
        // The command's result header is saved because the page run may replace the whole
        // response. It is restored afterwards.
        const QByteArray result = response.Header("X-Jukebox-Result");
        try {
            if (FPageRunner)
                FPageRunner(call, response);
            else
                RunPage(call, response);
        } catch (...) {
            LogCaughtError(QStringLiteral("Running the page ") + fileName);
            // A page that throws is logged and answered with 500, replacing whatever it had
            // written.
            response.SetText(500, QStringLiteral("The page failed"));
        }
        if (!result.isEmpty()) response.SetHeader("X-Jukebox-Result", result);
        Finish(*job);
        return;
    }

    auto file = std::make_unique<QFile>(fileName);
    // A file that cannot be opened, or is over the size cap, gets the same 404 as a missing one.
    if (!file->open(QIODevice::ReadOnly) || file->size() > kMaxFileBytes) {
        response.SetText(404, QStringLiteral("Not found"));
        Finish(*job);
        return;
    }
    static const QMimeDatabase mime;
    // The MIME type comes from the extension alone. Text, JavaScript and JSON are sent as UTF-8.
    QByteArray type = mime.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type.startsWith("text/") || type == "application/javascript" || type == "application/json")
        type += "; charset=utf-8";
    // A served file's answer carries only the file, so any body or body file from a command is
    // dropped.
    response.Body.clear();
    response.BodyFile.clear();
    response.SetHeader("Content-Type", type);
    // For HEAD no file is kept, but Content-Length still gives the file's size.
    job->Answer->FileLeft = job->Head ? 0 : file->size();
    job->Answer->File = job->Head ? nullptr : std::move(file);
    response.SetHeader("Content-Length", QByteArray::number(QFileInfo(fileName).size()));
    Finish(*job);
}

void TjbWebServer::RunPage(const TwebPageCall& call, TwebResponse& response) {
    TqzsScripterOptions options;
    options.ScriptsFolder = call.ScriptsFolder;
    TqzsScripter scripter(options);
    scripter.SetAutomationObject(FJukebox);
    TqzsPageRequest page;
    page.Method = call.Request.Method;
    page.Path = call.Request.Path;
    for (const QString& line : call.Params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        // The first of two equal names counts, as for commands.
        bool seen = false;
        // Names are compared without regard to case, and the first occurrence wins. "a=1&A=2"
        // gives a=1.
        for (auto it = page.Params.cbegin(); it != page.Params.cend() && !seen; ++it)
            seen = it.key().compare(name, Qt::CaseInsensitive) == 0;
        if (!seen) page.Params.insert(name, eq < 0 ? QString() : line.mid(eq + 1));
    }
    page.Headers = call.Request.Headers;
    page.Body = call.Request.Body;
    page.Caller = call.Caller;
    page.PeerAddress = call.Caller.Peer;
    const QByteArray result = response.Header("X-Jukebox-Result");
    // The scripter's response replaces the whole response, and the command's result header is put
    // back afterwards.
    response = scripter.Run(call.FileName, page);
    if (!result.isEmpty()) response.SetHeader("X-Jukebox-Result", result);
}

void TjbWebServer::Finish(Tjob& job) {
    Tanswer& a = *job.Answer;
    TwebResponse& r = job.Response;
    if (!r.BodyFile.isEmpty()) {
        // A command's picture follows its body from the file, in blocks like any served file.
        auto file = std::make_unique<QFile>(r.BodyFile);
        r.BodyFile.clear();
        if (!file->open(QIODevice::ReadOnly) || file->size() > kMaxFileBytes) {
            qCWarning(lcWeb) << "Could not open" << file->fileName() << file->errorString();
            r.SetText(404, QStringLiteral("Not found"));
        } else {
            // The length covers the in-memory body followed by the file. For example, 100 bytes
            // plus a 5000-byte file gives 5100.
            r.SetHeader("Content-Length", QByteArray::number(r.Body.size() + file->size()));
            a.FileLeft = job.Head ? 0 : file->size();
            if (!job.Head) a.File = std::move(file);
        }
    }
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 " + QByteArray::number(r.Status) + ' ' + ReasonPhrase(r.Status) + "\r\n";
    head += "Server: Jukebox Server\r\n";
    // A Content-Length that a command, page or served file has set is kept as it is. Otherwise it
    // is the body's size.
    if (r.Header("Content-Length").isEmpty())
        head += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
    if (r.Header("Content-Type").isEmpty() && !r.Body.isEmpty())
        head += "Content-Type: application/octet-stream\r\n";
    // The server alone decides Connection, from the request's keep-alive state. Any Connection
    // header a page or command sets is skipped below.
    head += a.Close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    for (const TwebHeader& h : r.Headers) {
        // Header text from pages and commands may not break the answer's framing.
        if (h.Name.contains('\r') || h.Name.contains('\n') || h.Value.contains('\r') ||
            h.Value.contains('\n'))
            continue;
        if (h.Name.compare("Connection", Qt::CaseInsensitive) == 0) continue;
        head += h.Name + ": " + h.Value + "\r\n";
    }
    head += "\r\n";
    a.Head = std::move(head);
    // A HEAD answer keeps its head, length included, but sends no body.
    a.Body = job.Head ? QByteArray() : std::move(r.Body);
    a.Ready = true;
    // Without a socket the answer is built but has nowhere to go. If the socket exists, the
    // connection is pumped only if it is still in the table.
    if (!job.Socket) return;
    auto it = FConnections.find(job.Socket.data());
    if (it != FConnections.end()) Pump(*it->second);
}
