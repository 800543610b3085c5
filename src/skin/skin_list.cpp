/*
 * Builds the list of installed skins by scanning the skins folder for sub-folders that hold a skin
 * file, reading each one's title, description and creator. The default skin is always listed and
 * sorted first, and lookups by file compare absolute paths.
 */
#include "skin/skin_list.h"

#include "common/ini_file.h"
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString DefaultSkinFile(const QString& skinsFolder) {
    // The path is only joined, not checked: it is returned whether or not the file exists.
    return Paths::IncludeTrailingSlash(skinsFolder) + DefaultSkinName + "/" + SkinFileName;
}

// The title falls back to the folder name both when the key is missing and when it is empty. When
// no folder is named Default, an entry for it is still added with an absolute path. The sort puts
// any entry whose folder is named Default first, and the rest by title regardless of case; being
// stable, equal titles keep folder-name order.
void TskinRecList::Scan(const QString& skinsFolder) {
    FItems.clear();
    const QDir dir(skinsFolder);
    bool haveDefault = false;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = dir.filePath(sub + "/" + SkinFileName);
        if (!QFileInfo(file).isFile()) continue;
        const TiniFile ini(file);
        TskinRec rec;
        rec.Title = ini.ReadString("Info", "Title", sub);
        if (rec.Title.isEmpty()) rec.Title = sub;
        rec.Description = ini.ReadString("Info", "Description");
        rec.Creator = ini.ReadString("Info", "Creator");
        rec.FileName = QFileInfo(file).absoluteFilePath();
        if (sub == DefaultSkinName) haveDefault = true;
        FItems.push_back(rec);
    }
    if (!haveDefault)
        FItems.push_back(
            {DefaultSkinName, {}, {}, DefaultSkinFile(QFileInfo(skinsFolder).absoluteFilePath())});
    const auto isDefault = [](const TskinRec& r) {
        return QFileInfo(r.FileName).dir().dirName() == DefaultSkinName;
    };
    std::stable_sort(FItems.begin(), FItems.end(), [&](const TskinRec& a, const TskinRec& b) {
        const bool da = isDefault(a), db = isDefault(b);
        if (da != db) return da;
        return a.Title.compare(b.Title, Qt::CaseInsensitive) < 0;
    });
}

// Paths are compared exactly after being made absolute, with letter case significant and links not
// resolved; no match gives -1.
int TskinRecList::IndexOfFile(const QString& fileName) const {
    const QString want = QFileInfo(fileName).absoluteFilePath();
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].FileName == want) return int(i);
    return -1;
}
