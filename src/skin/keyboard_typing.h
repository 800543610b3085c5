// What a key of the on-screen keyboard does to a line of typed text.
#pragma once

#include <QString>

// Back drops the last character (a whole surrogate pair), Clear empties the text and a printable
// code appends its character. False when the code leaves the text alone: the toggle and control
// keys, which the keyboard handles itself.
bool TypeKeyIntoText(QString& text, quint16 code);
