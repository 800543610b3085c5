#include "platform/single_instance.h"

#include "common/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace {

// A frame: kind (1 byte), parameter count (4 bytes), payload length (4 bytes), payload; numbers
// big-endian. Commands carry UTF-8 text; a raise request has no payload and is answered by one
// acknowledgement byte, so the second start knows the first has read everything.
constexpr quint8 kFrameCommands = 1;
constexpr quint8 kFrameRaise = 2;
constexpr char kAck = 'K';
constexpr int kHeaderBytes = 9;
constexpr int kWriteTimeoutMs = 2000;
constexpr int kAckTimeoutMs = 2000;

QByteArray Frame(quint8 kind, qint32 count, const QByteArray& payload) {
    QByteArray out(kHeaderBytes, Qt::Uninitialized);
    out[0] = static_cast<char>(kind);
    qToBigEndian<qint32>(count, out.data() + 1);
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data() + 5);
    return out + payload;
}

}  // namespace

QString TsingleInstance::MutexName(const QString& title, const QString& instance) {
    QString name;
    for (const QChar c : title + instance) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) name += c;
    }
    return name;
}

QString TsingleInstance::DefaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

TsingleInstance::TsingleInstance(const QString& mutexName, const QString& folder, QObject* parent)
    : QObject(parent), FMutexName(mutexName), FFolder(folder) {
    Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

TsingleInstance::~TsingleInstance() {
    if (FServer) FServer->close();
    if (FLock) FLock->unlock();
}

QString TsingleInstance::LockFileName() const {
    return FFolder + QLatin1Char('/') + FMutexName + QStringLiteral(".lock");
}

QString TsingleInstance::ServerName() const {
    return FFolder + QLatin1Char('/') + FMutexName + QStringLiteral(".socket");
}

TsingleInstance::Tclaim TsingleInstance::Claim() {
    FLastError.clear();
    if (FLock && FLock->isLocked()) return Tclaim::First;
    if (!QDir().mkpath(FFolder)) {
        FLastError = QStringLiteral("The folder %1 cannot be created.").arg(FFolder);
        return Tclaim::Failed;
    }
    FLock = std::make_unique<QLockFile>(LockFileName());
    // Only a dead owner makes the lock stale, never its age: a jukebox runs for weeks.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0)) return Tclaim::First;
    switch (FLock->error()) {
        case QLockFile::LockFailedError:
            // Something that is not a lock file holds its name: no process will ever own it.
            if (!QFileInfo(LockFileName()).isFile()) {
                FLastError =
                    QStringLiteral("The lock file %1 cannot be created: another kind of file has its name.")
                        .arg(LockFileName());
                break;
            }
            return Tclaim::Second;
        case QLockFile::PermissionError:
            FLastError = QStringLiteral("The lock file %1 cannot be written.").arg(LockFileName());
            break;
        default:
            FLastError = QStringLiteral("The lock file %1 cannot be created.").arg(LockFileName());
            break;
    }
    FLock.reset();
    return Tclaim::Failed;
}

void TsingleInstance::Listen() {
    if (Listening()) return;
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file still there belongs to a process that died.
    QLocalServer::removeServer(ServerName());
    if (!FServer->listen(ServerName())) {
        const QString why = FServer->errorString();
        FServer.reset();
        throw EvjError(QStringLiteral("The hand-over socket %1 cannot listen: %2").arg(ServerName(), why));
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TsingleInstance::NewConnection);
}

void TsingleInstance::NewConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        socket->setParent(this);
        FBuffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            FBuffers.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) ReadFrames(socket);
    }
}

void TsingleInstance::ReadFrames(QLocalSocket* socket) {
    if (!FBuffers.contains(socket)) return;
    FBuffers[socket].append(socket->readAll());
    // The buffer is looked up on every turn: answering a raise may end the connection (and
    // drop its buffer) underneath the loop.
    for (;;) {
        const auto it = FBuffers.find(socket);
        if (it == FBuffers.end() || it->size() < kHeaderBytes) return;
        QByteArray& buffer = *it;
        const auto kind = static_cast<quint8>(buffer[0]);
        const qint32 count = qFromBigEndian<qint32>(buffer.constData() + 1);
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 5);
        if (length > kMaxFrameBytes || (kind != kFrameCommands && kind != kFrameRaise)) {
            qWarning("Dropped a hand-over connection with a malformed frame.");
            FBuffers.erase(it);
            socket->abort();
            return;
        }
        if (static_cast<quint64>(buffer.size()) < kHeaderBytes + quint64(length)) return;
        const QByteArray payload = buffer.mid(kHeaderBytes, length);
        buffer.remove(0, kHeaderBytes + qsizetype(length));
        QPointer<TsingleInstance> self(this);
        if (kind == kFrameCommands) {
            const QString text = QString::fromUtf8(payload);
            QMetaObject::invokeMethod(
                this,
                [self, count, text] {
                    if (self && self->OnCommands) self->OnCommands(count, text);
                },
                Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && self->OnRaise) self->OnRaise();
                },
                Qt::QueuedConnection);
            socket->write(QByteArray(1, kAck));
            socket->flush();
        }
    }
}

bool TsingleInstance::HandOver(int paramCount, const QString& text) {
    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (attempt > 0 && Sleep) Sleep(IntervalMs);
        socket.connectToServer(ServerName());
        if (socket.state() == QLocalSocket::ConnectedState || socket.waitForConnected(IntervalMs)) {
            connected = true;
            break;
        }
        socket.abort();
    }
    if (!connected) return false;
    socket.write(Frame(kFrameCommands, paramCount, text.toUtf8()));
    socket.write(Frame(kFrameRaise, 0, {}));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWriteTimeoutMs))
            throw EvjError(QStringLiteral("The running jukebox did not take the command line: %1")
                               .arg(socket.errorString()));
    }
    // The acknowledgement only tells that the first has read everything; without it the text
    // still sits in the socket for the first to read.
    if (socket.bytesAvailable() == 0) socket.waitForReadyRead(kAckTimeoutMs);
    socket.disconnectFromServer();
    return true;
}
