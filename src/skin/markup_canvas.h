// The drawing surface the mark-up routines draw on: a font state plus text measuring and drawing.
// TpainterMarkupCanvas draws through a QPainter; tests substitute a recording canvas. A canvas is
// used on the UI thread only and never owns the painter it wraps.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPaintDevice;

// The largest point size a mark-up font is drawn in.
inline constexpr int MarkupMaxFontSize = 1000;

// The font attributes mark-up tags change. Size is in points; 0 stands for the default size.
struct TmarkupFont {
    QString Name;
    QColor Color = Qt::black;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    static TmarkupFont FromFont(const QFont& font, const QColor& color);
    QFont ToFont() const;
    bool operator==(const TmarkupFont&) const = default;
};

// Line height and ascent of a font in pixels.
struct TtextMetrics {
    int Height = 0;
    int Ascent = 0;
};

class TmarkupCanvas {
public:
    virtual ~TmarkupCanvas() = default;

    TmarkupFont Font;

    virtual int TextWidth(const QString& text) const = 0;
    virtual TtextMetrics Metrics() const = 0;
    // Draws one single-line piece into rect with Qt alignment flags; Qt::TextShowMnemonic turns
    // on "&" prefix processing.
    virtual void DrawText(const QRect& rect, int flags, const QString& text) = 0;
    // Draws part of an image at (x, y); the image carries its transparency (see MakeTransparent).
    virtual void DrawTransparent(const QImage& image, const QRect& source, int x, int y) = 0;
};

class TpainterMarkupCanvas : public TmarkupCanvas {
public:
    explicit TpainterMarkupCanvas(QPainter& painter);

    int TextWidth(const QString& text) const override;
    TtextMetrics Metrics() const override;
    void DrawText(const QRect& rect, int flags, const QString& text) override;
    void DrawTransparent(const QImage& image, const QRect& source, int x, int y) override;

    // When valid, every piece is drawn in this colour whatever its font says: a selected row
    // keeps its text readable on the highlight.
    QColor ForcedColor;

private:
    const QFont& CurrentFont() const;

    QPainter& FPainter;
    mutable TmarkupFont FCachedFor;
    mutable QFont FCachedFont;
    mutable bool FCacheValid = false;
};

// Metrics of a font as the mark-up routines see them on the given device (the screen when null).
TtextMetrics FontMetricsOf(const QFont& font, QPaintDevice* device = nullptr);

// The image with its transparent colour (the bottom-left pixel) turned into alpha 0.
QImage MakeTransparent(const QImage& image);
