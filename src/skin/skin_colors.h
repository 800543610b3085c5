// The colour sets of the skinned controls and the one conversion of the skin files' colour
// integers. Owned by the control that uses them; UI thread only.
#pragma once

#include "common/tobject.h"

#include <QColor>

#include <array>
#include <functional>
#include <initializer_list>

// Skin files and settings store a colour as an integer with red in the low byte, green in the
// middle and blue in the high byte (16711680 is pure blue). Every reader and writer of such
// integers goes through these two.
QColor SkinColorFromInt(qint64 value) noexcept;
qint64 SkinColorToInt(const QColor& color) noexcept;

// Four colours a skin bitmap is recoloured with: Color1 for gray pixels, Color2 for pure blue,
// Color3 for pure green, Color4 for pure red. All start as mid-gray (128, 128, 128), which leaves
// a template exactly as it was painted.
class TskinColors : public TObject {
public:
    TskinColors();
    TskinColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4);
    TskinColors(const TskinColors&) = delete;  // the change callback belongs to one owner
    TskinColors& operator=(const TskinColors&) = delete;

    QColor Color1() const noexcept { return FColors[0]; }
    QColor Color2() const noexcept { return FColors[1]; }
    QColor Color3() const noexcept { return FColors[2]; }
    QColor Color4() const noexcept { return FColors[3]; }
    void SetColor1(const QColor& c) { SetColor(0, c); }
    void SetColor2(const QColor& c) { SetColor(1, c); }
    void SetColor3(const QColor& c) { SetColor(2, c); }
    void SetColor4(const QColor& c) { SetColor(3, c); }

    // index 0..3 for Color1..Color4.
    QColor Color(int index) const { return FColors.at(static_cast<size_t>(index)); }
    void SetColor(int index, const QColor& color);
    // Sets Color1, Color2, ... from the list inside one update; the colours after the list stay.
    void SetColors(std::initializer_list<QColor> colors);

    // Copies all four colours inside one update, so the owner reprocesses once.
    void Assign(const TskinColors& other);

    // Changes between BeginUpdate and the outermost EndUpdate notify once, at the end.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }

    bool operator==(const TskinColors& other) const noexcept { return FColors == other.FColors; }

    // Called after a colour changed (outside an update); the owning control reprocesses its skin.
    std::function<void()> OnChange;

private:
    void Changed();

    std::array<QColor, 4> FColors;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
