#include "core/ui/jukebox_application.h"

#include <exception>

TjukeboxApplication::TjukeboxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TjukeboxApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    if (OnException) {
        try {
            OnException(message);
        } catch (...) {
        }
    }
    return false;
}
