/*
 * Builds each built-in layout by appending keys in reading order through a small builder, and sets
 * the row width in key units, the row count and the sticky Alt and Ctrl flag. Character keys take
 * their caption and code from one character and may carry a second character, typed under Ctrl or
 * under Shift. Toggle, Space, Back and Clear keys use the fixed mkc codes. The width values are
 * chosen so each row adds up to WidthCount, and the rows together fill WidthCount times Rows
 * units.
 */
#include "skin/keyboard_layout.h"

#include <cstring>

// Shown on the keys made by AltKey. While Alt is on, KeyCaption shows their AltCaption instead.
QString KeyboardAltKeyCaption() { return QStringLiteral("\u00FC, \u00DF..."); }

namespace {

class TlayoutBuilder {
public:
    explicit TlayoutBuilder(std::vector<TmyKeyboardKey>& keys) : FKeys(keys) {}

    // The returned reference lets callers set extra characters. It is good only until the next
    // append, because push_back may reallocate the vector.
    TmyKeyboardKey& Key(const QString& caption, quint16 code, double width = 1.0) {
        TmyKeyboardKey key;
        key.Caption = caption;
        key.KeyCode = code;
        key.Width = width;
        FKeys.push_back(key);
        return FKeys.back();
    }

    // Character keys: caption and code are the character; the second string gives each key's
    // ctrl character (or shift character with shifted), a blank for none.
    void Chars(const char* chars, const char* seconds = nullptr, bool shifted = false, double width = 1.0) {
        const size_t n = std::strlen(chars);
        for (size_t i = 0; i < n; ++i) {
            TmyKeyboardKey& key =
                Key(QString(QChar::fromLatin1(chars[i])), static_cast<quint8>(chars[i]), width);
            const char second = seconds && i < std::strlen(seconds) ? seconds[i] : ' ';
            if (second == ' ') continue;
            (shifted ? key.ShiftChar : key.CtrlChar) = static_cast<quint8>(second);
        }
    }

    // While Alt is on, this key shows "ABC..." in place of its caption.
    TmyKeyboardKey& AltKey() {
        TmyKeyboardKey& key = Key(KeyboardAltKeyCaption(), mkc::Alt);
        key.AltCaption = QStringLiteral("ABC...");
        return key;
    }

    TmyKeyboardKey& CtrlKey(const char* caption) {
        TmyKeyboardKey& key = Key(QString::fromLatin1(caption), mkc::Ctrl);
        key.AltCaption = QStringLiteral("ABC...");
        return key;
    }

    // A ctrl of 0 means no Ctrl character, as on the key itself.
    TmyKeyboardKey& Space(double width, char ctrl = 0) {
        TmyKeyboardKey& key = Key(QStringLiteral("Space"), mkc::Space, width);
        key.CtrlChar = static_cast<quint8>(ctrl);
        return key;
    }
    TmyKeyboardKey& Back(char ctrl = 0) {
        TmyKeyboardKey& key = Key(QStringLiteral("Back"), mkc::Back);
        key.CtrlChar = static_cast<quint8>(ctrl);
        return key;
    }
    TmyKeyboardKey& Clear(char shift = 0, char ctrl = 0) {
        TmyKeyboardKey& key = Key(QStringLiteral("Clear"), mkc::Clear);
        key.ShiftChar = static_cast<quint8>(shift);
        key.CtrlChar = static_cast<quint8>(ctrl);
        return key;
    }

private:
    std::vector<TmyKeyboardKey>& FKeys;
};

// Both strings are 26 characters long, so every letter gets a Ctrl character: A types 1 and Z
// types ?.
const char* const Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const LetterCtrls = "1234567890!@#$%^&*()-+=,.?";

}  // namespace

