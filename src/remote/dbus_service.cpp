/*
 * Puts the jukebox on the session bus: four objects (VJCOM, jukebox, credits and the MPRIS player)
 * built from method and property tables, all sharing one sender check, then two well-known names.
 * The constructor completes the options and calls Start, which gives up with a warning when there
 * is no bus or an object cannot be registered. Otherwise Start ties the automation's change
 * signals to the D-Bus signals and to PropertiesChanged announcements. Command methods answer
 * later through CommandReply, the rest at once; the destructor releases whatever names and objects
 * exist.
 */
#include "remote/dbus_service.h"

#include "remote/automation_interface.h"
#include "remote/jukebox_automation.h"
#include "remote/mpris_player.h"
#include "remote/remote_log.h"
#include "remote/string_commander.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QStandardPaths>

namespace {

// ".instance<value>", with what a bus name cannot hold made "_".
QString InstanceSuffix(const QString& instance) {
    // An empty instance gives the plain name with no suffix.
    if (instance.isEmpty()) return {};
    // Cutting to 128 characters keeps the whole name well under the 255-character limit D-Bus sets
    // on bus names.
    QString value = instance.left(128);
    for (QChar& c : value)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') c = u'_';
    return QStringLiteral(".instance") + value;
}

}  // namespace

QString TjukeboxDBus::ServiceName(const QString& instance) {
    return QStringLiteral("org.velmora.Jukebox") + InstanceSuffix(instance);
}

QString TjukeboxDBus::MprisServiceName(const QString& instance) {
    return QStringLiteral("org.mpris.MediaPlayer2.velmora") + InstanceSuffix(instance);
}

TjukeboxDBus::TjukeboxDBus(TjukeboxAutomation& jukebox, const QDBusConnection& bus,
                           TjukeboxDBusOptions options)
    : FJukebox(jukebox), FBus(bus), FOptions(std::move(options)), FCheck(FBus, FOptions.UidLookup) {
    // These registrations let QList<QVariantMap> (the aa{sv} track lists) and QMap<QString,
    // QString> (Execute's a{ss}) be marshalled.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // An empty cache folder is taken from the generic cache location; if that is empty too, the
    // folder stays empty and reaches TmprisPlayer as is.
    if (FOptions.CacheFolder.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty()) FOptions.CacheFolder = cache + QStringLiteral("/velmora-jukebox");
    }
    Start();
}

TjukeboxDBus::~TjukeboxDBus() {
    // Only names actually obtained are released; objects are unregistered by path whether or not
    // their registration succeeded, and null ones are skipped.
    if (FRegistered) FBus.unregisterService(ServiceName(FOptions.Instance));
    if (FMprisRegistered) FBus.unregisterService(MprisServiceName(FOptions.Instance));
    for (const TdbusObject* object : {FVJCOM.get(), FJukeboxObject.get(), FCredits.get()})
        if (object) FBus.unregisterObject(object->Path());
    // The MPRIS object lives inside the player, so it is reached through FMpris.
    if (FMpris) FBus.unregisterObject(FMpris->Object().Path());
}

