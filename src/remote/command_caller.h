// Who sent a command: it travels with every command from the place it arrived to the procedure
// that runs it, so the gate in front of privileged commands can tell the owner from a guest.
#pragma once

#include <QString>

enum class TcommandSource {
    CommandLine,  // the program's own command line
    HandOver,     // a command line handed over by a second start through the per-user socket
    Alarm,        // a stored alarm's command text
    PlugIn,       // a controller plug-in
    DBus,         // a method call on the session bus
    Mpris,        // the media-player interface (desktop media keys, phone remotes)
    Web           // a request to the built-in web server
};

struct TcommandCaller {
    TcommandSource Source = TcommandSource::CommandLine;
    // The owner may pass party play's gates; a guest may not.
    bool Owner = false;
    // Sent from this machine (the per-user socket, the session bus, a loopback web client).
    bool SameMachine = false;
    // For log lines: the D-Bus sender or the web client's address; empty for local sources.
    QString Peer;

    static TcommandCaller CommandLine() { return {TcommandSource::CommandLine, true, true, {}}; }
    static TcommandCaller HandOver() { return {TcommandSource::HandOver, true, true, {}}; }
    static TcommandCaller Alarm() { return {TcommandSource::Alarm, true, true, {}}; }
    static TcommandCaller PlugIn() { return {TcommandSource::PlugIn, true, true, {}}; }
    // A sender running as our user is the owner. Another user's calls are refused by the bus
    // layer before they become commands; should one get here it is a guest.
    static TcommandCaller DBus(const QString& sender, bool senderIsOurUser) {
        return {TcommandSource::DBus, senderIsOurUser, true, sender};
    }
    static TcommandCaller Mpris() { return {TcommandSource::Mpris, false, true, {}}; }
    // A web request is a guest unless it carried the party-play password.
    static TcommandCaller Web(const QString& peer, bool loopback, bool carriedPartyPlayPassword) {
        return {TcommandSource::Web, carriedPartyPlayPassword, loopback, peer};
    }

    // "command line", "web 192.168.1.20", ... for log lines.
    QString Describe() const;
};
