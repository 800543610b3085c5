/*
 * Holds at most one screen-saver inhibit on the bus. Disable sends an asynchronous Inhibit, the
 * reply handler passes the cookie to Inhibited, and Enable or the destructor sends UnInhibit
 * without waiting. FWanted records what was last asked for, FPending blocks a second Inhibit while
 * one is under way, and FCookie holds the granted cookie until it is released.
 */
#include "platform/screen_saver_disabler.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtDebug>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusMessage ScreenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(TscreenSaverDisabler::ServiceName, TscreenSaverDisabler::ObjectPath,
                                          kInterface, method);
}

}  // namespace

TscreenSaverDisabler::TscreenSaverDisabler() : TscreenSaverDisabler(QDBusConnection::sessionBus()) {}

TscreenSaverDisabler::TscreenSaverDisabler(const QDBusConnection& bus) : FBus(bus) {}

TscreenSaverDisabler::~TscreenSaverDisabler() {
    FWanted = false;
    if (FCookie) Release(*FCookie);
    // An Inhibit still under way is dropped with FContext; the desktop forgets it when the
    // connection closes with the program.
}

void TscreenSaverDisabler::Disable() {
    FWanted = true;
    if (FCookie || FPending) return;
    if (!FBus.isConnected()) {
        if (!FNoBusLogged)
            qWarning().noquote() << "Screen saver cannot be switched off: no session bus"
                                 << FBus.lastError().message();
        FNoBusLogged = true;
        return;
    }
    QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Velmora Jukebox") << QStringLiteral("Playing video");
    FPending = true;
    // The watcher and the reply connection hang off FContext, so destroying the disabler drops
    // both and the lambda never runs on a destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), &FContext);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, &FContext, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // Cleared before the error check, so after a failed Inhibit the next Disable asks
            // again.
            FPending = false;
            const QDBusPendingReply<std::uint32_t> reply = *finished;
            if (reply.isError()) {
                qWarning().noquote() << "Screen saver cannot be switched off:" << reply.error().name()
                                     << reply.error().message();
                return;
            }
            Inhibited(reply.value());
        });
}

void TscreenSaverDisabler::Inhibited(std::uint32_t cookie) {
    if (FWanted)
        FCookie = cookie;
    else
        Release(cookie);  // allowed back while the request was under way
}

void TscreenSaverDisabler::Enable() {
    FWanted = false;
    if (!FCookie) return;
    const std::uint32_t cookie = *FCookie;
    // The cookie is cleared before it is released, so a failed UnInhibit leaves no cookie behind
    // and a later Disable asks afresh.
    FCookie.reset();
    Release(cookie);
}

void TscreenSaverDisabler::Release(std::uint32_t cookie) {
    QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    // The screen-saver service is not started on the bus just to be told to drop an inhibit.
    call.setAutoStartService(false);
    if (!FBus.send(call))
        qWarning().noquote() << "Screen saver cannot be switched back on:" << FBus.lastError().message();
}
