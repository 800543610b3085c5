// The phone remote in a real browser against the real jukebox: headless Chromium at a phone's
// size, driven over its DevTools protocol, on a demo library with covers, played on fakesink.
// With VJ_SHOTS_DIR set, the views are also saved there as pictures for a person to look at
// (scripts/site_screenshot.sh).
#include "app/jukebox_process.h"
#include "common/password_hash.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <functional>
#include <map>
#include <set>

namespace {

// A GET on loopback; the body, or empty on any failure.
QByteArray Get(const QUrl& url, int* status = nullptr) {
    // A fresh manager for each call. QTest::qWaitFor runs the event loop, so the reply can make
    // progress while the test waits.
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    QNetworkReply* reply = net.get(request);
    // Aborted after 15 seconds, so the reply is finished before it is read and deleted.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 15000)) reply->abort();
    // The status is 0 when no HTTP status arrived.
    if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any network or HTTP error, a 404 included, gives an empty body. Parsing that as JSON yields
    // an empty object.
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

// One page of the browser over the DevTools protocol: commands by id, answers awaited.
class TdevTools {
public:
    bool Connect(const QUrl& url) {
        // Every message with an id answers a command and is kept by id until Call takes it. Events
        // carry no id and are dropped.
        QObject::connect(&FSocket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                FReplies[message[QStringLiteral("id")].toInt()] = message;
        });
        FSocket.open(url);
        // Waits up to 15 seconds for the socket to connect, and returns false otherwise.
        return QTest::qWaitFor([this] { return FSocket.state() == QAbstractSocket::ConnectedState; }, 15000);
    }

    // The command's result; an "error" member when it failed or took too long.
    QJsonObject Call(const QString& method, const QJsonObject& params = {}) {
        // Ids start at 1 and grow, so each answer is matched to its own command.
        const int id = ++FNextId;
        FSocket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                                  .toJson(QJsonDocument::Compact)));
        // qWaitFor spins the event loop, which lets the socket deliver the answer into FReplies.
        if (!QTest::qWaitFor([&] { return FReplies.count(id) > 0; }, 30000))
            return {{"error", QStringLiteral("no answer to ") + method}};
        const QJsonObject reply = FReplies[id];
        // Erased once taken, so the map holds only answers that have not been read yet.
        FReplies.erase(id);
        // Returns the whole reply when it holds an error, and only its result otherwise, so
        // callers read result members directly.
        return reply.contains(QStringLiteral("error")) ? reply : reply[QStringLiteral("result")].toObject();
    }

    QJsonValue Evaluate(const QString& expression) {
        // returnByValue brings objects back as JSON, and awaitPromise waits for a promise's value.
        // A failed call has no result, so this gives an undefined value, which reads as false.
        return Call(QStringLiteral("Runtime.evaluate"), {{"expression", expression},
                                                         {"returnByValue", true},
                                                         {"awaitPromise", true}})[QStringLiteral("result")]
            .toObject()[QStringLiteral("value")];
    }

    bool WaitUntil(const QString& expression, int ms = 30000) {
        // Polls the expression until it is truthy. Each poll is a full round trip to the browser.
        return QTest::qWaitFor([&] { return Evaluate(expression).toBool(); }, ms);
    }

    QImage Screenshot() {
        // The PNG comes back base64 encoded. Any failure gives a null image.
        const QJsonObject shot = Call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
        return QImage::fromData(QByteArray::fromBase64(shot[QStringLiteral("data")].toString().toLatin1()),
                                "PNG");
    }

private:
    QWebSocket FSocket;
    int FNextId = 0;
    std::map<int, QJsonObject> FReplies;
};

