#include "common/startup_clock.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>
#include <ctime>

Q_LOGGING_CATEGORY(lcStartup, "vj.startup", QtWarningMsg)

namespace {

double NowBootMs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The process's start in milliseconds of the boot clock: field 22 of /proc/self/stat, in clock
// ticks. The command name (field 2) may hold spaces and parentheses: fields count from the last ')'.
double ProcessStartBootMs() noexcept {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return NowBootMs();
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0) return NowBootMs();
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is field 3 (state): starttime, field 22, is fields[19].
    bool ok = false;
    const qulonglong ticks = fields.value(19).toULongLong(&ok);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0) return NowBootMs();
    return double(ticks) * 1000.0 / double(perSecond);
}

}  // namespace

double StartupElapsedMs() noexcept {
    static const double start = ProcessStartBootMs();
    return NowBootMs() - start;
}

void StartupMark(const char* stage) noexcept {
    if (!lcStartup().isInfoEnabled()) return;
    qCInfo(lcStartup, "%7.1f ms: %s", StartupElapsedMs(), stage);
}
