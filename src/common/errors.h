// The model's exception type: a message a user can read. Borders catch it and log it; what
// reaches the event loop is logged to "log.log" (core/ui/jukebox_application.h,
// core/exception_log.h).
#pragma once

#include <QString>

#include <stdexcept>

class EvjError : public std::runtime_error {
public:
    explicit EvjError(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit EvjError(const char* message) : std::runtime_error(message) {}
    QString Message() const { return QString::fromStdString(what()); }
};
