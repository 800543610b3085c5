/*
 * Draws text written in a small tag mark-up onto a canvas: style tags, font attributes, pen
 * offsets, star ratings and escaped brackets. It also turns fonts and colours into tag text and
 * back. DrawMarkupText splits the text into lines, each in its own band. DrawMarkupLine walks one
 * line, passing the text between tags to a TlineDrawer. The drawer advances a pen position,
 * changes the canvas font for style tags and, when eliding, cuts the line with an ellipsis at the
 * right edge. The canvas font is shared state that tags change as drawing goes on; DrawMarkupLine
 * restores it once the line is done.
 */
#include "skin/markup.h"

#include "common/error_log.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// "<lt>" and "<gt>" stand for the brackets themselves, so outside text survives drawing and
// both kinds of stripping.
const QString LessTag = QStringLiteral("lt");
const QString GreaterTag = QStringLiteral("gt");

// The character an escape tag stands for, or a null QChar.
QChar EscapedChar(QStringView tag) {
    // Matching is case-sensitive, so "<LT>" is no escape; HandleTag then draws it as the text
    // "LT".
    if (tag == LessTag) return u'<';
    if (tag == GreaterTag) return u'>';
    return {};
}

QImage& StarImageSlot() {
    // The function-local static is built on the first call. SetMarkupStarImage overwrites it in
    // place.
    static QImage image = MakeTransparent(DefaultMarkupStarImage());
    return image;
}

constexpr int MarkupMaxOffset = 100000;

// Integer division as the drawing arithmetic wants it: truncated toward zero (C++ does that).
int Div(int a, int b) { return b == 0 ? 0 : a / b; }

bool AllDigits(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

class TlineDrawer {
public:
    // The elide bit is taken out of the flags passed to DrawText and kept as its own switch.
    TlineDrawer(TmarkupCanvas& canvas, const QRect& rect, bool ownMetrics, const TtextMetrics& base,
                int flags)
        : FCanvas(canvas),
          FRect(rect),
          FOwnMetrics(ownMetrics),
          FBase(base),
          FFlags(flags & ~MarkupElide),
          FElide(flags & MarkupElide),
          FX(rect.left()) {}

    int X() const { return FX; }
    int Flags() const { return FFlags; }
    void DropCentring() { FFlags &= ~Qt::AlignHCenter; }
    void SetX(int x) { FX = x; }

    void DrawPiece(const QString& piece) {
        // Once the line has been cut, every later piece is ignored.
        if (piece.isEmpty() || FCut) return;
        // Width is checked only when eliding. Otherwise the piece is drawn into a box clamped at 0
        // wide, even past the right edge.
        if (FElide && FX + FCanvas.TextWidth(piece) > Right()) {
            DrawCut(piece);
            return;
        }
        DrawFitting(piece);
    }

    void DrawFitting(const QString& piece) {
        const TtextMetrics cur = FCanvas.Metrics();
        QRect r(FX, FRect.top(), std::max(0, FRect.left() + FRect.width() - FX), FRect.height());
        // In a band taller than the current font, the box is shrunk to the font's height and
        // placed so its ascent lines up with the base metrics centred in the band. E.g. band
        // 0..30, base Height 16 and Ascent 12, current Ascent 15: top = 7 + 12 - 15 = 4.
        if (FRect.height() > cur.Height) {
            const TtextMetrics base = FOwnMetrics ? cur : FBase;
            r.moveTop(FRect.top() + Div(FRect.height() - base.Height, 2) + base.Ascent - cur.Ascent);
            r.setHeight(cur.Height);
        }
        // A piece that fails to draw counts as width 0; the rest of the line still draws.
        try {
            FCanvas.DrawText(r, FFlags, piece);
            // The pen moves only after a successful draw, so a failing piece adds no width.
            FX += FCanvas.TextWidth(piece);
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Drawing the mark-up piece \"%1\"").arg(piece));
        }
    }

    void DrawStars(int rating) {
        const QImage& img = MarkupStarImage();
        if (img.isNull() || FCut) return;
        // The image holds three equal frames side by side.
        const int w = img.width() / 3;
        if (w <= 0) return;
        if (FElide && FX + 5 * w > Right()) {
            DrawCut(QString());
            return;
        }
        const int y = FRect.top() + Div(FRect.height() - img.height(), 2);
        for (int i = 0; i < 5; ++i) {
            // A missing or unparsable rating draws five frame-2 stars. Otherwise the first rating
            // stars use frame 0 and the rest frame 1; e.g. 3 gives 0, 0, 0, 1, 1.
            const int picture = rating < 0 ? 2 : (i < rating ? 0 : 1);
            FCanvas.DrawTransparent(img, QRect(picture * w, 0, w, img.height()), FX + i * w, y);
        }
        FX += 5 * w;
    }

    void HandleTag(const QString& tag) {
        TmarkupFont& f = FCanvas.Font;
        // Style and font tags match in any case, but "off" and "stars:" are matched on the tag as
        // written.
        const QString lower = tag.toLower();
        if (lower == u"b")
            f.Bold = true;
        else if (lower == u"/b")
            f.Bold = false;
        else if (lower == u"i")
            f.Italic = true;
        else if (lower == u"/i")
            f.Italic = false;
        else if (lower == u"u")
            f.Underline = true;
        else if (lower == u"/u")
            f.Underline = false;
        else if (lower.startsWith(u"font")) {
            // Only "font" followed by a space carries attributes; "<font>" changes nothing.
            if (lower.size() > 4 && lower.at(4) == u' ') ApplyFontTagAttributes(tag.mid(5), f);
        } else if (tag.startsWith(u"off")) {
            bool ok = false;
            QString number = tag.mid(3);
            while (number.startsWith(u' ')) number.remove(0, 1);
            // Far-off offsets are pinned so that the pen arithmetic cannot overflow.
            const int offset = std::clamp(number.toInt(&ok), -MarkupMaxOffset, MarkupMaxOffset);
            // The offset is measured from the rectangle's left edge, not from the pen. An
            // unparsable number, as in "<offset>", puts the pen back at the left edge.
            FX = FRect.left() + (ok ? offset : 0);
        } else if (tag.startsWith(u"stars:")) {
            bool ok = false;
            const int rating = tag.mid(6).toInt(&ok);
            DrawStars(ok ? rating : -1);
        } else if (const QChar c = EscapedChar(tag); !c.isNull()) {
            DrawPiece(QString(c));
        } else {
            // Any other tag is drawn as its own text without the brackets; e.g. "<xyz>" draws
            // "xyz".
            DrawPiece(tag);
        }
    }