void TjukeboxDBus::Start() {
    // Without a bus Start returns before any object is made, so every object pointer stays null.
    if (!FBus.isConnected()) {
        qCWarning(lcRemote, "D-Bus: no session bus (%s); the jukebox runs without its D-Bus objects",
                  qUtf8Printable(FBus.lastError().message()));
        return;
    }
    TireVezirivInterfaceClass& bridge = FJukebox.Bridge();
    // Every caller that reaches these objects has passed the sender check, so it is marked true;
    // handleMessage builds refused callers with false itself.
    const auto owner = [](const QString& sender) { return TcommandCaller::DBus(sender, true); };

    TdbusInterface vjcom{VJCOMInterface, {}, {}, {}};
    vjcom.Methods = {
        {QStringLiteral("Raise"),
         {},
         {},
         [&bridge](TdbusCall& call) {
             bridge.RaiseWindow();
             call.Reply();
         }},
        {QStringLiteral("PostMessage"),
         {QStringLiteral("u"), QStringLiteral("x"), QStringLiteral("x")},
         {},
         [&bridge](TdbusCall& call) {
             const QList<QVariant> args = call.Args();
             // The u, x and x arguments arrive in that order and are read as an unsigned and two
             // 64-bit values.
             bridge.PostWindowMessage(args[0].toUInt(), args[1].toLongLong(), args[2].toLongLong());
             call.Reply();
         }},
    };
    // Both properties are read-only and announced by default.
    vjcom.Properties = {
        {QStringLiteral("REVeziriv"), QStringLiteral("o"),
         [] { return QVariant::fromValue(QDBusObjectPath(JukeboxPath)); }},
        {QStringLiteral("WindowHandle"), QStringLiteral("t"),
         [&bridge] { return QVariant(static_cast<qulonglong>(bridge.WindowHandle())); }},
    };
    FVJCOM = std::make_unique<TdbusObject>(VJCOMPath, std::vector<TdbusInterface>{std::move(vjcom)}, FCheck,
                                           owner);

    FJukeboxObject = std::make_unique<TdbusObject>(JukeboxPath, JukeboxInterfaces(), FCheck, owner,
                                                   QStringList{QStringLiteral("Credits")});

    TdbusInterface credits{CreditsInterface, {}, {}, {}};
    using TcreditMember = void (TireVezirivInterfaceClass::*)(const TcommandCaller&, TcommandReply);
    // Seven argument-less credit commands share one method shape through member pointers; each
    // gets the caller and a reply function that answers the D-Bus call when the command finishes.
    const std::pair<const char*, TcreditMember> members[] = {
        {"IncCredits", &TireVezirivInterfaceClass::IncCredits},
        {"DecCredits", &TireVezirivInterfaceClass::DecCredits},
        {"ClearCredits", &TireVezirivInterfaceClass::ClearCredits},
        {"EnablePartyPlay", &TireVezirivInterfaceClass::EnablePartyPlay},
        {"DisablePartyPlay", &TireVezirivInterfaceClass::DisablePartyPlay},
        {"EnableCreditMode", &TireVezirivInterfaceClass::EnableCreditMode},
        {"DisableCreditMode", &TireVezirivInterfaceClass::DisableCreditMode},
    };
    for (const auto& [name, member] : members)
        credits.Methods.push_back({QString::fromLatin1(name), {}, {}, [&bridge, member](TdbusCall& call) {
                                       (bridge.*member)(call.Caller(), call.CommandReply());
                                   }});
    credits.Methods.push_back(
        {QStringLiteral("AddCredits"), {QStringLiteral("i")}, {}, [&bridge](TdbusCall& call) {
             bridge.AddCredits(call.Args()[0].toInt(), call.Caller(), call.CommandReply());
         }});
    credits.Methods.push_back(
        {QStringLiteral("AddPaidCredits"),
         {QStringLiteral("i"), QStringLiteral("x")},
         {QStringLiteral("s")},
         [&bridge](TdbusCall& call) {
             const QList<QVariant> args = call.Args();
             // AddPaidCredits answers at once with the string the bridge returns, unlike the other
             // credit methods.
             call.Reply({bridge.AddPaidCredits(args[0].toInt(), args[1].toLongLong(), call.Caller())});
         }});
    credits.Properties = {
        {QStringLiteral("Credits"), QStringLiteral("i"), [&bridge] { return QVariant(bridge.Credits()); }},
        {QStringLiteral("LastPaidAward"), QStringLiteral("x"),
         [&bridge] { return QVariant(static_cast<qlonglong>(bridge.LastPaidAward())); }}};
    FCredits = std::make_unique<TdbusObject>(CreditsPath, std::vector<TdbusInterface>{std::move(credits)},
                                             FCheck, owner);

    FMpris = std::make_unique<TmprisPlayer>(FJukebox, FCheck, FOptions.CacheFolder);

    const QString name = ServiceName(FOptions.Instance);
    // Registration stops at the first failure; objects already registered stay until the
    // destructor unregisters them, and no names are requested and no signals connected.
    if (!FVJCOM->Register(FBus) || !FJukeboxObject->Register(FBus) || !FCredits->Register(FBus) ||
        !FMpris->Object().Register(FBus)) {
        qCWarning(lcRemote, "D-Bus: the jukebox's objects could not be registered; it runs without them");
        return;
    }
    // Names are requested only once every object is registered, so a client that sees a name finds
    // the objects. The two names are independent: when one is taken the other is still tried.
    FRegistered = FBus.registerService(name);
    if (!FRegistered)
        qCWarning(lcRemote, "D-Bus: the name %s is taken (%s); the jukebox runs without it",
                  qUtf8Printable(name), qUtf8Printable(FBus.lastError().message()));
    const QString mpris = MprisServiceName(FOptions.Instance);
    FMprisRegistered = FBus.registerService(mpris);
    if (!FMprisRegistered)
        qCWarning(lcRemote, "D-Bus: the name %s is taken (%s); the jukebox runs without it",
                  qUtf8Printable(mpris), qUtf8Printable(FBus.lastError().message()));

    // On a track change MPRIS is told first, then TrackChanged carries the new track's map, then
    // every object announces its changed properties.
    connect(&FJukebox, &TjukeboxAutomation::TrackChanged, this, [this] {
        FMpris->TrackChanged();
        FJukeboxObject->Emit(FBus, JukeboxInterface, QStringLiteral("TrackChanged"),
                             {TjukeboxAutomation::TrackMap(FJukebox.Bridge().CurrentTrack().get())});
        AnnounceChanges();
    });
    connect(&FJukebox, &TjukeboxAutomation::QueueChanged, this, [this] {
        // QueueChanged carries only the new queue length.
        FJukeboxObject->Emit(FBus, JukeboxInterface, QStringLiteral("QueueChanged"),
                             {static_cast<int>(FJukebox.Bridge().Queue().size())});
    });
    connect(&FJukebox, &TjukeboxAutomation::StateChanged, this, &TjukeboxDBus::AnnounceChanges);
    connect(&FJukebox, &TjukeboxAutomation::Seeked, this, [this](qint64 position) {
        // The position is multiplied by 1000 before sending, e.g. 2500 becomes 2500000, as MPRIS
        // Seeked carries microseconds.
        FMpris->Object().Emit(FBus, TmprisPlayer::PlayerInterface, QStringLiteral("Seeked"),
                              {static_cast<qlonglong>(position * 1000)});
    });
}

