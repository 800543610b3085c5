// SIGTERM, SIGINT and SIGHUP as a Qt callback on the UI thread, so the jukebox closes in order
// (settings saved, instance lock released) when the session or a service manager stops it.
// One watcher per process.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TterminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TterminationSignals(QObject* parent = nullptr);
    ~TterminationSignals() override;

    // Called on the UI thread once per signal received.
    std::function<void(int signal)> OnSignal;

private:
    void Drain();
    std::unique_ptr<QSocketNotifier> FNotifier;
};