private:
    int Right() const { return FRect.left() + FRect.width(); }

    // The longest start of piece that fits with the ellipsis after it; the line ends there.
    void DrawCut(const QString& piece) {
        static const QString ellipsis(QChar(0x2026));
        // This is the room left for text once the ellipsis is placed.
        const int room = Right() - FX - FCanvas.TextWidth(ellipsis);
        qsizetype lo = 0, hi = piece.size();
        // Binary search for the longest prefix that fits. lo always fits, and mid rounds up, so
        // each pass narrows the range until lo equals hi.
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (FCanvas.TextWidth(piece.left(mid)) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        // A surrogate pair is never split.
        if (lo > 0 && lo < piece.size() && piece.at(lo - 1).isHighSurrogate()) --lo;
        QString kept = piece.left(lo);
        while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
        // If even the ellipsis does not fit, nothing is drawn, but the line still counts as cut.
        if (FX + FCanvas.TextWidth(ellipsis) <= Right()) DrawFitting(kept + ellipsis);
        FCut = true;
    }

    TmarkupCanvas& FCanvas;
    QRect FRect;
    bool FOwnMetrics;
    TtextMetrics FBase;
    int FFlags;
    bool FElide;
    bool FCut = false;
    int FX;
};

}  // namespace

int DrawMarkupLine(const QString& text, const QRect& rect, TmarkupCanvas& canvas, bool ownMetrics,
                   const TtextMetrics& base, int flags, bool overrideOn, const QColor& overrideColor) {
    // The font is saved so that tags inside the line do not change the caller's font.
    const TmarkupFont saved = canvas.Font;
    TlineDrawer d(canvas, rect, ownMetrics, base, flags);
    qsizetype open = text.indexOf(u'<');
    // Text before the first "<" is drawn first; with no "<" at all, this is the whole line.
    d.DrawPiece(open < 0 ? text : text.left(open));
    bool firstTag = true;
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) break;  // an unclosed "<" ends the line
        d.HandleTag(text.mid(open + 1, close - open - 1));
        // After the first tag, a centred line places the pen where the tag-stripped text would be
        // centred, then drops AlignHCenter so later pieces draw left-aligned from the pen. E.g.
        // left 10, width 200, stripped width 80: the pen goes to 70.
        if (firstTag && (d.Flags() & Qt::AlignHCenter)) {
            d.SetX(rect.left() + Div(rect.width() - canvas.TextWidth(StripTags(text)), 2));
            d.DropCentring();
        }
        firstTag = false;
        open = text.indexOf(u'<', close + 1);
        const QString piece = open < 0 ? text.mid(close + 1) : text.mid(close + 1, open - close - 1);
        // The override colour is applied again before each piece, so font tags cannot change the
        // colour.
        if (overrideOn) canvas.Font.Color = overrideColor;
        d.DrawPiece(piece);
    }
    canvas.Font = saved;
    // Returns the pen position after the last piece, which is the right end of what was drawn.
    return d.X();
}

