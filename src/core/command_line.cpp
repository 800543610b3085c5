/*
 * Sorts the program's parameters into switches and commands and reads switch values by name.
 * IsSwitch decides each parameter on its own: "-" always starts a switch, while "/" does so only
 * before a known name, so a Unix path stays a command. Lookups scan the parameters in order, use
 * the first match and compare names without letter case.
 */
#include "core/command_line.h"

const QStringList& TcommandLine::KnownSwitches() {
    static const QStringList names = {
        QStringLiteral("instance"),    QStringLiteral("RootFolder"), QStringLiteral("RegRootFolder"),
        QStringLiteral("Config"),      QStringLiteral("DataDir"),    QStringLiteral("SettingsDir"),
        QStringLiteral("ReportsDir"),  QStringLiteral("HelpDir"),    QStringLiteral("CartridgesDir"),
        QStringLiteral("PluginsDir"),  QStringLiteral("SkinsDir"),   QStringLiteral("ControlPluginsDir"),
        QStringLiteral("MappingsDir"), QStringLiteral("AppDir"),     QStringLiteral("PlayerType"),
        QStringLiteral("NOCLASS"),     QStringLiteral("debug"),
    };
    return names;
}

bool TcommandLine::IsKnownSwitch(const QString& name) {
    return KnownSwitches().contains(name, Qt::CaseInsensitive);
}

namespace {

// "/Config=a.ini" gives "Config", and "-debug" gives "debug".
QString NameAfterSign(const QString& param) {
    const QString rest = param.mid(1);
    const qsizetype eq = rest.indexOf(QLatin1Char('='));
    return eq < 0 ? rest : rest.left(eq);
}

}  // namespace

bool TcommandLine::IsSwitch(const QString& param) {
    if (param.startsWith(QLatin1Char('-'))) return true;
    // "/home/me/song.mp3" gives the name "home/me/song.mp3", which is unknown, so it stays a
    // command.
    if (param.startsWith(QLatin1Char('/'))) return IsKnownSwitch(NameAfterSign(param));
    return false;
}

QString TcommandLine::SwitchName(const QString& param) {
    return IsSwitch(param) ? NameAfterSign(param) : QString();
}

QString TcommandLine::SwitchValue(const QString& name) const {
    for (const QString& p : FParams) {
        if (!IsSwitch(p) || NameAfterSign(p).compare(name, Qt::CaseInsensitive) != 0) continue;
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        // A switch given without "=" answers empty, as an absent one does; HasSwitch tells the two
        // apart.
        if (eq < 0) return {};
        QString value = p.mid(eq + 1);
        // -DataDir="/my data" gives /my data; a lone double quote is shorter than two characters
        // and is kept.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

bool TcommandLine::HasSwitch(const QString& name) const {
    for (const QString& p : FParams)
        if (IsSwitch(p) && NameAfterSign(p).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList TcommandLine::UnknownSwitches() const {
    QStringList out;
    for (const QString& p : FParams)
        if (IsSwitch(p) && !IsKnownSwitch(NameAfterSign(p))) out << p;
    return out;
}

QStringList TcommandLine::Commands() const {
    QStringList out;
    for (const QString& p : FParams)
        if (!IsSwitch(p)) out << p;
    return out;
}

QString TcommandLine::StripSwitchSign(const QString& param) { return IsSwitch(param) ? param.mid(1) : param; }

QString TcommandLine::CommandText() const {
    // A single "/Config=a" becomes "Config=a" with no line end; two parameters give two lines,
    // each ended by CR LF.
    if (FParams.size() == 1) return StripSwitchSign(FParams.first());
    QString text;
    for (const QString& p : FParams) text += StripSwitchSign(p) + QStringLiteral("\r\n");
    return text;
}
