/*
 * Sends logind's Manager.PowerOff over the system bus and reports any failure as text. SystemPower
 * hands out either that logind object or a replacement installed through SetSystemPower, which
 * tests use.
 */
#include "platform/system_power.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool TlogindPower::PowerOff(QString* error) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (error) *error = QStringLiteral("no system bus (%1)").arg(bus.lastError().message());
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;  // not interactive: no authentication prompt on a kiosk
    // Blocks for at most ten seconds; a timeout comes back as an error reply and is reported like
    // a refusal.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error) *error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }
    return true;
}

namespace {
IsystemPower* gPowerOverride = nullptr;
}

IsystemPower& SystemPower() {
    static TlogindPower logind;
    return gPowerOverride ? *gPowerOverride : logind;
}

void SetSystemPower(IsystemPower* power) { gPowerOverride = power; }