int DrawMarkupText(const QString& text, const QRect& rect, TmarkupCanvas& canvas, const TtextMetrics& base,
                   int flags, bool overrideOn, const QColor& overrideColor) {
    QString normalised = text;
    // CRLF is folded first so no "\r" stays at the end of a line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalised.split(u'\n');
    if (lines.size() > MarkupMaxLines) lines.resize(MarkupMaxLines);
    if (lines.size() == 1)
        return DrawMarkupLine(lines.first(), rect, canvas, false, base, flags, overrideOn, overrideColor);

    const int n = int(lines.size()) - 1;
    // E.g. height 100, three lines (n = 2), base Height 20: margin = 2 * Div(40, 7) = 10 and h =
    // Div(80, 3) = 26, so the lines start at 10, 36 and 62.
    const int margin = n * Div(rect.height() - (n + 1) * base.Height, 3 * n + 1);
    const int h = Div(rect.height() - 2 * margin, n + 1);
    int widest = rect.left();
    for (int k = 0; k <= n; ++k) {
        const QRect line(rect.left(), rect.top() + margin + k * h, rect.width(), h);
        // Each line is centred vertically in its band using its own font's metrics. The widest
        // right end is returned.
        widest = std::max(widest, DrawMarkupLine(lines.at(k), line, canvas, true, base,
                                                 flags | Qt::AlignVCenter, overrideOn, overrideColor));
    }
    return widest;
}

// Removes every closed tag and keeps escapes as their bracket. An unclosed "<" and everything
// after it stay as text, whereas DrawMarkupLine stops drawing there.
QString StripTags(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) break;
        out += QStringView(text).mid(pos, open - pos);
        if (const QChar c = EscapedChar(QStringView(text).mid(open + 1, close - open - 1)); !c.isNull())
            out += c;
        pos = close + 1;
    }
    out += QStringView(text).mid(pos);
    return out;
}

// Counts nesting, so "<a<b>c>" is dropped whole. A stray ">" outside any tag is dropped too, and
// an unclosed "<" drops the rest of the text.
QString StripTagsNested(const QString& text) {
    QString out;
    out.reserve(text.size());
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            // An escape is recognised only outside tags, as exactly "<lt>" or "<gt>", at positions
            // i to i + 3.
            if (depth == 0 && i + 3 < text.size() && text.at(i + 3) == u'>') {
                if (const QChar e = EscapedChar(QStringView(text).mid(i + 1, 2)); !e.isNull()) {
                    out += e;
                    i += 3;
                    continue;
                }
            }
            ++depth;
        } else if (c == u'>') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

QString ColorToText(const QColor& color) {
    // Gives "#RRGGBB" in uppercase hex, e.g. "#FF0000" for pure red; alpha is not written.
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QChar(u'0'))
        .arg(color.green(), 2, 16, QChar(u'0'))
        .arg(color.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

bool TryTextToColor(const QString& text, QColor& color) {
    // The "#" is optional, and exactly six hex digits are needed.
    const QString hex = text.startsWith(u'#') ? text.mid(1) : text;
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), isHex)) return false;
    const uint rgb = hex.toUInt(nullptr, 16);
    color = QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
}

