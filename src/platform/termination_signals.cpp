/*
 * Turns SIGTERM, SIGINT and SIGHUP into OnSignal calls on the Qt event loop. The handler writes
 * the signal number as one byte into a socket pair; a QSocketNotifier on the other end wakes
 * Drain, which reads every pending byte. The pair's descriptors are file-level state, so only one
 * watcher may exist at a time.
 */
#include "platform/termination_signals.h"

#include "common/errors.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int gSignalFds[2] = {-1, -1};

// Only async-signal-safe work here: the signal number goes down the pipe.
extern "C" void OnTerminationSignal(int sig) {
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gSignalFds[0], &b, 1);
}

}  // namespace

TterminationSignals::TterminationSignals(QObject* parent) : QObject(parent) {
    // A second watcher would overwrite the descriptors the live handler writes to.
    if (gSignalFds[0] >= 0) throw EvjError("Termination signals are already watched.");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFds) != 0)
        throw EvjError("Termination signals cannot be watched.");
    ::fcntl(gSignalFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(gSignalFds[1], F_SETFL, O_NONBLOCK);
    FNotifier = std::make_unique<QSocketNotifier>(gSignalFds[1], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TterminationSignals::Drain);
    struct sigaction sa = {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

TterminationSignals::~TterminationSignals() {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    FNotifier.reset();
    ::close(gSignalFds[0]);
    ::close(gSignalFds[1]);
    // Marking the descriptors unused lets a later watcher be constructed.
    gSignalFds[0] = gSignalFds[1] = -1;
}

void TterminationSignals::Drain() {
    unsigned char b = 0;
    while (::read(gSignalFds[1], &b, 1) == 1) {
        if (OnSignal) OnSignal(b);
    }
}
