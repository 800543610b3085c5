/*
 * Formats an exception message as one dated line and appends it to the log file. Open failures and
 * exceptions stop the append quietly.
 */
#include "core/exception_log.h"

#include <QFile>
#include <QLocale>

QString ExceptionLogLine(const QDateTime& when, const QString& message) {
    const QLocale locale = QLocale::system();
    QString text = message;
    // One line per exception, whatever the message holds.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Both date and time follow the system locale, so the layout of a line depends on the
    // machine's settings.
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::LongFormat) + QStringLiteral(": ") + text;
}

void AppendExceptionLog(const QString& fileName, const QString& message, const QDateTime& when) noexcept {
    try {
        QFile f(fileName);
        // Text mode turns the '\n' into CR LF on Windows.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
        f.write((ExceptionLogLine(when, message) + QLatin1Char('\n')).toUtf8());
    } catch (...) {
        // Logging must never raise a second error.
    }
}
