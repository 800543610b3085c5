// Small helpers shared by the test suites: temporary files and byte-exact file contents.
#pragma once

#include <QByteArray>
#include <QString>

namespace vjtest {

// Writes bytes to a file, creating folders; fails the test on error.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace vjtest
