/*
 * Builds a caller's name for log lines: a fixed phrase for each source, followed by the peer when
 * one was recorded.
 */
#include "remote/command_caller.h"

QString TcommandCaller::Describe() const {
    QString name;
    switch (Source) {
        case TcommandSource::CommandLine:
            name = QStringLiteral("command line");
            break;
        case TcommandSource::HandOver:
            name = QStringLiteral("handed-over command line");
            break;
        case TcommandSource::Alarm:
            name = QStringLiteral("alarm");
            break;
        case TcommandSource::PlugIn:
            name = QStringLiteral("plug-in");
            break;
        case TcommandSource::DBus:
            name = QStringLiteral("D-Bus");
            break;
        case TcommandSource::Mpris:
            name = QStringLiteral("media-player interface");
            break;
        case TcommandSource::Web:
            name = QStringLiteral("web");
            break;
    }
    if (!Peer.isEmpty()) name += u' ' + Peer;
    return name;
}
