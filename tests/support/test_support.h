// Small helpers shared by every test suite: temporary files, byte-exact file contents, and
// readable failure messages for QString.
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

namespace vjtest {

// Writes bytes to a file, creating folders; fails the test on error.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace vjtest

// Failure messages show a QString as its text instead of its bytes. In the global namespace, where
// QString lives, so GoogleTest finds it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
