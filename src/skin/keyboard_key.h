// One key of the on-screen keyboard, the modifier states, and the two rules that say what a key
// shows and types under a modifier state. Keys are owned by the keyboard's key list.
#pragma once

#include <QAction>
#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QString>

enum TmyKeyboardKeyStates { mkksCaps = 0x1, mkksShift = 0x2, mkksAlt = 0x4, mkksCtrl = 0x8 };
Q_DECLARE_FLAGS(TmyKeyboardKeyStateSet, TmyKeyboardKeyStates)
Q_DECLARE_OPERATORS_FOR_FLAGS(TmyKeyboardKeyStateSet)

// Modifiers that stay on after a key is typed.
enum TmyKeyboardKeyStateOption { mkkoShift = 0x1, mkkoAlt = 0x2, mkkoCtrl = 0x4 };
Q_DECLARE_FLAGS(TmyKeyboardKeyStateOptions, TmyKeyboardKeyStateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TmyKeyboardKeyStateOptions)

// Key codes with a meaning of their own; every other code is a character code.
namespace mkc {
inline constexpr quint16 Back = 8, Tab = 9, Clear = 12, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18,
                         Caps = 20, Space = 32;
}

struct TmyKeyboardKey {
    QString Caption;  // may hold a line break
    quint16 KeyCode = 0;
    quint8 ShiftChar = 0;  // 0: none
    quint8 CtrlChar = 0;
    quint8 AltChar = 0;
    QString AltCaption;  // shown on the Alt key while Alt is on, on the Ctrl key while Ctrl is on
    double Width = 1.0;  // in key units
    QRect Rect;          // set by the layout; empty when the key got no place
    int UpImage = -1;    // indexes into the keyboard's Images; -1: none
    int DownImage = -1;
    QPointer<QAction> Action;  // a key made from an action runs it when released
};

// What the key shows under the given state.
QString KeyCaption(const TmyKeyboardKey& key, TmyKeyboardKeyStateSet state);
// What the key types under the given state: the shown character when it is one, else the key code.
quint16 KeyCodeFor(const TmyKeyboardKey& key, TmyKeyboardKeyStateSet state);
