/*
 * Wraps a QSerialPort for the coin acceptor: Open remembers the device name and opens it, and
 * ReadAvailable hands each batch of read bytes to OnData. A read or resource error starts a
 * recovery loop. PortError marks the line lost and queues DropPort, which drains what is left,
 * frees the port, fires OnLost and starts the single-shot timer. Retry then reopens by the same
 * name, firing OnBack on success or doubling the wait. FActive gates each step of that loop, so
 * Close ends it at any point.
 */
#include "coinop/coin_serial_line.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace {
bool Configure(QSerialPort& port) {
    // The && chain stops at the first setting the device refuses, and that refusal's reason stays
    // in errorString for the caller's message.
    return port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8) &&
           port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
           port.setFlowControl(QSerialPort::HardwareControl);
}

QString OpenError(const QString& device, const QSerialPort& port) {
    return QStringLiteral("Could not open %1: %2").arg(device, port.errorString());
}
}  // namespace

TcoinSerialLine::TcoinSerialLine(QObject* parent) : QObject(parent) {
    FRetry.setSingleShot(true);
    connect(&FRetry, &QTimer::timeout, this, &TcoinSerialLine::Retry);
}

TcoinSerialLine::~TcoinSerialLine() { Close(); }

QString TcoinSerialLine::ResolvePort(const QString& portName, int number) {
    if (!portName.isEmpty()) return portName;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // Ports are counted from 1 in the order availablePorts lists them. With two ports found,
    // number 0 or 3 gives an empty name.
    if (number < 1 || number > ports.size()) return {};
    return ports[number - 1].systemLocation();
}

bool TcoinSerialLine::Open(const QString& device, QString* error) {
    // Close first drops any earlier port and resets the retry state, so a second Open never leaves
    // two ports or a running timer.
    Close();
    FDevice = device;
    if (!OpenPort(error)) return false;
    FActive = true;
    return true;
}

bool TcoinSerialLine::OpenPort(QString* error) {
    // Held in a local until it is fully set up, so a failure leaves FPort empty and IsOpen false.
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(FDevice);
    if (!port->open(QIODevice::ReadOnly)) {
        if (error) *error = OpenError(FDevice, *port);
        return false;
    }
    if (!Configure(*port)) {
        if (error) *error = QStringLiteral("%1 is not a serial line: %2").arg(FDevice, port->errorString());
        port->close();
        return false;
    }
    connect(port.get(), &QSerialPort::readyRead, this, &TcoinSerialLine::ReadAvailable);
    connect(port.get(), &QSerialPort::errorOccurred, this, &TcoinSerialLine::PortError);
    FPort = std::move(port);
    return true;
}

bool TcoinSerialLine::Test(const QString& device, QString* error) {
    // A throwaway port on the stack; FPort and the retry state are not touched.
    QSerialPort port;
    port.setPortName(device);
    if (!port.open(QIODevice::ReadOnly)) {
        if (error) *error = OpenError(device, port);
        return false;
    }
    const bool ok = Configure(port);
    if (!ok && error) *error = QStringLiteral("%1 is not a serial line: %2").arg(device, port.errorString());
    port.close();
    return ok;
}

void TcoinSerialLine::Close() {
    FActive = false;
    FLost = false;
    FRetry.stop();
    // The next loss starts again from the shortest wait.
    FRetryMs = kFirstRetryMs;
    if (FPort) {
        // Disconnect first: closing reports errors of its own that must not come back here.
        FPort->disconnect(this);
        if (FPort->isOpen()) FPort->close();
        FPort.reset();
    }
}

bool TcoinSerialLine::IsOpen() const { return FPort && FPort->isOpen(); }

void TcoinSerialLine::ReadAvailable() {
    if (!FPort) return;
    const QByteArray bytes = FPort->readAll();
    if (!bytes.isEmpty()) OnData.Fire(bytes);
}

void TcoinSerialLine::PortError(QSerialPort::SerialPortError error) {
    // Other errors, such as timeouts, write errors and the NotOpenError raised while closing, do
    // not drop the line.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    // FLost stops a second error, arriving before the queued drop runs, from queuing another drop.
    if (!FPort || FLost) return;
    const QString reason = FPort->errorString();
    // Closing inside errorOccurred re-enters it (closing a closed port reports NotOpenError on
    // Qt 6.4, and the handler would close again), so the port goes from a queued call.
    FLost = true;
    QMetaObject::invokeMethod(
        this, [this, reason] { DropPort(reason); }, Qt::QueuedConnection);
}

void TcoinSerialLine::DropPort(const QString& reason) {
    // A Close between the error and this queued call has already cleared FActive, so nothing is
    // dropped or restarted.
    if (!FActive) return;
    if (FPort) {
        // Bytes that arrived before the failure still count.
        ReadAvailable();
        FPort->disconnect(this);
        if (FPort->isOpen()) FPort->close();
        FPort.reset();
    }
    // Reset on each loss: a line that came back and failed again starts at 0.5 s, not where the
    // last backoff ended.
    FRetryMs = kFirstRetryMs;
    FRetry.start(FRetryMs);
    OnLost.Fire(reason);
}

void TcoinSerialLine::Retry() {
    if (!FActive) return;
    // FLost stays true while reopening keeps failing, so Lost() reports the reconnecting state the
    // whole time.
    if (OpenPort(nullptr)) {
        FLost = false;
        FRetryMs = kFirstRetryMs;
        OnBack.Fire();
        // Bytes written while the line was being opened are read now.
        ReadAvailable();
        return;
    }
    // Example: waits of 500, 1000, 2000 … 16000 ms, then 32000 is capped to 30000, and every later
    // wait is 30000.
    FRetryMs = std::min(FRetryMs * 2, kMaxRetryMs);
    FRetry.start(FRetryMs);
}
