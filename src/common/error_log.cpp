#include "common/error_log.h"

#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcErrors, "vj.errors", QtWarningMsg)

}  // namespace

void LogCaughtError(const QString& doing) noexcept {
    try {
        QString reason = QStringLiteral("unknown error");
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            } catch (...) {
                // Not a std::exception: the reason stays unknown.
            }
        }
        qCWarning(lcErrors, "%s: %s", qUtf8Printable(doing), qUtf8Printable(reason));
    } catch (...) {
        // Logging must never raise a second error.
    }
}
