#include "skin/markup.h"
#include "skin/recording_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

const TtextMetrics Base{20, 15};
const QRect Line(0, 0, 400, 20);

// A piece as a test expects it: text, x, and the font attributes that matter.
struct WantPiece {
    const char* text;
    int x;
    bool bold = false;
    QRgb color = 0x000000;
    int size = 0;
};

struct LineCase {
    const char* markup;
    std::vector<WantPiece> pieces;
};

TrecordingCanvas DrawLine(const QString& text, int flags = Qt::AlignLeft) {
    TrecordingCanvas c;
    DrawMarkupLine(text, Line, c, false, Base, flags);
    return c;
}

}  // namespace

TEST(Markup, DrawsEachLineCaseAsTheTagsSay) {
    const LineCase cases[] = {
        {"Plain text", {{"Plain text", 0}}},
        {"<font color=#FFFFFF><b>Jukebox List", {{"Jukebox List", 0, true, 0xFFFFFF}}},
        {"<B>x</b>y", {{"x", 0, true}, {"y", 12}}},
        // Unknown tags and the closing font tag are drawn as their text without brackets.
        {"a<x>b", {{"a", 0}, {"x", 10}, {"b", 20}}},
        {"a</font>b", {{"a", 0}, {"/font", 10}, {"b", 60}}},
        // Any other tag starting with "font" is accepted without effect.
        {"<fontx>a", {{"a", 0}}},
        // An unclosed "<" ends the line.
        {"ab<cd", {{"ab", 0}}},
        {"ab<b>cd<ef", {{"ab", 0}, {"cd", 20, true}}},
        // The offset is absolute from the left edge; a bad number counts as 0.
        {"Title<off 10>Duration:", {{"Title", 0}, {"Duration:", 10}}},
        {"Title<off   35>x", {{"Title", 0}, {"x", 35}}},
        {"Title<off x>y", {{"Title", 0}, {"y", 0}}},
        {"a<OFF 10>b", {{"a", 0}, {"OFF 10", 10}, {"b", 70}}},  // "off" is lower case only
        {"<off 2147483647>a<off -2147483647>b", {{"a", 100000}, {"b", -100000}}},
        // Colours: with or without "#" or quotes; a name gives black.
        {"<font color=ff0000>r", {{"r", 0, false, 0xFF0000}}},
        {"<font color=\"#00FF00\">g", {{"g", 0, false, 0x00FF00}}},
        {"<font color=#FF0000>x<font color=red>y", {{"x", 0, false, 0xFF0000}, {"y", 10, false, 0x000000}}},
        // Sizes: digits only, anything else is 0.
        {"<FONT size=12>a", {{"a", 0, false, 0, 12}}},
        {"<font size=1x>a", {{"a", 0, false, 0, 0}}},
        // Fonts nest: a later tag changes only what it names.
        {"<font color=#FF0000 size=9>a<font size=20>b",
         {{"a", 0, false, 0xFF0000, 9}, {"b", 10, false, 0xFF0000, 20}}},
        // Parsing stops at a pair without "=" or ending in "=".
        {"<font color=#0000FF junk size=20>a", {{"a", 0, false, 0x0000FF, 0}}},
        {"<font size=20 color=>a", {{"a", 0, false, 0, 20}}},
        // The escape keeps a "<" in outside text and the rest of the line.
        {"Love <lt>3 You", {{"Love ", 0}, {"<", 50}, {"3 You", 60}}},
    };
    for (const auto& c : cases) {
        const TrecordingCanvas canvas = DrawLine(QString::fromUtf8(c.markup));
        ASSERT_EQ(canvas.Pieces.size(), c.pieces.size())
            << c.markup << " drew " << canvas.Joined().toStdString();
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const auto& got = canvas.Pieces[i];
            const auto& want = c.pieces[i];
            EXPECT_EQ(got.Text, QString::fromUtf8(want.text)) << c.markup;
            EXPECT_EQ(got.Rect.left(), want.x) << c.markup << " piece " << i;
            EXPECT_EQ(got.Font.Bold, want.bold) << c.markup << " piece " << i;
            EXPECT_EQ(got.Font.Color.rgb() & 0xFFFFFF, want.color) << c.markup << " piece " << i;
            EXPECT_EQ(got.Font.Size, want.size) << c.markup << " piece " << i;
        }
    }
}

