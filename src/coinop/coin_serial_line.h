// The coin acceptor's serial line: 9600 baud, 8 data bits, no parity, 1 stop bit, hardware flow
// control. Lives on the UI thread; every read is handed on whole. A line that fails while open
// (a pty hang-up gives ReadError, a pulled USB adapter ResourceError) is closed and reopened by
// name after 0.5 s, the wait doubling up to 30 s, until it is back or Close is called.
#pragma once

#include "common/event_list.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <memory>

class TcoinSerialLine : public QObject {
public:
    static constexpr int kFirstRetryMs = 500;
    static constexpr int kMaxRetryMs = 30000;

    explicit TcoinSerialLine(QObject* parent = nullptr);
    ~TcoinSerialLine() override;

    // The device for a port: the name given (a path, or a name such as "ttyUSB0"), else the n-th
    // (from 1) of the serial ports the system lists; empty when there is no such port.
    static QString ResolvePort(const QString& portName, int number);

    // Opens the device with the line settings. False with a sentence that carries the system's
    // reason (missing, busy, not a serial device) in *error.
    bool Open(const QString& device, QString* error = nullptr);
    // Closes the line and stops reconnecting.
    void Close();
    // Opens and closes the device at once: whether the port can be used.
    static bool Test(const QString& device, QString* error = nullptr);

    bool IsOpen() const;
    // Open was called and Close was not: the line is open or being reconnected.
    bool Active() const noexcept { return FActive; }
    // The line failed and is being reopened.
    bool Lost() const noexcept { return FLost; }
    const QString& Device() const noexcept { return FDevice; }
    // The next reconnect wait in milliseconds.
    int RetryMs() const noexcept { return FRetryMs; }

    // Every byte read, in the order read, once.
    TcustomEventList<const QByteArray&> OnData;
    // The line failed (the reason) and is being reconnected.
    TcustomEventList<const QString&> OnLost;
    // The line is open again after a loss.
    TcustomEventList<> OnBack;

private:
    bool OpenPort(QString* error);
    void ReadAvailable();
    void PortError(QSerialPort::SerialPortError error);
    void DropPort(const QString& reason);
    void Retry();

    std::unique_ptr<QSerialPort> FPort;
    QTimer FRetry;
    QString FDevice;
    bool FActive = false;
    bool FLost = false;
    int FRetryMs = kFirstRetryMs;
};
