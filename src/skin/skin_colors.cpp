/*
 * Converts skin colour integers to and from QColor, and keeps four recolouring colours. These
 * notify their owner through OnChange once per change, or once per update batch.
 */
#include "skin/skin_colors.h"

#include "common/update_scope.h"

QColor SkinColorFromInt(qint64 value) noexcept {
    // Only the low 24 bits count: 255 gives (255, 0, 0) and 65280 gives (0, 255, 0).
    const auto v = static_cast<quint32>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 SkinColorToInt(const QColor& color) noexcept {
    const QRgb rgb = color.rgb();
    return qint64(qRed(rgb)) | (qint64(qGreen(rgb)) << 8) | (qint64(qBlue(rgb)) << 16);
}

TskinColors::TskinColors() { FColors.fill(QColor(128, 128, 128)); }

TskinColors::TskinColors(const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4)
    : FColors{c1, c2, c3, c4} {}

void TskinColors::SetColor(int index, const QColor& color) {
    // at() throws std::out_of_range for an index outside 0..3.
    QColor& slot = FColors.at(static_cast<size_t>(index));
    const QColor rgb = QColor(color.rgb());  // colours are plain RGB, whatever colour model they came in
    // Setting an equal colour notifies nothing.
    if (slot == rgb) return;
    slot = rgb;
    Changed();
}

void TskinColors::SetColors(std::initializer_list<QColor> colors) {
    const TupdateScope updating(*this);
    int index = 0;
    for (const QColor& color : colors) {
        if (index == int(FColors.size())) break;
        SetColor(index++, color);
    }
}

void TskinColors::Assign(const TskinColors& other) {
    const TupdateScope updating(*this);
    for (int i = 0; i < 4; ++i) SetColor(i, other.Color(i));
}

void TskinColors::EndUpdate() {
    // An unmatched EndUpdate leaves the count at zero instead of going negative.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange) OnChange();
    }
}

void TskinColors::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange();
}
