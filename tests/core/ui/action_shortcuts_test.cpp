/*
 * Checks how shortcuts for the main window's actions are read from and written to the Shortcuts
 * section of an ini file. MainActions picks the actions, ReadShortcuts applies the stored keys
 * over the built-in ones, and WriteShortcuts records every chosen action's current shortcut, an
 * empty one included.
 */
#include "core/ui/action_shortcuts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

namespace {

TEST(ActionShortcuts, ReadReplacesRemovesOrKeepsAndWriteMirrors) {
    QWidget window;
    const struct {
        const char* name;
        const char* builtIn;
        const char* stored;  // nullptr: no key
        const char* after;
    } cases[] = {
        {"actnPlayPause", "Ctrl+P", "Ctrl+Shift+P", "Ctrl+Shift+P"},
        {"actnQueueClear", "Ctrl+Del", "", ""},                // empty value removes
        {"actnFileExit", "Alt+F4", "Hyper+Banana", "Alt+F4"},  // not a shortcut: built-in stays
        {"actnStop", "Ctrl+S", nullptr, "Ctrl+S"},
        {"actnNext", "", "F9", "F9"},
    };
    TiniFile ini;
    for (const auto& c : cases) {
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setShortcut(QKeySequence::fromString(QString::fromLatin1(c.builtIn), QKeySequence::PortableText));
        // The ini key is the action name without its four-character "actn" start.
        if (c.stored)
            ini.WriteString(QStringLiteral("Shortcuts"), QString::fromLatin1(c.name + 4),
                            QString::fromLatin1(c.stored));
    }
    auto* other = new QAction(&window);  // not one of the main actions
    other->setObjectName(QStringLiteral("popupCopy"));

    const QList<QAction*> actions = MainActions(&window);
    // popupCopy is left out, so only the five actn actions are handled.
    ASSERT_EQ(actions.size(), 5);
    ReadShortcuts(ini, actions);
    TiniFile out;
    // This stale value must be overwritten by the empty shortcut that WriteShortcuts stores for
    // QueueClear.
    out.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("QueueClear"), QStringLiteral("Ctrl+Q"));
    WriteShortcuts(out, actions);
    for (const auto& c : cases) {
        const QAction* a = window.findChild<QAction*>(QString::fromLatin1(c.name));
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.after)) << c.name;
        EXPECT_EQ(out.ReadString(QStringLiteral("Shortcuts"), QString::fromLatin1(c.name + 4)),
                  QString::fromLatin1(c.after))
            << c.name;
    }
    // The taken-away shortcut stays recorded, so the built-in one does not come back.
    EXPECT_TRUE(out.ValueExists(QStringLiteral("Shortcuts"), QStringLiteral("QueueClear")));
    // Reading the written file back keeps QueueClear empty, and popupCopy was never written.
    ReadShortcuts(out, actions);
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("actnQueueClear"))->shortcut().isEmpty());
    EXPECT_FALSE(out.ValueExists(QStringLiteral("Shortcuts"), QStringLiteral("Copy")));
}

}  // namespace