std::vector<TdbusInterface> TjukeboxDBus::JukeboxInterfaces() {
    // Every lambda holds the bridge by reference, so the bridge must outlive these objects.
    TireVezirivInterfaceClass& bridge = FJukebox.Bridge();
    const auto tracks = [](const std::vector<TaudioTagPtr>& list) {
        // Turns a track list into the aa{sv} value, using the list type registered in the
        // constructor.
        return QVariant::fromValue(TjukeboxAutomation::TrackMaps(list));
    };
    const QString aasv = QStringLiteral("aa{sv}");
    TdbusInterface jukebox{JukeboxInterface, {}, {}, {}};
    jukebox.Methods = {
        {QStringLiteral("RunCommand"),
         {QStringLiteral("s"), QStringLiteral("i")},
         {},
         [&bridge](TdbusCall& call) {
             const QList<QVariant> args = call.Args();
             bridge.RunCommand(args[0].toString(), args[1].toInt(), call.Caller(), call.CommandReply());
         }},
        {QStringLiteral("ExecuteLine"),
         {QStringLiteral("s")},
         {},
         [&bridge](TdbusCall& call) {
             bridge.ExecuteLine(call.Args()[0].toString(), call.Caller(), call.CommandReply());
         }},
        {QStringLiteral("Execute"),
         {QStringLiteral("a{ss}")},
         {},
         [&bridge](TdbusCall& call) {
             QMap<QString, QString> params;
             // The a{ss} argument arrives as a QDBusArgument and is streamed into a QMap.
             call.Args()[0].value<QDBusArgument>() >> params;
             bridge.Execute(params, call.Caller(), call.CommandReply());
         }},
        {QStringLiteral("Queue"),
         {},
         {aasv},
         [&bridge, tracks](TdbusCall& call) { call.Reply({tracks(bridge.Queue())}); }},
        {QStringLiteral("Artists"),
         {},
         {QStringLiteral("as")},
         [&bridge](TdbusCall& call) { call.Reply({bridge.Artists()}); }},
        {QStringLiteral("Albums"),
         {},
         {QStringLiteral("as")},
         [&bridge](TdbusCall& call) { call.Reply({bridge.Albums()}); }},
        {QStringLiteral("Tracks"),
         {QStringLiteral("i"), QStringLiteral("i")},
         {aasv},
         [&bridge, tracks](TdbusCall& call) {
             const QList<QVariant> args = call.Args();
             call.Reply({tracks(bridge.Tracks(args[0].toInt(), args[1].toInt()))});
         }},
        {QStringLiteral("Search"),
         {QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("i")},
         {aasv},
         [&bridge, tracks](TdbusCall& call) {
             const QList<QVariant> args = call.Args();
             // The search text is cut to 1024 characters before it reaches the bridge.
             call.Reply(
                 {tracks(bridge.Search(args[0].toString().left(1024), args[1].toInt(), args[2].toInt()))});
         }},
    };
    // Position alone is not announced (its setter empty, Announced false), so clients read it with
    // Get or GetAll.
    jukebox.Properties = {
        {QStringLiteral("Ready"), QStringLiteral("b"), [&bridge] { return QVariant(bridge.Ready()); }},
        {QStringLiteral("WindowHandle"), QStringLiteral("t"),
         [&bridge] { return QVariant(static_cast<qulonglong>(bridge.WindowHandle())); }},
        {QStringLiteral("CreditsInterface"), QStringLiteral("o"),
         [] { return QVariant::fromValue(QDBusObjectPath(CreditsPath)); }},
        {QStringLiteral("CurrentTrack"), QStringLiteral("a{sv}"),
         [&bridge] { return QVariant(TjukeboxAutomation::TrackMap(bridge.CurrentTrack().get())); }},
        {QStringLiteral("State"), QStringLiteral("s"),
         [&bridge] { return QVariant(TjukeboxAutomation::StateName(bridge.State())); }},
        {QStringLiteral("Position"),
         QStringLiteral("x"),
         [&bridge] { return QVariant(static_cast<qlonglong>(bridge.Position())); },
         {},
         false},
        {QStringLiteral("Volume"), QStringLiteral("i"), [&bridge] { return QVariant(bridge.Volume()); }},
        {QStringLiteral("PartyPlay"), QStringLiteral("b"),
         [&bridge] { return QVariant(bridge.PartyPlay()); }},
        {QStringLiteral("CreditMode"), QStringLiteral("b"),
         [&bridge] { return QVariant(bridge.CreditMode()); }},
        {QStringLiteral("Credits"), QStringLiteral("i"), [&bridge] { return QVariant(bridge.Credits()); }},
        {QStringLiteral("WebPort"), QStringLiteral("i"), [&bridge] { return QVariant(bridge.WebPort()); }},
    };
    // The signal table is used for introspection; the handlers connected in Start send them.
    jukebox.Signals = {{QStringLiteral("TrackChanged"), {QStringLiteral("a{sv}")}},
                       {QStringLiteral("QueueChanged"), {QStringLiteral("i")}}};
    return {std::move(jukebox)};
}

void TjukeboxDBus::AnnounceChanges() {
    // Walks all four objects in a fixed order, each comparing and announcing its own interfaces.
    for (TdbusObject* object : {FVJCOM.get(), FJukeboxObject.get(), FCredits.get(), &FMpris->Object()})
        object->AnnounceChanges(FBus);
}
