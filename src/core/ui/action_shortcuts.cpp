/*
 * Maps the main window's actions to keys of the [Shortcuts] section. MainActions collects the
 * children whose object name is "actn" followed by more text. KeyOf strips that prefix to make the
 * key, and ReadShortcuts and WriteShortcuts both use it, so an action read at start and written at
 * exit share one entry.
 */
#include "core/ui/action_shortcuts.h"

#include <QAction>
#include <QKeySequence>

namespace {

const QString kSection = QStringLiteral("Shortcuts");
const QString kPrefix = QStringLiteral("actn");

// Relies on the name starting with the prefix, which MainActions checks: "actnPlay" gives the key
// "Play".
QString KeyOf(const QAction* action) { return action->objectName().mid(kPrefix.size()); }

}  // namespace

QList<QAction*> MainActions(const QObject* window) {
    QList<QAction*> out;
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName().startsWith(kPrefix) && a->objectName().size() > kPrefix.size()) out << a;
    return out;
}

void ReadShortcuts(const TiniFile& ini, const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        // A missing key leaves the built-in shortcut alone; only a key that is present can change
        // it.
        if (!ini.ValueExists(kSection, KeyOf(a))) continue;
        const QString value = ini.ReadString(kSection, KeyOf(a)).trimmed();
        if (value.isEmpty()) {
            a->setShortcut(QKeySequence());
            continue;
        }
        const QKeySequence seq = QKeySequence::fromString(value, QKeySequence::PortableText);
        // Text that parses to nothing, or whose first key is unknown, is ignored and the current
        // shortcut stays.
        if (!seq.isEmpty() && seq[0].key() != Qt::Key_unknown) a->setShortcut(seq);
    }
}

void WriteShortcuts(TiniFile& ini, const QList<QAction*>& actions) {
    for (const QAction* a : actions) {
        if (a->shortcut().isEmpty()) {
            // A key already there keeps recording that the shortcut was taken away; without it
            // the built-in shortcut would come back at the next start.
            if (ini.ValueExists(kSection, KeyOf(a))) ini.WriteString(kSection, KeyOf(a), QString());
        } else
            ini.WriteString(kSection, KeyOf(a), a->shortcut().toString(QKeySequence::PortableText));
    }
}
