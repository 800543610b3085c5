// What every control a skin reaches by name can do: take its section of the skin file, take the
// skin's two colours, and write its section back. TskinFile walks the named controls of its
// windows through this; each kind of control knows its own keys. UI thread only.
#pragma once

#include <QColor>

class TskinSectionReader;
class TskinSectionWriter;

class IskinnedControl {
public:
    virtual ~IskinnedControl() = default;

    // Takes the pictures and settings the control's section names; a control whose section is
    // missing or names nothing usable goes back to its built-in look. Problems go to the skin's
    // list through the section.
    virtual void ApplySkinSection(TskinSectionReader& section) = 0;
    // Takes the skin's button and panel colours.
    virtual void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) = 0;
    // Writes the pictures the control carries from a skin, and the keys that go with them. Throws
    // EvjError when a picture cannot be written.
    virtual void SaveSkinSection(TskinSectionWriter& section) const = 0;
};
