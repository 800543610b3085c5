// Path helpers. Folders are "/"-terminated; paths from Windows files ("\" separators) are accepted.
#pragma once

#include <QString>

namespace Paths {

QString IncludeTrailingSlash(const QString& folder);
QString ExcludeTrailingSlash(const QString& folder);
// Turns "\" into "/" so that lists and playlists written on Windows read here.
QString FromWindows(const QString& path);
QString ExtractFilePath(const QString& path);  // folder with trailing "/"
QString ExtractFileName(const QString& path);
QString ExtractFileExt(const QString& path);  // with the dot, as written
QString ChangeFileExt(const QString& path, const QString& ext);
// True when the extension (with or without the dot) matches, letter case ignored.
bool HasExtension(const QString& path, const QString& ext);
// Joins a folder and a name relative to it; an absolute name stays as it is.
QString Join(const QString& folder, const QString& name);
// Characters that may not appear in a file name part made from outside text are replaced by '_'
// ("/", "\", control characters, and a name that is "." or ".."), so tag text never leaves a folder.
QString SafeFileNamePart(const QString& text);

}  // namespace Paths
