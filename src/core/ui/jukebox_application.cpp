/*
 * Wraps Qt's event delivery so that an exception from any handler becomes a message for
 * OnException and a false result.
 */
#include "core/ui/jukebox_application.h"

#include "common/error_log.h"

#include <exception>

bool DeliverGuarded(const std::function<bool()>& deliver,
                    const std::function<void(const QString&)>& onException) {
    QString message;
    try {
        return deliver();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    // An empty handler skips the report. A throw from the handler itself is only logged, so
    // nothing leaves notify.
    if (onException) {
        try {
            onException(message);
        } catch (...) {
            LogCaughtError(QStringLiteral("Reporting the exception \"%1\"").arg(message));
        }
    }
    return false;
}

TjukeboxApplication::TjukeboxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TjukeboxApplication::notify(QObject* receiver, QEvent* event) {
    // Each event Qt dispatches passes through this guard.
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, OnException);
}
