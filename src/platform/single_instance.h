// One jukebox per instance name: a lock file decides which process is the first, and a local
// socket beside it takes the command lines that later starts hand over. Both live in the user's
// runtime folder and carry the instance name, so separate instances never see each other's
// hand-overs. The object lives on the UI thread; hand-over callbacks run there, queued, so a
// handler may open dialogs without the socket being read again underneath it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalSocket;

class TsingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Tclaim { First, Second, Failed };

    // The application title followed by the instance value, keeping only 0-9, A-Z and a-z.
    static QString MutexName(const QString& title, const QString& instance);
    // The user's runtime folder ($XDG_RUNTIME_DIR), where lock and socket live.
    static QString DefaultFolder();

    explicit TsingleInstance(const QString& mutexName, const QString& folder = DefaultFolder(),
                             QObject* parent = nullptr);
    ~TsingleInstance() override;

    QString LockFileName() const;
    QString ServerName() const;

    // Takes the instance lock. Second: a live process holds it. Failed: it could not be taken
    // for another reason (LastError says why). A lock left by a process that died is taken over.
    Tclaim Claim();
    // First instance: start taking hand-overs. A socket left by a process that died is replaced.
    // Throws EvjError when the socket cannot listen.
    void Listen();
    bool Listening() const noexcept { return FServer && FServer->isListening(); }
    const QString& LastError() const noexcept { return FLastError; }

    // Second instance: look for the first (Tries attempts, IntervalMs apart), hand it the
    // parameter count and command text and ask it to raise its window. Returns false when the
    // first never answered (nothing was sent); throws EvjError when the hand-over broke off.
    bool HandOver(int paramCount, const QString& text);

    int Tries = 201;
    int IntervalMs = 10;
    // How the hand-over waits between attempts; tests replace it.
    std::function<void(int ms)> Sleep;

    // First instance: a later start handed over its command text / asked for the window.
    std::function<void(int paramCount, const QString& text)> OnCommands;
    std::function<void()> OnRaise;

    // Frames larger than this are not read: the connection is dropped instead.
    static constexpr quint32 kMaxFrameBytes = 64u * 1024u * 1024u;

private:
    void NewConnection();
    void ReadFrames(QLocalSocket* socket);

    QString FMutexName;
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
    QHash<QLocalSocket*, QByteArray> FBuffers;
    QString FLastError;
};