TEST(Markup, FontNameIsTakenUpperCasedWithBlanksInQuotes) {
    const TrecordingCanvas c = DrawLine("<font name=\"Liberation Sans\" size=9>a");
    ASSERT_EQ(c.Pieces.size(), 1u);
    EXPECT_EQ(c.Pieces[0].Font.Name, "LIBERATION SANS");
    EXPECT_EQ(c.Pieces[0].Font.Size, 9);
}

TEST(Markup, LineReturnsPenEndAndRestoresCanvasFont) {
    TrecordingCanvas c;
    c.Font.Color = QColor(1, 2, 3);
    const int end = DrawMarkupLine("<b>ab</b>cd<off 100>e", Line, c, false, Base, Qt::AlignLeft);
    EXPECT_EQ(end, 110);
    EXPECT_EQ(c.Font.Color, QColor(1, 2, 3));
    EXPECT_FALSE(c.Font.Bold);
}

TEST(Markup, StarsPickPicturesByRating) {
    QImage stars(30, 10, QImage::Format_RGB888);
    stars.fill(Qt::magenta);
    SetMarkupStarImage(stars);
    struct StarCase {
        const char* tag;
        int pictures[5];
    };
    const StarCase cases[] = {
        {"<stars:3>", {0, 0, 0, 1, 1}}, {"<stars:0>", {1, 1, 1, 1, 1}}, {"<stars:5>", {0, 0, 0, 0, 0}},
        {"<stars:x>", {2, 2, 2, 2, 2}}, {"<stars:>", {2, 2, 2, 2, 2}},
    };
    for (const auto& sc : cases) {
        TrecordingCanvas c;
        const QRect r(4, 0, 200, 30);
        const int end = DrawMarkupLine(QString::fromUtf8(sc.tag) + "z", r, c, false, Base, Qt::AlignLeft);
        ASSERT_EQ(c.Images.size(), 5u) << sc.tag;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(c.Images[i].Source, QRect(sc.pictures[i] * 10, 0, 10, 10)) << sc.tag << " star " << i;
            EXPECT_EQ(c.Images[i].X, 4 + i * 10) << sc.tag;
            EXPECT_EQ(c.Images[i].Y, 10) << sc.tag;  // (30 - 10) / 2
        }
        ASSERT_EQ(c.Pieces.size(), 1u);
        EXPECT_EQ(c.Pieces[0].Rect.left(), 54) << sc.tag;
        EXPECT_EQ(end, 64);
    }
    SetMarkupStarImage(QImage());
    TrecordingCanvas none;
    DrawMarkupLine("<stars:3>z", Line, none, false, Base, Qt::AlignLeft);
    EXPECT_TRUE(none.Images.empty());
    EXPECT_EQ(none.Pieces.at(0).Rect.left(), 0);
    SetMarkupStarImage(DefaultMarkupStarImage());
    EXPECT_EQ(MarkupStarImage().width() % 3, 0);
}

TEST(Markup, CentringUsesThePlainTextAfterTheFirstTag) {
    TrecordingCanvas c;
    DrawMarkupLine("ab<b>cd", QRect(0, 0, 100, 20), c, false, Base, Qt::AlignHCenter);
    ASSERT_EQ(c.Pieces.size(), 2u);
    // The leading plain part is centred on its own by the caller's flags.
    EXPECT_TRUE(c.Pieces[0].Flags & Qt::AlignHCenter);
    // The rest starts where the whole plain text "abcd", measured in bold, would start: (100 - 48) / 2.
    EXPECT_EQ(c.Pieces[1].Rect.left(), 26);
    EXPECT_FALSE(c.Pieces[1].Flags & Qt::AlignHCenter);
}

TEST(Markup, PiecesOfDifferentSizesShareOneBaseline) {
    TrecordingCanvas c;
    const QRect r(0, 10, 300, 60);
    DrawMarkupLine("a<font size=20>b", r, c, false, Base, Qt::AlignLeft);
    ASSERT_EQ(c.Pieces.size(), 2u);
    // Base 20/15 in a 60-pixel line: baseline at 10 + 20 + 15 = 45.
    EXPECT_EQ(c.Pieces[0].Rect.top() + 15, 45);
    EXPECT_EQ(c.Pieces[0].Rect.height(), 20);
    EXPECT_EQ(c.Pieces[1].Rect.top() + 30, 45);  // size 20: height 40, ascent 30
    EXPECT_EQ(c.Pieces[1].Rect.height(), 40);
    // A line no taller than the font keeps the caller's rectangle.
    TrecordingCanvas flat;
    DrawMarkupLine("a", QRect(0, 5, 50, 20), flat, false, Base, Qt::AlignLeft);
    EXPECT_EQ(flat.Pieces.at(0).Rect, QRect(0, 5, 50, 20));
}

