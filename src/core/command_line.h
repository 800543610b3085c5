// The program's parameters: switches ("-Name=value" or "/Name=value") that set up this run, and
// commands (everything else) that the jukebox executes. Also builds the command text that a
// second start hands over to the running jukebox.
#pragma once

#include <QString>
#include <QStringList>

class TcommandLine {
public:
    TcommandLine() = default;
    // The parameters without the program name.
    explicit TcommandLine(QStringList params) : FParams(std::move(params)) {}

    const QStringList& Params() const noexcept { return FParams; }
    int ParamCount() const noexcept { return static_cast<int>(FParams.size()); }

    // Every switch name the jukebox knows, as written in help texts.
    static const QStringList& KnownSwitches();
    static bool IsKnownSwitch(const QString& name);

    // A parameter is a switch when it starts with "-", or with "/" followed by a known switch
    // name; a "/" path such as "/home/me/song.mp3" is a command.
    static bool IsSwitch(const QString& param);
    // The switch name (without its sign and value); empty for a command.
    static QString SwitchName(const QString& param);

    // The value after "=" of the first switch of that name (letter case ignored), with one pair
    // of enclosing double quotes removed; empty when absent or given without a value.
    QString SwitchValue(const QString& name) const;
    bool HasSwitch(const QString& name) const;
    // Switches that the jukebox does not know, as given.
    QStringList UnknownSwitches() const;
    // Parameters that are not switches, in order.
    QStringList Commands() const;

    // The text handed to ProcessCommands: one parameter alone with its switch sign removed, or
    // every parameter so stripped on a line of its own, each line ended by CR LF.
    QString CommandText() const;
    static QString StripSwitchSign(const QString& param);

private:
    QStringList FParams;
};
