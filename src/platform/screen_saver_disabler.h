// Keeps the desktop's screen saver and display power saving away while the jukebox shows video:
// Inhibit and UnInhibit of org.freedesktop.ScreenSaver on the session bus. The calls never wait
// for the bus: the cookie of an Inhibit arrives later and is released at once when the screen
// saver was allowed back meanwhile. UI thread only; the owner (the main window) holds one.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class TscreenSaverDisabler {
public:
    static inline const QString ServiceName = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString ObjectPath = QStringLiteral("/org/freedesktop/ScreenSaver");

    // The session bus unless another connection is given (tests, a bus of their own).
    TscreenSaverDisabler();
    explicit TscreenSaverDisabler(const QDBusConnection& bus);
    // Releases an inhibit still held.
    ~TscreenSaverDisabler();
    TscreenSaverDisabler(const TscreenSaverDisabler&) = delete;
    TscreenSaverDisabler& operator=(const TscreenSaverDisabler&) = delete;

    // Asks the desktop to keep the screen saver off; nothing more while already asked. Without a
    // session bus or a screen-saver service the request is logged (the missing bus only once)
    // and nothing else happens.
    void Disable();
    // Lets the screen saver come back; nothing when it was not kept off.
    void Enable();
    // Disable (true) or Enable (false).
    void SetDisabled(bool disabled) { disabled ? Disable() : Enable(); }

    // Whether the jukebox wants the screen saver kept off.
    bool Disabled() const noexcept { return FWanted; }
    // The desktop's cookie of the inhibit in force; empty while none is held.
    std::optional<std::uint32_t> Cookie() const noexcept { return FCookie; }

private:
    void Release(std::uint32_t cookie);
    void Inhibited(std::uint32_t cookie);

    QDBusConnection FBus;
    QObject FContext;  // answers to calls still under way die with the disabler
    bool FWanted = false;
    bool FPending = false;  // an Inhibit is under way
    bool FNoBusLogged = false;
    std::optional<std::uint32_t> FCookie;
};
