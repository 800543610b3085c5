/*
 * Bridges mark-up drawing to Qt: TmarkupFont turns to and from a QFont, and TpainterMarkupCanvas
 * measures and draws pieces through a wrapped QPainter. The public Font member is the state the
 * mark-up routines change between pieces. CurrentFont caches the QFont built from the last Font it
 * saw, so measuring and drawing consecutive pieces in one state does not rebuild it.
 * MakeTransparent prepares colour-keyed images for DrawTransparent, which only blends by alpha.
 */
#include "skin/markup_canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

TmarkupFont TmarkupFont::FromFont(const QFont& font, const QColor& color) {
    TmarkupFont f;
    f.Name = font.family();
    f.Color = color;
    // QFont reports -1 when its size was set in pixels; that case is stored as 0, the default
    // size.
    f.Size = font.pointSize() > 0 ? font.pointSize() : 0;
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    return f;
}

QFont TmarkupFont::ToFont() const {
    // Starts from the application font, so an empty Name or a Size of 0 keeps the application's
    // family or size.
    QFont font = QGuiApplication::font();
    if (!Name.isEmpty()) font.setFamily(Name);
    // A size from a tag is outside text: glyphs are never rasterised larger than this.
    if (Size > 0) font.setPointSize(std::min(Size, MarkupMaxFontSize));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    return font;
}

TtextMetrics FontMetricsOf(const QFont& font, QPaintDevice* device) {
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return {fm.height(), fm.ascent()};
}

QImage MakeTransparent(const QImage& image) {
    if (image.isNull()) return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // The key ignores alpha: both sides are forced fully opaque before comparing, so a pixel
    // matches by RGB alone.
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return out;
}

TpainterMarkupCanvas::TpainterMarkupCanvas(QPainter& painter) : FPainter(painter) {
    Font = TmarkupFont::FromFont(painter.font(), painter.pen().color());
}

const QFont& TpainterMarkupCanvas::CurrentFont() const {
    // Font is public and may change between calls, so the cache is checked against it on every
    // call, not only when Font is set.
    if (!FCacheValid || !(FCachedFor == Font)) {
        FCachedFor = Font;
        FCachedFont = Font.ToFont();
        FCacheValid = true;
    }
    return FCachedFont;
}

int TpainterMarkupCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(CurrentFont(), FPainter.device()).horizontalAdvance(text);
}

TtextMetrics TpainterMarkupCanvas::Metrics() const { return FontMetricsOf(CurrentFont(), FPainter.device()); }

void TpainterMarkupCanvas::DrawText(const QRect& rect, int flags, const QString& text) {
    FPainter.setFont(CurrentFont());
    // ForcedColor, when valid, wins over the colour any tag set.
    FPainter.setPen(ForcedColor.isValid() ? ForcedColor : Font.Color);
    // TextSingleLine is always added, so a piece never wraps inside its rect whatever flags the
    // caller passes.
    FPainter.drawText(rect, flags | Qt::TextSingleLine, text);
}

void TpainterMarkupCanvas::DrawTransparent(const QImage& image, const QRect& source, int x, int y) {
    FPainter.drawImage(QPoint(x, y), image, source);
}
