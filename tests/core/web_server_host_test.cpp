// The web server as the main window hosts it: the automation bridge's web port after a start, a
// failed start and the shutdown, and media folders that follow the library's folder lists.
#include "core/web_server_host.h"

#include "common/ini_file.h"
#include "core/automation_host.h"
#include "core/fake_dialogs.h"
#include "core/jukebox_core.h"
#include "core/jukebox_folders.h"
#include "core/party_play_mode.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Sets up a core with jukebox and player, folders under a temporary directory and an automation
// host. The web server host is built last from the core, the automation host, the party mode and
// the folders.
struct WebHostFixture {
    QTemporaryDir Dir;
    TjukeboxCore Core;
    IpartyPlayGate NoParty;
    TpartyPlayMode Party;
    std::unique_ptr<TjukeboxFolders> Folders;
    std::unique_ptr<TautomationHost> Automation;
    std::unique_ptr<TwebServerHost> Web;

    WebHostFixture() {
        vjtest::ForceTestSinks();
        Core.CreateJukebox(QString());
        Core.ConnectEvents();
        Core.ConnectLoader();
        Core.ConfigureFolders(Dir.path() + QStringLiteral("/Data/"),
                              Dir.path() + QStringLiteral("/mappings.txt"),
                              Dir.path() + QStringLiteral("/DBFilters/"));
        TfakeDialogs dialogs;
        Core.CreatePlayer(QString(), dialogs, QStringLiteral("T"));
        Core.ConfigurePlayer();
        QDir().mkpath(Dir.path() + QStringLiteral("/prog/Settings"));
        Folders = std::make_unique<TjukeboxFolders>(TcommandLine(), Tregistry(QString(), QString()),
                                                    Dir.path() + QStringLiteral("/prog/"),
                                                    Dir.path() + QStringLiteral("/datahome"));
        // The bus connection is looked up by a name nothing opened, so the host gets a connection
        // that is not connected.
        Automation = std::make_unique<TautomationHost>(Core, NoParty, TremoteCommandHooks{},
                                                       QDBusConnection(QStringLiteral("vj-no-such-bus")),
                                                       QStringLiteral("webhosttest"));
        Web = std::make_unique<TwebServerHost>(Core, *Automation, Party, *Folders);
    }
    // Web is released before Automation because the web host was given a reference to it.
    ~WebHostFixture() {
        Web.reset();
        Automation.reset();
    }

    std::optional<QString> Load(quint16 port) {
        TiniFile ini;
        ini.WriteInteger(QStringLiteral("WebServer"), QStringLiteral("Port"), port);
        ini.WriteString(QStringLiteral("WebServer"), QStringLiteral("Address"), QStringLiteral("127.0.0.1"));
        ini.WriteBool(QStringLiteral("WebServer"), QStringLiteral("Enabled"), true);
        return Web->LoadSettings(ini);
    }

    // The status of a GET on the jukebox's port, 0 when nothing answered.
    int Status(const QByteArray& target) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, Web->Server().GetPort());
        if (!s.waitForConnected(2000)) return 0;
        s.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray all;
        // Reading stops at the blank line that ends the headers or when the server closes; five
        // seconds without either counts as no answer.
        if (!QTest::qWaitFor(
                [&] {
                    all += s.readAll();
                    return all.contains("\r\n\r\n") || s.state() != QAbstractSocket::ConnectedState;
                },
                5000))
            return 0;
        // For a reply starting "HTTP/1.1 200 OK", mid(9, 3) is 200; any other start gives 0.
        return all.startsWith("HTTP/1.1 ") ? all.mid(9, 3).toInt() : 0;
    }
};

}  // namespace

// The bridge reports the default port before any start and the configured port after a failed
// start. It reports the real listening port when 0 lets the system choose, and 0 after shutdown.
TEST(TwebServerHost, TheBridgesWebPortSaysWhereTheServerIsOrWasToBe) {
    WebHostFixture f;
    TireVezirivInterfaceClass& bridge = f.Automation->Bridge();
    EXPECT_EQ(bridge.WebPort(), TjbWebServer::kDefaultPort) << "the port the owner would get";

    // A port in use: the start fails with a reason, the bridge keeps the port the owner set.
    QTcpServer blocker;
    // Listening on port 0 takes a free port, which the web server then cannot bind.
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const std::optional<QString> failure = f.Load(blocker.serverPort());
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_FALSE(f.Web->Server().Listening());
    EXPECT_EQ(bridge.WebPort(), blocker.serverPort());

    // Port 0 lets the system choose: the bridge names the port actually listened on.
    ASSERT_EQ(f.Load(0), std::nullopt);
    ASSERT_TRUE(f.Web->Server().Listening());
    EXPECT_NE(bridge.WebPort(), 0);
    EXPECT_EQ(bridge.WebPort(), f.Web->Server().GetPort());

    f.Web->Shutdown();
    EXPECT_EQ(bridge.WebPort(), 0);
}

TEST(TwebServerHost, MediaFoldersFollowTheLibrarysFolderLists) {
    WebHostFixture f;
    const QString first = f.Dir.path() + QStringLiteral("/first"),
                  second = f.Dir.path() + QStringLiteral("/second");
    vjtest::WriteFile(first + QStringLiteral("/a.mp3"), "a");
    vjtest::WriteFile(second + QStringLiteral("/b.mp3"), "b");
    f.Core.JukeboxList().AudioFolders = QStringList{first};
    ASSERT_EQ(f.Load(0), std::nullopt);
    // A0 names the first audio folder; A1 has no folder yet, so the second file gives 404.
    EXPECT_EQ(f.Status("/MediaFolderA0/a.mp3"), 200);
    EXPECT_EQ(f.Status("/MediaFolderA1/b.mp3"), 404);

    // The owner adds a folder and the library reloads its lists.
    f.Core.JukeboxList().AudioFolders = QStringList{first, second};
    // Only the folder list changes, with no reload call, and the next request already serves the
    // second folder. V0 maps the first video folder.
    EXPECT_EQ(f.Status("/MediaFolderA1/b.mp3"), 200);
    f.Core.JukeboxList().VideoFolders = QStringList{second};
    EXPECT_EQ(f.Status("/MediaFolderV0/b.mp3"), 200);
}
