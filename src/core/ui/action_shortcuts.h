// The [Shortcuts] section of settings.ini: one key per action of the main window, the action's
// name without its "actn" prefix, valued with its shortcut as text ("Ctrl+P").
#pragma once

#include "common/ini_file.h"

#include <QList>

class QAction;
class QObject;

// Reads the section: an empty value removes the action's shortcut, a value that is no shortcut
// leaves the built-in one, any other value replaces it.
void ReadShortcuts(const TiniFile& ini, const QList<QAction*>& actions);
// Writes the actions that have a shortcut; an action without one that already has a key is
// written empty.
void WriteShortcuts(TiniFile& ini, const QList<QAction*>& actions);
// The main window's actions: its children named "actn…".
QList<QAction*> MainActions(const QObject* window);
