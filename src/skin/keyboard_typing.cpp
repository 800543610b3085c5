/*
 * Applies one typed key code to a line of text.
 */
#include "skin/keyboard_typing.h"

#include "skin/keyboard_key.h"

bool TypeKeyIntoText(QString& text, quint16 code) {
    switch (code) {
        case mkc::Back:
            if (!text.isEmpty()) text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
            return true;
        case mkc::Clear:
            text.clear();
            return true;
        default:
            // Codes below Space, such as Tab, Enter and the modifier keys, leave the text
            // unchanged.
            if (code < mkc::Space) return false;
            text.append(QChar(code));
            return true;
    }
}
