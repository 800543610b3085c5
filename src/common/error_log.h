// One line for an error that a border catches and does not pass on, so nothing is dropped
// without a word. Written to Qt's warning channel under the category "vj.errors"; the
// application decides where that goes. Any thread.
#pragma once

#include <QString>

// Call inside a catch block: logs "<doing>: <the exception's message>".
void LogCaughtError(const QString& doing) noexcept;
