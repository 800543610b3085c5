// The built-in web server: serves files from virtual folders, runs script pages and carries
// remote commands in request parameters. Our own listener makes each socket and a request reader
// keeps the size limits as bytes arrive; Qt's HTTP server signals complete requests; answers go
// out in request order, files in large blocks. Lives on the UI thread, where every request is
// handled; password checks run on the thread pool and come back here. The main window owns it.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "remote/command_caller.h"
#include "remote/html_commander.h"
#include "remote/virtual_web_folders.h"
#include "remote/web_message.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class IremoteCommandGate;
class IwebPasswordCheck;
class QTcpSocket;
class TiniFile;
class TwebListener;
class TmyStringCommander;
class TjukeboxAutomation;

// One script page run: the page file and what the request brought. Params are the query's and
// the form body's name=value lines; Caller carries the request's rights.
struct TwebPageCall {
    QString FileName;
    QString ScriptsFolder;
    const TwebRequest& Request;
    QStringList Params;
    TcommandCaller Caller;
};
// Runs a page and fills the response (status, headers, body).
using TwebPageRunner = std::function<void(const TwebPageCall& call, TwebResponse& response)>;

class TjbWebServer : public QAbstractHttpServer, public TObject {
    Q_OBJECT

public:
    static constexpr quint16 kDefaultPort = 50080;
    static constexpr int kMaxConnections = 2000;
    static constexpr qint64 kHeadTimeoutMs = 10'000;
    static constexpr qint64 kStallTimeoutMs = 30'000;
    static constexpr qint64 kIdleTimeoutMs = 120'000;

    explicit TjbWebServer(TmyStringCommander& commander, QObject* parent = nullptr);
    ~TjbWebServer() override;

    // Milliseconds of a monotonic clock for the time-outs; the steady clock when unset.
    std::function<qint64()> Clock;
    // Fired after Enabled changed.
    TnotifyEvent OnChange;

    // [WebServer] Port (default 50080), Address (empty: every interface), Enabled through
    // SetEnabled.
    void LoadSettings(const TiniFile& ini);
    void SaveSettings(TiniFile& ini) const;

    bool Enabled() const noexcept { return FEnabled; }
    // Stores the choice, starts or stops, then fires OnChange. A start that fails leaves Enabled
    // off and throws EvjError with the reason; the saved choice stays for the next start.
    void SetEnabled(bool value);
    // Listens when not listening; throws EvjError with the reason when the port cannot be opened.
    void Start();
    void Stop() noexcept;
    bool Listening() const;
    // The port listened on (the chosen one when port 0 was asked for), else the configured one.
    quint16 GetPort() const;
    void SetPort(quint16 port) noexcept { FPort = port; }
    void SetAddress(const QHostAddress& address) { FAddress = address; }

    TmyHTMLCommander& HTMLCommander() noexcept { return FHTMLCommander; }
    TvirtualWebFolders& ConfiguredFolders() noexcept { return FConfigured; }
    TvirtualWebFolders& MediaFolders() noexcept { return FMedia; }
    // The phone remote's folder: served read-only from the installed data as "remote".
    void SetBuiltInFolder(const QString& name, const QString& path);
    // Media folders "MediaFolderA<i>" and "MediaFolderV<i>", rebuilt from the library's lists.
    void SetMediaFolders(const QStringList& audio, const QStringList& video);
    // The library's audio and video folder lists, asked before each request looks for its
    // folder: the media folders are rebuilt whenever the lists differ from the last ones, so a
    // reload of the library's folders is served at once.
    using TmediaFolderSource = std::function<void(QStringList& audio, QStringList& video)>;
    void SetMediaFolderSource(TmediaFolderSource source) { FMediaSource = std::move(source); }
    // Reads virtualfolders.ini; without any folder there, "Site" is the web folder's "Site/".
    // The file is where the folders are saved (also once a clear password has been hashed).
    void LoadConfiguredFolders(const QString& fileName, const QString& webFolder);
    // Throws EvjError when the file cannot be written.
    void SaveConfiguredFolders() const;
    void SetScriptsFolder(const QString& folder) { FScriptsFolder = folder; }
    void SetGate(const IremoteCommandGate* gate) noexcept { FGate = gate; }
    void SetPasswordCheck(IwebPasswordCheck* check) noexcept { FPasswords = check; }
    // Script pages run on the script engine with this "Jukebox" object (null: none) unless a
    // runner of their own is set.
    void SetAutomationObject(TjukeboxAutomation* jukebox) noexcept { FJukebox = jukebox; }
    void SetPageRunner(TwebPageRunner runner) { FPageRunner = std::move(runner); }

    // Applies the time-outs now; the sweep timer calls it every second.
    void Sweep();
    int ConnectionCount() const noexcept { return static_cast<int>(FConnections.size()); }
    // At most this many connections; a new one closes the oldest idle one, or is refused.
    void SetMaxConnections(int count) noexcept { FMaxConnections = count; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Tanswer;
    struct Tconnection;
    struct Tjob;
    friend class TwebListener;

    qint64 Now() const;
    void Accept(QTcpSocket* socket);
    void BytesArrived(QTcpSocket* socket);
    void AfterParser(QTcpSocket* socket);
    void ParserConnected();
    void Forget(QTcpSocket* socket);
    void DispatchQueued(Tconnection& c);
    void Pump(Tconnection& c);
    void Refuse(Tconnection& c);
    bool CloseOldestIdle();

    void Handle(std::shared_ptr<Tjob> job);
    void AfterPasswords(std::shared_ptr<Tjob> job);
    void RunCommand(std::shared_ptr<Tjob> job);
    void AfterCommand(std::shared_ptr<Tjob> job);
    void ServeFile(std::shared_ptr<Tjob> job);
    void RunPage(const TwebPageCall& call, TwebResponse& response);
    void Finish(Tjob& job);
    void FollowMediaFolders();

    TmyHTMLCommander FHTMLCommander;
    TvirtualWebFolders FConfigured;
    TvirtualWebFolders FMedia;
    TmediaFolderSource FMediaSource;
    QStringList FMediaAudio, FMediaVideo;  // the lists FMedia was built from
    TvirtualWebFolders FBuiltIn;
    QString FFoldersFile;
    QString FScriptsFolder;
    const IremoteCommandGate* FGate = nullptr;
    IwebPasswordCheck* FPasswords = nullptr;
    TwebPageRunner FPageRunner;
    TjukeboxAutomation* FJukebox = nullptr;

    bool FEnabled = false;
    bool FSavedEnabled = false;
    int FMaxConnections = kMaxConnections;
    quint16 FPort = kDefaultPort;
    QHostAddress FAddress = QHostAddress::Any;
    TwebListener* FListener = nullptr;  // child; replaced on every start
    std::unordered_map<QTcpSocket*, std::unique_ptr<Tconnection>> FConnections;
    quint64 FSerial = 0;
    std::vector<QPointer<QTcpSocket>> FAwaitingParser;
    QTimer FSweepTimer;
    QThreadPool FPool;  // password checks
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
