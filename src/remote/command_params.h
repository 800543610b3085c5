// The parameter list every command carries: lines of the form name=value, looked up by name
// without regard to case, and the limits a command's text must keep before anything runs.
#pragma once

#include "remote/command_outcome.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace CommandParams {

// Longest text of a line or parameter, in UTF-8 bytes, and the most parameters of one command.
constexpr qsizetype kMaxText = 64 * 1024;
constexpr qsizetype kMaxCount = 64;

// The value of the first line named name; found tells whether there was one.
QString Value(const QStringList& params, QStringView name, bool* found = nullptr);
bool Contains(const QStringList& params, QStringView name);

// An integer read as the pages and stored alarms write it: blanks around it and a sign allowed;
// a missing or empty value, text that is not a number or one beyond int gives the default.
int ToInt(const QString& text, int def) noexcept;

// An InvalidArgument outcome naming the fault when the line or a parameter is longer than
// kMaxText or there are more than kMaxCount parameters; nothing when the input is within them.
std::optional<TcommandOutcome> CheckLimits(const QString& line, const QStringList& params);
std::optional<TcommandOutcome> CheckLimits(const QStringList& params);

}  // namespace CommandParams
