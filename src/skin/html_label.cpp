/*
 * Draws a mark-up caption through the shared mark-up renderer in one of three ways: once, over a
 * black shadow offset by two pixels, or inside a black outline made of four offset copies. A
 * disabled label ignores the style and draws a light copy under a dark one. The label sizes itself
 * from the caption with its tags removed.
 */
#include "skin/html_label.h"

#include "common/error_log.h"
#include "skin/markup.h"

#include <QFontMetrics>
#include <QPainter>

ThtmlLabel::ThtmlLabel(QWidget* parent) : QWidget(parent) {}

void ThtmlLabel::SetCaption(const QString& caption) {
    // Setting the same caption does nothing. A new caption may change the size hint, so the layout
    // is told as well as the widget being repainted.
    if (caption == FCaption) return;
    FCaption = caption;
    updateGeometry();
    update();
}

void ThtmlLabel::SetLabelStyle(ThtmlLabelStyle style) {
    FLabelStyle = style;
    update();
}

void ThtmlLabel::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    update();
}

void ThtmlLabel::SetShowAccelChar(bool on) {
    FShowAccelChar = on;
    update();
}

void ThtmlLabel::SetFontColor(const QColor& color) {
    FFontColor = color;
    update();
}

int ThtmlLabel::TextFlags() const {
    return int(FAlignment) | (FShowAccelChar ? int(Qt::TextShowMnemonic) : 0);
}

QSize ThtmlLabel::sizeHint() const {
    // A lone "&" or an empty caption measures as a blank.
    const QString caption = (FCaption.isEmpty() || FCaption == u"&") ? QStringLiteral(" ") : FCaption;
    const QFontMetrics fm(font());
    // Adds four pixels on each axis, so "<b>Hi</b>" measures as the width of "Hi" plus 4 and the
    // line height plus 4.
    return {fm.horizontalAdvance(StripTags(caption)) + 4, fm.height() + 4};
}

void ThtmlLabel::PaintCaption(QPainter& painter, const QRect& rect) {
    painter.setFont(font());
    TpainterMarkupCanvas canvas(painter);
    canvas.Font = TmarkupFont::FromFont(font(), FFontColor);
    const TtextMetrics base = FontMetricsOf(font(), painter.device());
    const int flags = TextFlags();
    // Kept so that the shadow and outline passes, which switch the colour to black, can restore
    // the label's own colour for the final pass.
    const TmarkupFont own = canvas.Font;
    const auto draw = [&](int dx, int dy, bool overrideOn, const QColor& colour) {
        DrawMarkupText(FCaption, rect.translated(dx, dy), canvas, base, flags, overrideOn, colour);
    };
    if (!isEnabled()) {
        canvas.Font.Color = palette().color(QPalette::Light);
        draw(1, 1, true, palette().color(QPalette::Light));
        canvas.Font.Color = palette().color(QPalette::Dark);
        draw(0, 0, true, palette().color(QPalette::Dark));
        return;
    }
    switch (FLabelStyle) {
        case lsNormal:
            draw(0, 0, false, {});
            break;
        case lsShadow:
            canvas.Font.Color = Qt::black;
            draw(2, 2, true, Qt::black);
            canvas.Font = own;
            draw(0, 0, false, {});
            break;
        case lsBorder:
            canvas.Font.Color = Qt::black;
            // The four outline copies surround the point (0, 2), where the caption itself is
            // drawn. A bordered caption therefore sits two pixels lower than a plain one.
            for (const QPoint d : {QPoint(1, 1), QPoint(-1, 1), QPoint(-1, 3), QPoint(1, 3)})
                draw(d.x(), d.y(), true, Qt::black);
            canvas.Font = own;
            draw(0, 2, false, {});
            break;
    }
}

void ThtmlLabel::paintEvent(QPaintEvent*) {
    // A failed paint leaves the label as it is; nothing may escape into the event loop.
    try {
        QPainter painter(this);
        PaintCaption(painter, rect());
    } catch (...) {
        LogCaughtError(QStringLiteral("Painting the label \"%1\"").arg(objectName()));
    }
}
