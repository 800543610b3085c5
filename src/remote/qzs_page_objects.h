// The objects a script page works with: "Request", "Response", "Server", "Jukebox" and "MediaDB".
// Made by TqzsScripter for one page run, owned by it (C++ ownership in the engine), UI thread.
#pragma once

#include "remote/command_caller.h"
#include "remote/command_outcome.h"
#include "remote/qzs_scripter.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QJSEngine;
class TireVezirivInterfaceClass;

class TqzsRequest : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Method READ Method CONSTANT)
    Q_PROPERTY(QString Path READ Path CONSTANT)
    Q_PROPERTY(QVariantMap Params READ Params CONSTANT)
    Q_PROPERTY(QString Body READ Body CONSTANT)
    Q_PROPERTY(QString PeerAddress READ PeerAddress CONSTANT)
    // The request carried the party-play password: the page acts for the owner.
    Q_PROPERTY(bool Owner READ Owner CONSTANT)
public:
    explicit TqzsRequest(const TqzsPageRequest& request) : FRequest(request) {}

    QString Method() const { return QString::fromLatin1(FRequest.Method); }
    QString Path() const { return FRequest.Path; }
    QVariantMap Params() const;
    QString Body() const;
    QString PeerAddress() const { return FRequest.PeerAddress; }
    bool Owner() const { return FRequest.Caller.Owner; }

    // The parameter of that name (letter case ignored), or the fallback.
    Q_INVOKABLE QString Param(const QString& name, const QString& fallback = {}) const;
    Q_INVOKABLE int IntParam(const QString& name, int fallback = 0) const;
    // The first header of that name (letter case ignored), or "".
    Q_INVOKABLE QString Header(const QString& name) const;

private:
    const TqzsPageRequest& FRequest;
};

class TqzsResponse : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Result READ Result)
    Q_PROPERTY(QString ContentType READ ContentType WRITE SetContentType)
    Q_PROPERTY(int Status READ Status WRITE SetStatus)
public:
    // output: the page's answer so far, counted with the buffer against limit; overflow is called
    // once, when a write would pass the limit (the write is dropped).
    TqzsResponse(QJSEngine& engine, const QByteArray& output, qint64 limit, std::function<void()> overflow);

    Q_INVOKABLE void Write(const QJSValue& value);
    Q_INVOKABLE void WriteLn(const QJSValue& value = QJSValue(QJSValue::UndefinedValue));
    Q_INVOKABLE void Clear();
    // Adds the header line "name: value". Names and values with line breaks are refused, and the
    // server's own headers (length, encoding, connection) cannot be set.
    Q_INVOKABLE void AddHeader(const QString& name, const QString& value);
    // 302 to the address.
    Q_INVOKABLE void Redirect(const QString& url);

    QString Result() const { return QString::fromUtf8(FBuffer); }
    const QByteArray& Buffer() const noexcept { return FBuffer; }
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString& type);
    int Status() const noexcept { return FStatus; }
    void SetStatus(int status);
    const QStringList& HeaderLines() const noexcept { return FHeaders; }

private:
    bool Append(const QByteArray& bytes);

    QJSEngine& FEngine;
    const QByteArray& FOutput;
    QByteArray FBuffer;
    qint64 FLimit;
    std::function<void()> FOverflow;
    bool FOverflowed = false;
    QString FContentType = QStringLiteral("text/html");
    int FStatus = 200;
    QStringList FHeaders;
};

class TqzsServer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
public:
    QString Name() const { return QStringLiteral("Jukebox Server"); }
    Q_INVOKABLE QString HTMLEncode(const QString& text) const;
    Q_INVOKABLE QString URLEncode(const QString& text) const;
};

// The jukebox as a page sees it: reads, and commands run with the request's caller, so party
// play's gates and the credits apply as they do to a command URL.
class TqzsJukebox : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Ready READ Ready)
    Q_PROPERTY(QString State READ State)
    Q_PROPERTY(qint64 Position READ Position)
    Q_PROPERTY(int Volume READ Volume)
    Q_PROPERTY(bool PartyPlay READ PartyPlay)
    Q_PROPERTY(bool CreditMode READ CreditMode)
    Q_PROPERTY(int Credits READ Credits)
    Q_PROPERTY(QVariantMap CurrentTrack READ CurrentTrack)
    Q_PROPERTY(int QueueCount READ QueueCount)
    Q_PROPERTY(int WebPort READ WebPort)
public:
    TqzsJukebox(TireVezirivInterfaceClass& bridge, const TcommandCaller& caller)
        : FBridge(bridge), FCaller(caller) {}

    bool Ready() const;
    QString State() const;
    qint64 Position() const;
    int Volume() const;
    bool PartyPlay() const;
    bool CreditMode() const;
    int Credits() const;
    QVariantMap CurrentTrack() const;
    int QueueCount() const;
    int WebPort() const;

    // Up to count entries of the queue from offset (all when count is left out).
    Q_INVOKABLE QVariantList Queue(int offset = 0, int count = -1) const;
    Q_INVOKABLE QStringList Artists() const;
    Q_INVOKABLE QStringList Albums() const;
    // The artists of the library's tracks, sorted without regard to case: no grouping nodes.
    Q_INVOKABLE QStringList TrackArtists() const;
    // The albums of one artist in library order; the tracks of one album (artist "" for any).
    Q_INVOKABLE QStringList ArtistAlbums(const QString& artist) const;
    Q_INVOKABLE QVariantList AlbumTracks(const QString& artist, const QString& album) const;
    Q_INVOKABLE QVariantList Tracks(int offset, int count) const;
    Q_INVOKABLE QVariantList Search(const QString& text, int offset = 0, int count = 50) const;
    // Whether party play would let this request run the command now.
    Q_INVOKABLE bool MayRun(const QString& command) const;

    // Commands give {Ok, Result, Reason}: Result is the outcome's name ("Done", "Refused",
    // "PasswordRequired", ...; "Queued" when it waits its turn), Reason a sentence for a person.
    Q_INVOKABLE QVariantMap RunCommand(const QString& command, int number = 0);
    Q_INVOKABLE QVariantMap ExecuteLine(const QString& line);
    Q_INVOKABLE QVariantMap Execute(const QVariantMap& params);

private:
    QVariantMap Outcome(const std::function<void(TcommandReply)>& run);

    TireVezirivInterfaceClass& FBridge;
    TcommandCaller FCaller;
};

// The library database, read-only: Query runs one SELECT. Without a database Open is false and
// every query gives no rows.
class TqzsMediaDB : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Open READ Open CONSTANT)
public:
    TqzsMediaDB(QJSEngine& engine, std::function<QVariantList(const QString&)> query)
        : FEngine(engine), FQuery(std::move(query)) {}
    bool Open() const { return static_cast<bool>(FQuery); }
    Q_INVOKABLE QVariantList Query(const QString& select);

private:
    QJSEngine& FEngine;
    std::function<QVariantList(const QString&)> FQuery;
};