TEST(Markup, OverrideColourWinsOverFontTags) {
    TrecordingCanvas c;
    DrawMarkupLine("<font color=#FF0000>a<b>b", Line, c, false, Base, Qt::AlignLeft, true, QColor(0, 0, 255));
    ASSERT_EQ(c.Pieces.size(), 2u);
    for (const auto& p : c.Pieces) EXPECT_EQ(p.Font.Color, QColor(0, 0, 255));
}

TEST(Markup, TextLinesStartFromTheCallersFontAndShareTheHeight) {
    TrecordingCanvas c;
    c.Font.Color = QColor(10, 20, 30);
    const int end = DrawMarkupText("<font color=#FFFFFF><b>Jukebox List\r\nSecond", QRect(0, 0, 400, 100), c,
                                   Base, Qt::AlignLeft);
    ASSERT_EQ(c.Pieces.size(), 2u);
    EXPECT_TRUE(c.Pieces[0].Font.Bold);
    EXPECT_FALSE(c.Pieces[1].Font.Bold);
    EXPECT_EQ(c.Pieces[1].Font.Color, QColor(10, 20, 30));
    // One break, H = 20: margin = (100 - 40) / 4 = 15, line height (100 - 30) / 2 = 35.
    EXPECT_EQ(c.Pieces[0].Rect.top(), 15 + (35 - 20) / 2);
    EXPECT_EQ(c.Pieces[1].Rect.top(), 50 + (35 - 20) / 2);
    EXPECT_TRUE(c.Pieces[1].Flags & Qt::AlignVCenter);
    EXPECT_EQ(end, 12 * 12);  // the wider, bold first line
}

TEST(Markup, TextKeepsAtMostElevenLines) {
    TrecordingCanvas c;
    QStringList lines;
    for (int i = 0; i < 14; ++i) lines << QString::number(i);
    DrawMarkupText(lines.join("\r\n"), QRect(0, 0, 100, 600), c, Base, Qt::AlignLeft);
    EXPECT_EQ(c.Pieces.size(), size_t(MarkupMaxLines));
    EXPECT_EQ(c.Pieces.back().Text, "10");
}