class PhoneRemote : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless shell build is preferred. The full browser also runs headless because of
        // the --headless switch.
        FBrowser = QStandardPaths::findExecutable(QStringLiteral("chromium-headless-shell"));
        if (FBrowser.isEmpty()) FBrowser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (FBrowser.isEmpty()) GTEST_SKIP() << "no headless Chromium (scripts/deps.sh installs it)";
        ASSERT_TRUE(FDir.isValid());
        // Six tracks of thirty seconds each. PutCovers runs before the scan, so the covers already
        // lie beside the albums when they are scanned.
        const QString music = vjtest::MakeScannedDemo(FDir.path(), 30, 6, PutCovers);
        ASSERT_FALSE(music.isEmpty());
        FPort = vjtest::FreeLoopbackPort();
        ASSERT_NE(FPort, 0);
        // Settings shared by both tests. StartJukebox may add more before the jukebox starts.
        ASSERT_EQ(vjtest::WriteJukeboxSettings(
                      FDir.path(),
                      {{QStringLiteral("Jukebox"), QStringLiteral("AudioFolders"), music},
                       {QStringLiteral("Preferences"), QStringLiteral("AutoPlay"), QStringLiteral("1")},
                       {QStringLiteral("WebServer"), QStringLiteral("Port"), QString::number(FPort)},
                       {QStringLiteral("WebServer"), QStringLiteral("Address"), QStringLiteral("127.0.0.1")},
                       {QStringLiteral("WebServer"), QStringLiteral("Enabled"), QStringLiteral("1")}}),
                  QString());
    }

    // Starts the jukebox with these settings besides the common ones; false when it did not
    // start or its web server never listened.
    bool StartJukebox(const QList<QStringList>& settings = {}) {
        // Extra settings go into the same file after the common ones, so a test can switch on
        // party play before the jukebox reads its settings.
        if (!vjtest::WriteJukeboxSettings(FDir.path(), settings).isEmpty()) return false;
        if (!vjtest::StartJukebox(FJukebox, FDir.path(),
                                  QStringLiteral("remote%1").arg(QCoreApplication::applicationPid())))
            return false;
        // Polls with a fresh socket each time, 500 ms per try, for up to 30 seconds, until the web
        // server accepts a connection.
        return QTest::qWaitFor(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, FPort);
                return probe.waitForConnected(500);
            },
            30000);
    }

    void TearDown() override {
        // Stops the browser before the jukebox. StopProcess ignores processes that are not
        // running.
        for (QProcess* p : {&FChromium, &FJukebox}) vjtest::StopProcess(*p);
    }

    QString Path(const QString& rel) const { return FDir.path() + u'/' + rel; }
    QUrl Url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path));
    }

    // A colourful picture beside every album, where the cover lookup finds it.
    static void PutCovers(const QString& music) {
        // Counts albums so that each one gets a different blue.
        int n = 0;
        QDir root(music);
        for (const QString& artist : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& album :
                 QDir(root.filePath(artist)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QImage cover(240, 240, QImage::Format_RGB32);
                ++n;
                for (int y = 0; y < cover.height(); ++y)
                    for (int x = 0; x < cover.width(); ++x) cover.setPixel(x, y, qRgb(x, y, (n * 70) % 256));
                const QString folder = root.filePath(artist + u'/' + album);
                // The same picture is saved as both folder.jpg and cover.jpg at JPEG quality 95.
                cover.save(folder + QStringLiteral("/folder.jpg"), "JPEG", 95);
                cover.save(folder + QStringLiteral("/cover.jpg"), "JPEG", 95);
            }
    }

    QJsonObject Status() {
        return QJsonDocument::fromJson(Get(Url(QStringLiteral("/remote/status.qzs")))).object();
    }

    bool StartBrowser() {
        const QString profile = Path(QStringLiteral("chromium"));
        FChromium.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets Chromium choose a free debugging port. A private profile keeps its files in
        // the test folder, and the window is 412 by 915.
        FChromium.start(
            FBrowser,
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
             QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--user-data-dir=") + profile,
             QStringLiteral("--window-size=412,915"), QStringLiteral("--hide-scrollbars"),
             QStringLiteral("--disable-gpu"), QStringLiteral("about:blank")});
        if (!FChromium.waitForStarted(10000)) return false;
        // Chromium names the port it took in this file of the profile.
        QByteArray port;
        // Waits for the first line of DevToolsActivePort to hold the port Chromium chose.
        if (!QTest::qWaitFor(
                [&] {
                    QFile file(profile + QStringLiteral("/DevToolsActivePort"));
                    if (!file.open(QIODevice::ReadOnly)) return false;
                    port = file.readLine().trimmed();
                    return !port.isEmpty();
                },
                20000))
            return false;
        // DevTools' list of targets. The first one of type page is the tab opened on about:blank.
        const QJsonArray targets =
            QJsonDocument::fromJson(
                Get(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(QString::fromLatin1(port)))))
                .array();
        for (const QJsonValue& target : targets)
            if (target[QStringLiteral("type")].toString() == QStringLiteral("page"))
                return FPage.Connect(QUrl(target[QStringLiteral("webSocketDebuggerUrl")].toString()));
        // False when no page target exists.
        return false;
    }

    // Saves the view for a person when VJ_SHOTS_DIR names a folder.
    void Keep(const QImage& shot, const char* name) {
        const QString folder = qEnvironmentVariable("VJ_SHOTS_DIR");
        // Nothing is saved unless the variable names a folder that exists or can be made.
        if (!folder.isEmpty() && QDir().mkpath(folder))
            shot.save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"));
    }

    QString FBrowser;
    QTemporaryDir FDir;
    quint16 FPort = 0;
    QProcess FJukebox;
    QProcess FChromium;
    TdevTools FPage;
};

