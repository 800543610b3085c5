// "log.log" in the data folder: one line per exception that reached the application's event
// handler, so nothing is shown to a guest but the owner can see what went wrong.
#pragma once

#include <QDateTime>
#include <QString>

// The date (short form) and time (long form) of the system's locale, ": " and the message.
QString ExceptionLogLine(const QDateTime& when, const QString& message);
// Appends a line, creating the file when missing; a failure to write is ignored.
void AppendExceptionLog(const QString& fileName, const QString& message,
                        const QDateTime& when = QDateTime::currentDateTime()) noexcept;
