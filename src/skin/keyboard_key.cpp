/*
 * Works out what a key shows and what it types. The caption is chosen by a fixed precedence: Alt,
 * Ctrl and Shift characters first, then uppercasing, then the toggle keys' alternate caption. The
 * typed code follows from that caption.
 */
#include "skin/keyboard_key.h"

QString KeyCaption(const TmyKeyboardKey& key, TmyKeyboardKeyStateSet state) {
    if ((state & mkksAlt) && key.AltChar) return QString(QChar(key.AltChar));
    if ((state & mkksCtrl) && key.CtrlChar) return QString(QChar(key.CtrlChar));
    if ((state & mkksShift) && key.ShiftChar) return QString(QChar(key.ShiftChar));
    // Caps or Shift uppercase a one-character key whose caption is its own code, as builder
    // character keys are; e.g. caption "q" with code 113 shows "Q".
    if ((state & (mkksCaps | mkksShift)) && key.Caption.size() == 1 &&
        key.Caption.at(0).unicode() == key.KeyCode)
        return key.Caption.toUpper();
    if (!key.AltCaption.isEmpty() &&
        ((key.KeyCode == mkc::Alt && (state & mkksAlt)) || (key.KeyCode == mkc::Ctrl && (state & mkksCtrl))))
        return key.AltCaption;
    return key.Caption;
}

quint16 KeyCodeFor(const TmyKeyboardKey& key, TmyKeyboardKeyStateSet state) {
    const QString caption = KeyCaption(key, state);
    // Shown "Q" types 81; "Caps\nLock" is longer than one character, so its key code 20 is typed.
    return caption.size() == 1 ? caption.at(0).unicode() : key.KeyCode;
}
