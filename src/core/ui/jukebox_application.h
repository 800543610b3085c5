// The application object of the jukebox. No exception may cross Qt's event loop: whatever a
// handler lets escape is caught in notify and handed to OnException (the main window logs it to
// "log.log"); the event is then treated as not handled.
#pragma once

#include <QApplication>

#include <functional>

// Runs deliver; an exception it throws goes to onException (whose own failure is dropped) and
// the result is false.
bool DeliverGuarded(const std::function<bool()>& deliver,
                    const std::function<void(const QString&)>& onException);

class TjukeboxApplication : public QApplication {
public:
    TjukeboxApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(const QString& message)> OnException;
};
