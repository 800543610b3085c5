/*
 * Maps web paths onto named disk folders. TvirtualWebFolders keeps the folders sorted by name,
 * ignoring letter case, adds and finds them by binary search, and loads and saves them as INI
 * sections with Path and Password. Resolve turns a request's decoded path segments into a
 * canonical file inside its folder, picking a default document when the path names a folder.
 */
#include "remote/virtual_web_folders.h"

#include "common/ini_file.h"
#include "common/paths.h"
#include "common/save_file.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Matching against root plus a trailing slash keeps "/srv/web2" from counting as inside
// "/srv/web".
bool Inside(const QString& canonical, const QString& root) {
    return canonical == root || canonical.startsWith(Paths::IncludeTrailingSlash(root));
}

}  // namespace

std::optional<QString> TvirtualWebFolder::Resolve(const QStringList& segments) const {
    // An empty canonical path means the folder does not exist, and nothing resolves.
    const QString root = QFileInfo(FPath).canonicalFilePath();
    if (root.isEmpty()) return std::nullopt;
    QString target = Paths::IncludeTrailingSlash(root);
    for (const QString& s : segments) {
        // Empty segments, as from "a//b", are skipped.
        if (s.isEmpty()) continue;
        // Decoded segments that still hold a separator or walk up never reach the disk.
        if (s == QLatin1String("..") || s == QLatin1String(".") || s.contains(QLatin1Char('/')) ||
            s.contains(QLatin1Char('\\')))
            return std::nullopt;
        target += s + QLatin1Char('/');
    }
    // Drops the last slash. For example, root /srv/web with {"a", "b.qzs"} gives /srv/web/a/b.qzs;
    // with no segments the target is the root itself.
    target.chop(1);

    QFileInfo info(target);
    QString canonical = info.canonicalFilePath();
    // Checked again after canonicalisation, so a link inside the folder that leads out of it is
    // refused.
    if (canonical.isEmpty() || !Inside(canonical, root)) return std::nullopt;
    if (info.isDir()) {
        const QString dir = Paths::IncludeTrailingSlash(canonical);
        canonical.clear();
        // The first name in list order that is a file wins, e.g. default.qzs over index.html when
        // both exist.
        for (const QString& doc : TvirtualWebFolders::DefaultDocuments()) {
            QFileInfo docInfo(dir + doc);
            if (!docInfo.isFile()) continue;
            canonical = docInfo.canonicalFilePath();
            break;
        }
        if (canonical.isEmpty() || !Inside(canonical, root)) return std::nullopt;
    }
    // Whatever remains must be a regular file.
    if (!QFileInfo(canonical).isFile()) return std::nullopt;
    return canonical;
}

const QStringList& TvirtualWebFolders::DefaultDocuments() {
    static const QStringList docs{QStringLiteral("default.qzs"),  QStringLiteral("default.htm"),
                                  QStringLiteral("default.html"), QStringLiteral("index.qzs"),
                                  QStringLiteral("index.htm"),    QStringLiteral("index.html")};
    return docs;
}

TvirtualWebFolder& TvirtualWebFolders::AddFolder(const QString& name, const QString& path,
                                                 const QString& password) {
    auto less = [](const std::unique_ptr<TvirtualWebFolder>& f, const QString& n) {
        return f->Name().compare(n, Qt::CaseInsensitive) < 0;
    };
    // A name already present, in any letter case, returns the existing folder unchanged; the new
    // path and password are ignored.
    auto at = std::lower_bound(FItems.begin(), FItems.end(), name, less);
    if (at != FItems.end() && (*at)->Name().compare(name, Qt::CaseInsensitive) == 0) return **at;
    const QString folder = Paths::IncludeTrailingSlash(Paths::FromWindows(path));
    return **FItems.insert(at, std::make_unique<TvirtualWebFolder>(name, folder, password));
}

TvirtualWebFolder* TvirtualWebFolders::FindFolder(const QString& name) {
    auto at = std::lower_bound(FItems.begin(), FItems.end(), name,
                               [](const std::unique_ptr<TvirtualWebFolder>& f, const QString& n) {
                                   return f->Name().compare(n, Qt::CaseInsensitive) < 0;
                               });
    if (at == FItems.end() || (*at)->Name().compare(name, Qt::CaseInsensitive) != 0) return nullptr;
    return at->get();
}

// The const lookup reuses the non-const one, which changes nothing.
const TvirtualWebFolder* TvirtualWebFolders::FindFolder(const QString& name) const {
    return const_cast<TvirtualWebFolders*>(this)->FindFolder(name);
}

void TvirtualWebFolders::LoadFolders(const QString& fileName) {
    const TiniFile ini(fileName);
    for (const QString& section : ini.ReadSections()) {
        if (section.isEmpty()) continue;
        const QString path = ini.ReadString(section, QStringLiteral("Path"));
        // Sections without a Path are skipped.
        if (path.isEmpty()) continue;
        AddFolder(section, path, ini.ReadString(section, QStringLiteral("Password")));
    }
}

void TvirtualWebFolders::SaveFolders(const QString& fileName) const {
    TiniFile ini;
    for (const auto& f : FItems) {
        // Read-only folders are left out of the saved file.
        if (f->ReadOnly()) continue;
        ini.WriteString(f->Name(), QStringLiteral("Path"), f->Path());
        ini.WriteString(f->Name(), QStringLiteral("Password"), f->Password());
    }
    SaveWholeFile(fileName, ini.ToText().toUtf8());
}
