/*
 * Checks that AppendExceptionLog adds one line per call: the system locale's short date and long
 * time, a colon, and the message with line breaks turned into spaces. A path that cannot be opened
 * as a file, whether in a missing folder or a directory, is ignored without throwing.
 */
#include "core/exception_log.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

namespace {

TEST(ExceptionLog, AppendsOneDatedLinePerException) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.log"));
    // A fixed time is passed in so the expected prefix can be built with the same locale formats.
    const QDateTime when(QDate(2026, 3, 4), QTime(21, 5, 9));
    AppendExceptionLog(file, QStringLiteral("List index out of bounds (3)"), when);
    AppendExceptionLog(file, QStringLiteral("two\nlines"), when);
    const QString day = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    const QString time = QLocale::system().toString(when.time(), QLocale::LongFormat);
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(file)),
              day + QLatin1Char(' ') + time + QStringLiteral(": List index out of bounds (3)\n") + day +
                  QLatin1Char(' ') + time + QStringLiteral(": two lines\n"));
}

TEST(ExceptionLog, AnUnwritableLogIsIgnored) {
    QTemporaryDir dir;
    EXPECT_NO_THROW(
        AppendExceptionLog(dir.filePath(QStringLiteral("no/such/folder/log.log")), QStringLiteral("x")));
    EXPECT_NO_THROW(AppendExceptionLog(dir.path(), QStringLiteral("x")));  // a folder, not a file
}

}  // namespace