// Each of the eight layouts has its own case. The returned table starts empty, with WidthCount 0,
// Rows 0 and no keys.
TmyKeyboardLayoutTable KeyboardLayoutTable(TmyKeyboardLayout layout) {
    TmyKeyboardLayoutTable t;
    TlayoutBuilder b(t.Keys);
    const QString capsLock = QStringLiteral("Caps\nLock");
    switch (layout) {
        case mkl1:
            // Rows of 12 units: Caps 2 plus 10 letters; Shift, Alt, 9 letters and Back; Ctrl 2, 7
            // letters, Space 2 and Clear. That is 36 units, or 12 times 3.
            t.WidthCount = 12, t.Rows = 3;
            b.Key(capsLock, mkc::Caps, 2);
            b.Chars("qwertyuiop", "!@#$%^&*()");
            b.Key(QStringLiteral("Shift"), mkc::Shift);
            b.Key(QStringLiteral("Alt"), mkc::Alt);
            b.Chars("asdfghjkl", "123456789");
            b.Back('0');
            b.Key(QStringLiteral("Numbers &\nCharacters"), mkc::Ctrl, 2);
            b.Chars("zxcvbnm", "-=+?;'\"");
            // This Space types ',' under Ctrl and '<' under Shift.
            b.Space(2, ',').ShiftChar = '<';
            b.Clear('>', '.');
            break;
        case mkl2:
            // 26 letters plus Space, Back, Alt and Ctrl make 30 keys, filling 5 times 6.
            t.WidthCount = 5, t.Rows = 6, t.StickyAltCtrl = true;
            b.Chars(Letters, LetterCtrls);
            b.Space(1, '\'');
            b.Back();
            b.AltKey();
            b.CtrlKey("123...");
            break;
        case mkl3:
            // 26 letters, a 2-wide Space and four single keys make 32 units, or 4 times 8. mkl4
            // has the same keys with the toggles first.
            t.WidthCount = 4, t.Rows = 8, t.StickyAltCtrl = true;
            b.Chars(Letters, LetterCtrls);
            b.Space(2, '\'');
            b.AltKey();
            b.CtrlKey("123...");
            b.Back();
            b.Clear('>');
            break;
        case mkl4:
            t.WidthCount = 4, t.Rows = 8, t.StickyAltCtrl = true;
            b.AltKey();
            b.CtrlKey("123...");
            b.Back();
            b.Clear('>');
            b.Chars(Letters, LetterCtrls);
            b.Space(2, '\'');
            break;
        case mkl5:
            // Rows of 14: 13 keys plus Alt; nine keys of 10/9 (10 units), 3 digits and Ctrl; 7
            // letters, Space 2, Back, 3 digits and Clear.
            t.WidthCount = 14, t.Rows = 3, t.StickyAltCtrl = true;
            b.Chars("QWERTYUIOP789", "!@#$%^&*()-+=");
            b.AltKey();
            // Nine keys of 10/9 unit each stretch the home row's letters to 10 units, so this row
            // still adds up to 14.
            b.Chars("ASDFGHJKL", "{}|[]\\:\";", false, 10.0 / 9.0);
            b.Chars("456", "',.");
            b.CtrlKey("!@#...");
            b.Chars("ZXCVBNM", "{}|[]\\:");
            b.Space(2, '"');
            // Back keeps deleting while the symbols are on: it carries no ctrl character here,
            // since the double quote is already on Space.
            b.Back();
            b.Chars("123", "',.");
            b.Clear();
            break;
        case mkl6:
            // Rows of 14: 13 letters plus Alt; 13 letters plus Ctrl; 10 digits, Space 2, Back and
            // Clear. Only the digits 1, 2 and 3 get a Ctrl character.
            t.WidthCount = 14, t.Rows = 3, t.StickyAltCtrl = true;
            b.Chars("ABCDEFGHIJKLM", "!@#$%^&*()-+=");
            b.AltKey();
            b.Chars("NOPQRSTUVWXYZ", "{}|[]\\:\";',./");
            b.CtrlKey("!@#...");
            b.Chars("1234567890", "<>?");
            b.Space(2);
            b.Back();
            b.Clear();
            break;
        case mkl7:
            // Two rows of 16: 13 letters, Back, Clear and Alt; then 13 letters, Space 2 and Ctrl.
            t.WidthCount = 16, t.Rows = 2, t.StickyAltCtrl = true;
            b.Chars("ABCDEFGHIJKLM", "!@#$%^&*()-+=");
            b.Back();
            b.Clear();
            b.AltKey();
            b.Chars("NOPQRSTUVWXYZ", "1234567890,.?");
            b.Space(2);
            b.CtrlKey("123...");
            break;
        case mklStandard:
            // Five rows of 14 units. The character rows use shifted, so their second characters go
            // to ShiftChar, e.g. "1" types "!" under Shift.
            t.WidthCount = 14, t.Rows = 5;
            b.Chars("`1234567890-=", "~!@#$%^&*()_+", true);
            b.Back();
            b.Key(QStringLiteral("Tab"), mkc::Tab);
            b.Chars("qwertyuiop[]\\", "          {}|", true);
            b.Key(capsLock, mkc::Caps);
            b.Chars("asdfghjkl;'", "         :\"", true);
            b.Key(QStringLiteral("Enter"), mkc::Enter, 2);
            b.Key(QStringLiteral("Shift"), mkc::Shift, 2);
            b.Chars("zxcvbnm,./", "       <>?", true);
            b.Key(QStringLiteral("Shift"), mkc::Shift, 2);
            b.Key(QStringLiteral("Ctrl"), mkc::Ctrl, 2);
            b.Key(QStringLiteral("Alt"), mkc::Alt, 2);
            b.Space(8);
            // Unlike the Clear helper, this Clear key carries no Shift or Ctrl character.
            b.Key(QStringLiteral("Clear"), mkc::Clear, 2);
            break;
    }
    return t;
}
