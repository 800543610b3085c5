/*
 * Builds file lists by walking folders with stat and QDir, one mask at a time, and remembers each
 * folder's device and inode so link loops end. It reads and writes the list as UTF-8 lines and
 * hands out entries through a cursor that reshuffles at the end. It stores the collecting settings
 * in an ini section, keeping the masks as a quoted comma list. Collect and LoadFromFile make their
 * changes inside an update scope, so the list settles once per call.
 */
#include "library/records/filename_list.h"

#include "common/ini_file.h"
#include "common/paths.h"
#include "common/save_file.h"
#include "common/update_scope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <sys/stat.h>

#include <set>
#include <utility>

namespace {

void CollectFolder(TfilenameList& list, const QString& folder, bool recursive, const QStringList& masks,
                   std::set<std::pair<quint64, quint64>>& visited) {
    struct stat st {};
    // stat follows links, so a link to a folder is taken as that folder; a path that cannot be
    // read or is not a folder is skipped.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // The device and inode pair names the folder however it was reached, so arriving again (for
    // example through a link back up the tree) returns here and the walk ends.
    if (!visited.emplace(static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)).second) return;
    QDir dir(folder);
    dir.setSorting(QDir::Name);
    dir.setFilter(QDir::Files);  // name filters without CaseSensitive ignore letter case
    // Each mask is listed on its own, so files come grouped by mask and sorted by name within each
    // group; a file matching two masks is passed to Add once per mask.
    for (const QString& mask : masks) {
        dir.setNameFilters({mask});
        for (const QString& name : dir.entryList()) list.Add(dir.filePath(name));
    }
    if (!recursive) return;
    // Subfolders are walked in name order after the folder's own files.
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        CollectFolder(list, Paths::Join(folder, sub), true, masks, visited);
}

}  // namespace

TfilenameList::TfilenameList() {
    FMasks.SetSorted(true);
    FMasks.SetDuplicates(dupIgnore);
}

void TfilenameList::Collect(const QString& root, bool recursive, bool append, const QStringList& masks) {
    {
        // The scope closes before the save below, so the list has settled when it is written.
        const TupdateScope updating(*this);
        if (!append) Clear();
        std::set<std::pair<quint64, quint64>> visited;
        CollectFolder(*this, Paths::ExcludeTrailingSlash(root), recursive, masks, visited);
        if (FRandomSort) Shuffle();
        FCursor = 0;
    }
    if (FAutoSave && !FFileName.isEmpty()) SaveToFile(FFileName);
}

bool TfilenameList::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(file.readAll());
    // Lines ended by CR LF become plain lines; SkipEmptyParts then drops blank lines, including
    // the one after a final newline.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    {
        const TupdateScope updating(*this);
        Clear();
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            Add(Paths::FromWindows(line));
        FCursor = 0;
    }
    // The file name is kept only after a successful read.
    FFileName = fileName;
    return true;
}

void TfilenameList::SaveToFile(const QString& fileName) const { SaveWholeFile(fileName, Text().toUtf8()); }

QString TfilenameList::NextFile() {
    if (IsEmpty()) return {};
    // A negative cursor starts from the last entry.
    if (FCursor < 0) FCursor = Count() - 1;
    // Example: with 3 entries and the cursor at 3, the list is shuffled, entry 0 is returned and
    // the cursor becomes 1.
    if (FCursor >= Count()) {
        Shuffle();
        FCursor = 0;
    }
    return Strings(FCursor++);
}

void TfilenameList::ReadSettings(const TiniFile& ini, const QString& section) {
    FRootDir = ini.ReadString(section, QStringLiteral("RootDir"), FRootDir);
    // Missing keys give true rather than the current value, while a missing RootDir keeps the
    // current folder.
    FRandomSort = ini.ReadBool(section, QStringLiteral("RandomSort"), true);
    FRecursive = ini.ReadBool(section, QStringLiteral("Recursive"), true);
    // The masks are replaced only when the key is present; otherwise the current masks stay.
    if (ini.ValueExists(section, QStringLiteral("MaskList"))) {
        const TupdateScope masksUpdating(FMasks);
        FMasks.Clear();
        for (const QString& m : FromCommaText(ini.ReadString(section, QStringLiteral("MaskList"))))
            FMasks.Add(m);
    }
}

void TfilenameList::WriteSettings(TiniFile& ini, const QString& section) const {
    ini.WriteString(section, QStringLiteral("RootDir"), FRootDir);
    ini.WriteBool(section, QStringLiteral("RandomSort"), FRandomSort);
    ini.WriteBool(section, QStringLiteral("Recursive"), FRecursive);
    ini.WriteString(section, QStringLiteral("MaskList"), CommaText(FMasks.ToStringList()));
}

QString TfilenameList::CommaText(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        // An item is quoted when it is empty or holds whitespace, a comma or a quote, and its
        // inner quotes are doubled: b "c" becomes "b ""c""", and an empty item becomes "".
        const bool quote = item.isEmpty() || item.contains(QRegularExpression(QStringLiteral("[\\s,\"]")));
        out << (quote ? QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                            QLatin1Char('"')
                      : item);
    }
    return out.join(QLatin1Char(','));
}

// Leading whitespace is skipped. A quoted item runs to its closing quote, where "" stands for one
// quote, and any text after it up to the comma is dropped. An unquoted item is trimmed. Example:
// a, "b,c" ,d gives a, b,c and d.
QStringList TfilenameList::FromCommaText(const QString& text) {
    QStringList items;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace()) ++i;
        if (i >= n) break;
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(',')) ++i;
        } else {
            while (i < n && text[i] != QLatin1Char(',')) item += text[i++];
            item = item.trimmed();
        }
        items << item;
        // A trailing comma adds no empty item: "a," gives just a, and empty text gives an empty
        // list.
        if (i < n && text[i] == QLatin1Char(',')) ++i;
    }
    return items;
}

TimagesFilenameList::TimagesFilenameList() {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // *.bmp is added whatever the image plugins report; the other masks depend on the formats
    // QImageReader lists.
    Masks().Add(QStringLiteral("*.bmp"));
    if (formats.contains("jpeg") || formats.contains("jpg")) {
        Masks().Add(QStringLiteral("*.jpg"));
        Masks().Add(QStringLiteral("*.jpeg"));
    }
    if (formats.contains("png")) Masks().Add(QStringLiteral("*.png"));
}
