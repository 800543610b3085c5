// The names of the special groups the groupings make; shown to the user and stored in the
// grouping index files, so they never change.
#pragma once

#include <QString>

namespace GroupNames {

inline QString Compilations() { return QStringLiteral("[Compilations]"); }
inline QString NotTagged() { return QStringLiteral("[Not Tagged]"); }
inline QString Undefined() { return QStringLiteral("[Undefined]"); }
inline QString NoYear() { return QStringLiteral("[No Year]"); }
inline QString NoDecade() { return QStringLiteral("[No Decade]"); }
// The title-index group of titles that start with neither a digit nor a letter A-Z.
inline QString OtherTitles() { return QStringLiteral("~"); }

}  // namespace GroupNames