TEST(Markup, StripFunctionsOnTheirCases) {
    struct StripCase {
        const char* in;
        const char* measure;
        const char* title;
    };
    const StripCase cases[] = {
        {"a<b>c", "ac", "ac"},
        {"<font color=#FFFFFF><b>Jukebox List", "Jukebox List", "Jukebox List"},
        {"x>y<b>z", "x>yz", "xyz"},   // a ">" before the first "<" stays when measuring
        {"a<b<c>d>e", "ad>e", "ae"},  // nesting counts only for titles
        {"a<b", "a<b", "a"},          // an unclosed "<": kept when measuring, dropped for titles
        {"Love <lt>3 You", "Love <3 You", "Love <3 You"},
        {"a<gt>b", "a>b", "a>b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripTags(QString::fromUtf8(c.in)), QString::fromUtf8(c.measure)) << c.in;
        EXPECT_EQ(StripTagsNested(QString::fromUtf8(c.in)), QString::fromUtf8(c.title)) << c.in;
    }
}

TEST(Markup, EscapedOutsideTextComesBackWhole) {
    for (const char* raw : {"Love <3 You", "<b>not bold</b>", "a<lt>b", "<<>>", "x<", "1 > 0"}) {
        const QString text = QString::fromUtf8(raw);
        const QString escaped = EscapeMarkup(text);
        EXPECT_EQ(StripTags(escaped), text) << raw;
        EXPECT_EQ(StripTagsNested(escaped), text) << raw;
        const TrecordingCanvas c = DrawLine("<b>" + escaped);
        EXPECT_EQ(c.Joined(), text) << raw;
        for (const auto& p : c.Pieces) EXPECT_TRUE(p.Font.Bold) << raw;
    }
}

TEST(Markup, ColourTextsBothWays) {
    EXPECT_EQ(ColorToText(QColor(240, 240, 240)), "#F0F0F0");
    EXPECT_EQ(ColorToText(QColor(1, 171, 255)), "#01ABFF");
    struct ColourCase {
        const char* text;
        QRgb want;
    };
    const ColourCase cases[] = {
        {"#F0F0F0", 0xF0F0F0},
        {"f0f0f0", 0xF0F0F0},
        {"#a0B1c2", 0xA0B1C2},
        {"FF00FF", 0xFF00FF},
        {"red", 0},
        {"#FFF", 0},
        {"#FF00FF0", 0},
        {"", 0},
        {"0x1234", 0},
        {"-12345", 0},
        {"#GG0000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToColor(c.text).rgb() & 0xFFFFFF, c.want) << c.text;
}

TEST(Markup, FontTagCarriesFaceColourSizeAndStyle) {
    QFont font("Liberation Sans");
    font.setPointSize(12);
    font.setBold(true);
    font.setItalic(true);
    EXPECT_EQ(FontToTag(font, Qt::white), "<font name=\"Liberation Sans\" color=#FFFFFF size=12><b><i></u>");
    TmarkupFont odd;
    odd.Name = "Bad\">Face";
    odd.Size = 8;
    EXPECT_EQ(FontToTag(odd), "<font name=\"BadFace\" color=#000000 size=8></b></i></u>");
    // The tag reads back into the same font.
    TrecordingCanvas c;
    DrawMarkupLine(FontToTag(font, QColor(18, 52, 86)) + "x", Line, c, false, Base, Qt::AlignLeft);
    ASSERT_EQ(c.Pieces.size(), 1u);
    EXPECT_EQ(c.Pieces[0].Font.Name, "LIBERATION SANS");
    EXPECT_EQ(c.Pieces[0].Font.Color, QColor(18, 52, 86));
    EXPECT_EQ(c.Pieces[0].Font.Size, 12);
    EXPECT_TRUE(c.Pieces[0].Font.Bold && c.Pieces[0].Font.Italic && !c.Pieces[0].Font.Underline);
}

TEST(Markup, PainterCanvasDrawsInTheTaggedColour) {
    QImage img(120, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(QFont("DejaVu Sans", 14));
        TpainterMarkupCanvas canvas(p);
        const int end = DrawMarkupLine("<font color=#FF0000><b>MM", img.rect(), canvas, false,
                                       FontMetricsOf(p.font(), &img), Qt::AlignLeft);
        EXPECT_GT(end, 10);
    }
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
    EXPECT_GT(red, 20);
}

// With MarkupElide a line that passes the right edge is cut there with "…" and nothing follows;
// a line that fits is drawn as without the flag.
TEST(Markup, ElidedLinesEndInAnEllipsisAtTheEdge) {
    const QString e(QChar(0x2026));
    struct ElideCase {
        const char* text;
        int width;
        QString drawn;  // every piece drawn, joined
        int images;     // star pictures drawn
    };
    const ElideCase cases[] = {
        {"abcdef", 60, "abcdef", 0},               // fits exactly: no ellipsis
        {"abcdefgh", 60, "abcde" + e, 0},          // cut inside the only piece
        {"abc<b>defgh</b>ij", 60, "abcd" + e, 0},  // cut inside a bold piece (12 px a letter)
        {"ab  cdefgh", 50, "ab" + e, 0},           // blanks before the cut are dropped
        {"ab<stars:3>cd", 60, "ab" + e, 0},        // stars that do not fit are not drawn
        {"ab<stars:3>cd", 200, "abcd", 5},
        {"abc", 5, "", 0},  // not even the ellipsis fits
    };
    SetMarkupStarImage(QImage(30, 10, QImage::Format_RGB888));
    for (const auto& ec : cases) {
        TrecordingCanvas c;
        const QRect r(0, 0, ec.width, 20);
        DrawMarkupLine(QString::fromUtf8(ec.text), r, c, false, Base, Qt::AlignLeft | MarkupElide);
        EXPECT_EQ(c.Joined(), ec.drawn) << ec.text;
        EXPECT_EQ(int(c.Images.size()), ec.images) << ec.text;
        for (const auto& p : c.Pieces) {
            EXPECT_LE(p.Rect.left() + int(p.Text.size()) * (p.Font.Bold ? 12 : 10), ec.width) << ec.text;
            EXPECT_FALSE(p.Flags & MarkupElide) << "the flag is ours, never the canvas's";
        }
    }
    SetMarkupStarImage(DefaultMarkupStarImage());
}
