// Copies of damaged data files, kept beside them before the shortened content that was loaded
// can be saved over them. Used by every reader that loads what it can of a damaged file.
#pragma once

#include <QString>

namespace DamagedCopy {

// How many copies of one file are kept at most.
constexpr int kMaxCopies = 5;

// The name of the n-th copy (1-based): "<name>.damaged", then "<name>.damaged.2", ...
QString CopyName(const QString& fileName, int n);

// Keeps a copy of the file as the newest of its copies: the copies are numbered from the oldest
// up, and with maxCopies of them present the oldest is dropped and the others move down. A file
// equal to its newest copy makes no new one (the same damaged file read again would otherwise
// push the older, fuller copies out). Returns the name of the copy that holds the file, or an
// empty string when none could be made (logged).
QString Keep(const QString& fileName, int maxCopies = kMaxCopies);

// Keeps a copy and returns the message of a damaged load: what was wrong and where the file is.
QString KeepAndReport(const QString& fileName, const QString& why);

}  // namespace DamagedCopy
