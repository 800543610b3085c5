/*
 * Keeps numbered copies of a damaged file beside it, under the names CopyName gives. Keep scans
 * numbers 1 to maxCopies and returns the newest copy if it already matches the file. Otherwise it
 * drops the oldest copy when all slots are full, closes up gaps when the top number is taken, and
 * copies the file into the next free number. KeepAndReport wraps Keep's result into the message
 * shown to the user.
 */
#include "library/files/damaged_copy.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace DamagedCopy {

namespace {

bool SameContent(const QString& a, const QString& b) {
    // Unequal sizes settle it without reading; equal files are then compared in 64 KiB chunks.
    if (QFileInfo(a).size() != QFileInfo(b).size()) return false;
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk)) return false;
    }
    return fb.atEnd();
}

}  // namespace

QString CopyName(const QString& fileName, int n) {
    const QString first = fileName + QStringLiteral(".damaged");
    return n <= 1 ? first : first + QLatin1Char('.') + QString::number(n);
}

QString Keep(const QString& fileName, int maxCopies) {
    // Below 1 is raised to 1; copies numbered above maxCopies are never looked at.
    maxCopies = std::max(maxCopies, 1);
    std::vector<int> present;
    for (int n = 1; n <= maxCopies; ++n)
        if (QFileInfo::exists(CopyName(fileName, n))) present.push_back(n);
    if (!present.empty() && SameContent(fileName, CopyName(fileName, present.back())))
        return CopyName(fileName, present.back());

    // With maxCopies 5 and copies 1–5 present, copy 1 is removed and {2,3,4,5} remain. The top
    // number is still taken, so these become 1–4 and the new copy is 5.
    if (static_cast<int>(present.size()) >= maxCopies) {
        const QString oldest = CopyName(fileName, present.front());
        if (!QFile::remove(oldest)) {
            qWarning().noquote() << "Damaged copy not dropped:" << oldest;
            return QString();
        }
        present.erase(present.begin());
    }
    // The newest copy takes the number after the others; when the last number is taken (copies
    // dropped by hand leave gaps) the others close up first, keeping their order.
    if (!present.empty() && present.back() == maxCopies) {
        for (std::size_t i = 0; i < present.size(); ++i) {
            const int to = static_cast<int>(i) + 1;
            if (present[i] == to) continue;
            if (!QFile::rename(CopyName(fileName, present[i]), CopyName(fileName, to))) {
                qWarning().noquote() << "Damaged copy not renumbered:" << CopyName(fileName, present[i]);
                return QString();
            }
            present[i] = to;
        }
    }
    const QString copy = CopyName(fileName, present.empty() ? 1 : present.back() + 1);
    // QFile::copy does not overwrite, so the target number must be free.
    if (!QFile::copy(fileName, copy)) {
        qWarning().noquote() << "Damaged file not kept:" << fileName << "as" << copy;
        return QString();
    }
    return copy;
}

QString KeepAndReport(const QString& fileName, const QString& why) {
    // Uses the default limit of kMaxCopies copies.
    const QString copy = Keep(fileName);
    if (copy.isEmpty())
        return QStringLiteral(
                   "%1 is damaged (%2). What could be read was loaded; no copy of the file could "
                   "be kept.")
            .arg(fileName, why);
    return QStringLiteral("%1 is damaged (%2). What could be read was loaded; the file was kept as %3.")
        .arg(fileName, why, copy);
}

}  // namespace DamagedCopy
