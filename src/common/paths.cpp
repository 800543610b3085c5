/*
 * String helpers that split, join and clean '/'-separated paths; each works on the text alone,
 * without touching the file system.
 */
#include "common/paths.h"

#include <QDir>

namespace Paths {

QString IncludeTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString ExcludeTrailingSlash(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f;
}

QString FromWindows(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString ExtractFilePath(const QString& path) {
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : path.left(i + 1);
}

// Without a '/', lastIndexOf returns -1, so the whole path is returned.
QString ExtractFileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString ExtractFileExt(const QString& path) {
    const QString name = ExtractFileName(path);
    // The dot is searched for in the file name only: "a.b/c" has no extension, and "x.tar.gz"
    // gives ".gz".
    const qsizetype i = name.lastIndexOf(QLatin1Char('.'));
    return i < 0 ? QString() : name.mid(i);
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    const QString oldExt = ExtractFileExt(path);
    // Example: "a/b.txt" with ".md" gives "a/b.md"; a path without an extension just has ext
    // appended.
    return path.left(path.size() - oldExt.size()) + ext;
}

bool HasExtension(const QString& path, const QString& ext) {
    QString want = ext;
    if (!want.startsWith(QLatin1Char('.'))) want.prepend(QLatin1Char('.'));
    return ExtractFileExt(path).compare(want, Qt::CaseInsensitive) == 0;
}

QString Join(const QString& folder, const QString& name) {
    if (name.startsWith(QLatin1Char('/')) || folder.isEmpty()) return name;
    return IncludeTrailingSlash(folder) + name;
}

QString SafeFileNamePart(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) c = QLatin1Char('_');
    // For example, ".." becomes "__", keeping the same length.
    if (out == QLatin1String(".") || out == QLatin1String("..")) out.fill(QLatin1Char('_'));
    return out;
}

}  // namespace Paths