TEST_F(PhoneRemote, ShowsThePlayingTrackWithItsCoverAndQueuesASearchResult) {
    ASSERT_TRUE(StartJukebox()) << "the jukebox's web server never listened";

    // The jukebox plays by itself once the library is loaded.
    QJsonObject status;
    // Waits up to a minute for auto-play to put a track object into the status.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            status = Status();
            return status[QStringLiteral("track")].isObject();
        },
        60000))
        << "the status page never showed a playing track";
    const QString title = status[QStringLiteral("track")][QStringLiteral("Title")].toString();
    ASSERT_FALSE(title.isEmpty());

    ASSERT_TRUE(StartBrowser()) << "headless Chromium did not start";
    // Emulates a mobile viewport at scale factor 1, so screenshots are 412 pixels wide, as checked
    // below.
    FPage.Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
               {{"width", 412}, {"height", 915}, {"deviceScaleFactor", 1}, {"mobile", true}});
    FPage.Call(QStringLiteral("Page.enable"));
    FPage.Call(QStringLiteral("Page.navigate"), {{"url", Url(QStringLiteral("/remote/")).toString()}});

    // The title the jukebox plays shows (it may have moved on to the next track meanwhile).
    ASSERT_TRUE(FPage.WaitUntil(
        QStringLiteral("document.getElementById('now-title').textContent.length > 0 && "
                       "document.getElementById('now-title').textContent != 'Nothing playing'")));
    // Compared with a fresh status, since the track may have changed after the first status was
    // read.
    const QString shown =
        FPage.Evaluate(QStringLiteral("document.getElementById('now-title').textContent")).toString();
    EXPECT_EQ(shown, Status()[QStringLiteral("track")][QStringLiteral("Title")].toString());

    // The cover arrives and the screenshot shows a picture where it sits, not a flat area.
    ASSERT_TRUE(
        FPage.WaitUntil(QStringLiteral("(() => { const c = document.getElementById('cover'); return "
                                       "!c.hidden && c.complete && c.naturalWidth > 0; })()")))
        << "the cover never loaded";
    // The cover's box in CSS pixels, which at scale factor 1 are also screenshot pixels.
    const QJsonObject box =
        FPage
            .Evaluate(
                QStringLiteral("(() => { const r = document.getElementById('cover').getBoundingClientRect();"
                               " return {x: r.x, y: r.y, w: r.width, h: r.height}; })()"))
            .toObject();
    const QImage shot = FPage.Screenshot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), 412);
    Keep(shot, "phone-now-playing");
    std::set<QRgb> colours;
    // toInt drops the fractions of the box. A width above 100 leaves room for the 10-pixel
    // margins.
    const int x0 = box["x"].toInt(), y0 = box["y"].toInt(), w = box["w"].toInt(), h = box["h"].toInt();
    ASSERT_GT(w, 100);
    // Samples every 8th pixel inside a 10-pixel margin. Masking with 0xf0f0f0 keeps the top four
    // bits of each colour channel, so JPEG noise does not count as a new colour.
    for (int y = y0 + 10; y < y0 + h - 10; y += 8)
        for (int x = x0 + 10; x < x0 + w - 10; x += 8) colours.insert(shot.pixel(x, y) & 0xf0f0f0);
    // More than 20 distinct masked colours means the gradient shows, not a flat area.
    EXPECT_GT(colours.size(), 20u) << "the cover area is blank";

    // A search result queued from the phone reaches the jukebox's queue.
    FPage.Evaluate(QStringLiteral("document.querySelector('.tab[data-view=search]').click()"));
    // Searching for the playing track's artist finds at least that track.
    const QString artist = status[QStringLiteral("track")][QStringLiteral("Artist")].toString();
    // The artist goes in as a JSON-quoted string literal, and the input event sets off the page's
    // search.
    FPage.Evaluate(
        QStringLiteral("(() => { const b = document.getElementById('search-box'); b.value = %1;"
                       " b.dispatchEvent(new Event('input')); })()")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{artist}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1)));
    ASSERT_TRUE(FPage.WaitUntil(QStringLiteral("document.querySelectorAll('#results .act.add').length > 0")));
    Keep(FPage.Screenshot(), "phone-search");
    // The first result's title is the one the queue must show later.
    const QString picked =
        FPage.Evaluate(QStringLiteral("document.querySelector('#results .row-title').textContent"))
            .toString();
    FPage.Evaluate(QStringLiteral("document.querySelector('#results .act.add').click()"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Passes once any queue entry of the status page has the picked title.
            for (const QJsonValue& entry : Status()[QStringLiteral("queue")].toArray())
                if (entry[QStringLiteral("Title")].toString() == picked) return true;
            return false;
        },
        20000))
        << "the queued track never reached the queue: " << picked.toStdString();

    // The queue view lists it.
    FPage.Evaluate(QStringLiteral("document.querySelector('.tab[data-view=queue]').click()"));
    // The title goes in as an escaped string literal, the same way JsString builds it.
    EXPECT_TRUE(FPage.WaitUntil(
        QStringLiteral("document.getElementById('queue').textContent.includes(%1)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{picked}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1))));
    Keep(FPage.Screenshot(), "phone-queue");
    FPage.Evaluate(QStringLiteral("document.querySelector('.tab[data-view=browse]').click()"));
    EXPECT_TRUE(FPage.WaitUntil(QStringLiteral("document.querySelectorAll('#browse .row').length > 0")));
    Keep(FPage.Screenshot(), "phone-browse");
}

}  // namespace

namespace {

// A JavaScript string literal of the text.
QString JsString(const QString& text) {
    // JSON-encodes a one-element array and strips the brackets. For abc this yields "abc" with its
    // quotes, and quotes or backslashes inside come out escaped.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// The status of a GET with the party-play password as HTTP Basic (none when empty).
int GetWithPassword(const QUrl& url, const QString& password) {
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    // Basic credentials with the user owner and the given password, base64 encoded.
    if (!password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + ("owner:" + password.toUtf8()).toBase64());
    QNetworkReply* reply = net.get(request);
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 15000)) reply->abort();
    // The status is 0 when no HTTP status arrived, as after an abort.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

}  // namespace

TEST_F(PhoneRemote, InCreditModeAGuestsQueueingCostsACreditAndIsRefusedWithoutOne) {
    // Party play with credit mode on, and the password stored as a hash made by PasswordHash.
    ASSERT_TRUE(
        StartJukebox({{QStringLiteral("PartyPlay"), QStringLiteral("StartInPartyPlay"), QStringLiteral("1")},
                      {QStringLiteral("PartyPlay"), QStringLiteral("EnableCreditMode"), QStringLiteral("1")},
                      {QStringLiteral("PartyPlay"), QStringLiteral("Password"),
                       PasswordHash::Hash(QStringLiteral("Secret"))}}))
        << "the jukebox's web server never listened";
    QJsonObject status;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            status = Status();
            return status[QStringLiteral("partyPlay")].toBool() && status[QStringLiteral("track")].isObject();
        },
        60000))
        << "the jukebox never played in party play";
    ASSERT_TRUE(status[QStringLiteral("creditMode")].toBool());
    // Credit mode starts at zero credits, which the refused first tap depends on.
    ASSERT_EQ(status[QStringLiteral("credits")].toInt(), 0);
    // Kept to show that the refused requests queued nothing.
    const int queuedBefore = status[QStringLiteral("queueCount")].toInt();

    ASSERT_TRUE(StartBrowser()) << "headless Chromium did not start";
    FPage.Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
               {{"width", 412}, {"height", 915}, {"deviceScaleFactor", 1}, {"mobile", true}});
    FPage.Call(QStringLiteral("Page.enable"));
    FPage.Call(QStringLiteral("Page.navigate"), {{"url", Url(QStringLiteral("/remote/")).toString()}});

    // The phone shows the credits and the controls party play locks.
    ASSERT_TRUE(
        FPage.WaitUntil(QStringLiteral("(() => { const c = document.getElementById('credits');"
                                       " return !c.hidden && c.textContent == 'No credits'; })()")));
    // The skip button must carry the locked class while party play is on.
    EXPECT_TRUE(FPage
                    .Evaluate(QStringLiteral("document.querySelector('[data-cmd=TRACKNEXT]')"
                                             ".classList.contains('locked')"))
                    .toBool());
    Keep(FPage.Screenshot(), "phone-party-play");

    // Without a credit the phone says so and nothing is queued; the server refuses it too.
    const QString artist = status[QStringLiteral("track")][QStringLiteral("Artist")].toString();
    FPage.Evaluate(QStringLiteral("document.querySelector('.tab[data-view=search]').click()"));
    FPage.Evaluate(QStringLiteral("(() => { const b = document.getElementById('search-box'); b.value = %1;"
                                  " b.dispatchEvent(new Event('input')); })()")
                       .arg(JsString(artist)));
    ASSERT_TRUE(FPage.WaitUntil(QStringLiteral("document.querySelectorAll('#results .act.add').length > 0")));
    const QString picked =
        FPage.Evaluate(QStringLiteral("document.querySelector('#results .row-title').textContent"))
            .toString();
    FPage.Evaluate(QStringLiteral("document.querySelector('#results .act.add').click()"));
    // When the add is refused, the phone itself says No credits in its toast.
    EXPECT_TRUE(FPage.WaitUntil(QStringLiteral("(() => { const t = document.getElementById('toast');"
                                               " return !t.hidden && t.textContent == 'No credits'; })()"),
                                10000));
    Keep(FPage.Screenshot(), "phone-no-credits");
    const QString file = status[QStringLiteral("track")][QStringLiteral("Filename")].toString();
    // The same queueing sent straight to the server without a password must be forbidden with 403.
    EXPECT_EQ(GetWithPassword(Url(QStringLiteral("/?COMMAND=QUEUEFILE&VALUE=") +
                                  QString::fromUtf8(QUrl::toPercentEncoding(file))),
                              QString()),
              403);
    EXPECT_EQ(Status()[QStringLiteral("queueCount")].toInt(), queuedBefore);

    // Credits are the owner's: a guest is asked for the password, the owner adds one.
    const QUrl addCredit = Url(QStringLiteral("/?COMMAND=CREDITSADD&VALUE=1"));
    // Adding a credit with no password, or with a wrong one, must get 401.
    EXPECT_EQ(GetWithPassword(addCredit, QString()), 401);
    EXPECT_EQ(GetWithPassword(addCredit, QStringLiteral("wrong")), 401);
    // The hash was made from Secret, so a password in different case is accepted.
    ASSERT_EQ(GetWithPassword(addCredit, QStringLiteral("sEcReT")), 200) << "the password's case is ignored";
    // Waits for the phone's own status polling to show the credit.
    ASSERT_TRUE(FPage.WaitUntil(
        QStringLiteral("document.getElementById('credits').textContent == '1 credit'"), 20000));

    // The guest's next tap queues the track and spends the credit.
    FPage.Evaluate(QStringLiteral("document.querySelector('#results .act.add').click()"));
    // Passes only when credits are back to 0 and the picked title is in the queue, so the credit
    // was spent and the track was queued.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject now = Status();
            if (now[QStringLiteral("credits")].toInt() != 0) return false;
            for (const QJsonValue& entry : now[QStringLiteral("queue")].toArray())
                if (entry[QStringLiteral("Title")].toString() == picked) return true;
            return false;
        },
        20000))
        << "the track was not queued for the credit: " << picked.toStdString();
    EXPECT_TRUE(FPage.WaitUntil(
        QStringLiteral("document.getElementById('credits').textContent == 'No credits'"), 20000));
    Keep(FPage.Screenshot(), "phone-credit-spent");
}