QColor TextToColor(const QString& text) {
    // Text that does not parse gives black.
    QColor color = Qt::black;
    TryTextToColor(text, color);
    return color;
}

QString FontToTag(const TmarkupFont& font) {
    // A tag value ends at the closing quote and the tag at the first ">": a face name can carry
    // neither, so they are left out rather than cutting the tag short.
    QString face = font.Name;
    face.remove(u'"').remove(u'>').remove(u'<');
    // Each style is written either on or off, so applying the tag sets all three whatever the
    // state was before.
    return QStringLiteral("<font name=\"%1\" color=%2 size=%3>")
               .arg(face, ColorToText(font.Color))
               .arg(font.Size) +
           (font.Bold ? QStringLiteral("<b>") : QStringLiteral("</b>")) +
           (font.Italic ? QStringLiteral("<i>") : QStringLiteral("</i>")) +
           (font.Underline ? QStringLiteral("<u>") : QStringLiteral("</u>"));
}

QString FontToTag(const QFont& font, const QColor& color) {
    return FontToTag(TmarkupFont::FromFont(font, color));
}

void ApplyFontTagAttributes(const QString& attributes, TmarkupFont& font) {
    // Uppercasing makes attribute names match in any case, but it uppercases the values too:
    // name="Arial" sets "ARIAL".
    const QString s = attributes.toUpper();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && s.at(i) == u' ') ++i;
        if (i >= n) break;
        qsizetype j = i;
        while (j < n && s.at(j) != u'=' && s.at(j) != u' ') ++j;
        // Parsing stops at the first malformed pair; the pairs before it have already been
        // applied.
        if (j >= n || s.at(j) != u'=' || j + 1 >= n) break;  // a pair without "=" or with nothing after it
        const QString name = s.mid(i, j - i);
        qsizetype k = j + 1;
        QString value;
        if (s.at(k) == u'"') {
            const qsizetype end = s.indexOf(u'"', k + 1);
            // A quoted value runs to the next quote, or to the end of the text if the quote is not
            // closed.
            value = end < 0 ? s.mid(k + 1) : s.mid(k + 1, end - k - 1);
            i = end < 0 ? n : end + 1;
        } else {
            qsizetype end = s.indexOf(u' ', k);
            if (end < 0) end = n;
            value = s.mid(k, end - k);
            i = end;
        }
        // Unknown attribute names are skipped.
        if (name == u"NAME")
            font.Name = value;
        else if (name == u"COLOR")
            font.Color = TextToColor(value);
        else if (name == u"SIZE")
            font.Size = (!value.isEmpty() && AllDigits(value)) ? value.toInt() : 0;
    }
}

void SetMarkupStarImage(const QImage& image) { StarImageSlot() = MakeTransparent(image); }

const QImage& MarkupStarImage() { return StarImageSlot(); }

QImage DefaultMarkupStarImage() {
    // Three 16 x 16 stars on a magenta background: gold (earned), gray outline (not earned),
    // dim (not rated).
    constexpr int size = 16;
    // Three 16-pixel frames in a row, matching the width / 3 split in DrawStars.
    QImage img(3 * size, size, QImage::Format_RGB888);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPolygonF star;
    // Ten points alternate between radius 7.5 and 3.2, 36 degrees apart, starting straight up from
    // (8, 8.3).
    for (int k = 0; k < 10; ++k) {
        const double r = (k % 2 == 0) ? 7.5 : 3.2;
        const double a = -M_PI / 2 + k * M_PI / 5;
        star << QPointF(8 + r * std::cos(a), 8.3 + r * std::sin(a));
    }
    const QColor fills[3] = {QColor(255, 200, 0), QColor(90, 90, 90), QColor(50, 50, 50)};
    const QColor edges[3] = {QColor(160, 110, 0), QColor(200, 200, 200), QColor(110, 110, 110)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(edges[i]);
        p.setBrush(fills[i]);
        // Each frame is drawn with the same star, moved 16 pixels to the right per frame.
        p.drawPolygon(star.translated(i * size, 0));
    }
    p.end();
    return img;
}
