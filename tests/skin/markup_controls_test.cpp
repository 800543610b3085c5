/*
 * Tests the tag-aware label, list box and scrolling banner by rendering them or driving their
 * events and checking the pixels or values that come out. The helpers paint a widget over white,
 * count pixels that pass a colour test inside an area, and find the first row holding such a
 * pixel. The label cases compare the text's top row and its dark ink across styles. The list box
 * cases check row heights, highlight colours, callback-supplied rows and images, and wheel
 * notification. The banner cases trace offsets that wrap at the strip width, strip growth from
 * spaces and indent, when the timer runs, and where the wrapped strip is painted.
 */
#include "skin/html_label.h"
#include "skin/html_list_box.h"
#include "skin/markup.h"
#include "skin/scroll_banner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

namespace {

// The loose thresholds also count anti-aliased edge pixels that are mostly red, not only pure
// #FF0000.
bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// A default QRect is null, so leaving out the area scans the whole image; the bounds are inclusive
// because QRect::bottom() and right() name the last row and column.
int CountPixels(const QImage& img, const std::function<bool(const QColor&)>& test, QRect area = {}) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(img.pixelColor(x, y))) ++n;
    return n;
}

// Scans single-pixel rows from the top and returns -1 when no pixel passes.
int TopRow(const QImage& img, const std::function<bool(const QColor&)>& test) {
    for (int y = 0; y < img.height(); ++y)
        if (CountPixels(img, test, QRect(0, y, img.width(), 1)) > 0) return y;
    return -1;
}

QImage Render(QWidget& w) {
    // The white fill matters because only the widget and its children are drawn, so any pixel left
    // unpainted stays white and never counts as red or black.
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

}  // namespace

TEST(HtmlLabel, StylesDrawShadowAndBorderWhereTheyBelong) {
    struct StyleCase {
        ThtmlLabelStyle style;
        int shift;
        bool black;
    };
    // lsNormal must come first, since it sets normalTop for the later cases; a border moves the
    // red text down by 2 pixels, while a shadow leaves it in place but adds black ink.
    const StyleCase cases[] = {{lsNormal, 0, false}, {lsShadow, 0, true}, {lsBorder, 2, true}};
    int normalTop = -1;
    for (const auto& c : cases) {
        ThtmlLabel label;
        label.resize(120, 40);
        label.setFont(QFont("DejaVu Sans", 16));
        label.SetCaption("<font color=#FF0000><b>HH");
        label.SetLabelStyle(c.style);
        const QImage img = Render(label);
        const int top = TopRow(img, IsRed);
        ASSERT_GE(top, 0) << c.style;
        if (c.style == lsNormal) normalTop = top;
        EXPECT_EQ(top, normalTop + c.shift) << c.style;
        const int black = CountPixels(img, [](const QColor& p) { return p.lightness() < 30; });
        EXPECT_EQ(black > 0, c.black) << c.style;
    }
}

TEST(HtmlLabel, DisabledLabelIgnoresTagColours) {
    ThtmlLabel label;
    label.resize(120, 40);
    label.setFont(QFont("DejaVu Sans", 16));
    label.SetCaption("<font color=#FF0000><b>HH");
    label.setEnabled(false);
    EXPECT_EQ(CountPixels(Render(label), IsRed), 0);
}

TEST(HtmlListBox, RowHeightFollowsTheFontSize) {
    struct HeightCase {
        int points;
        int height;
    };
    // Sizes 8 and 10 both give 16, so small fonts still get a minimum row height.
    for (const auto& c : {HeightCase{8, 16}, HeightCase{10, 16}, HeightCase{12, 19}, HeightCase{15, 24},
                          HeightCase{25, 40}}) {
        ThtmlListBox list;
        QFont f("DejaVu Sans");
        f.setPointSize(c.points);
        list.SetLFont(f, Qt::black);
        EXPECT_EQ(list.ItemHeight(), c.height) << c.points;
    }
}

TEST(HtmlListBox, SelectedHighlightedRowIgnoresTagColours) {
    ThtmlListBox list;
    list.SetLFont(QFont("DejaVu Sans", 14), Qt::black);
    list.SetItems({"<font color=#FF0000><b>MMMM"});
    const QSize row(200, list.ItemHeight());
    // Unselected, the red from the tag shows; a selected, highlighted row drops tag colours; with
    // highlighting off, a selected row keeps them.
    EXPECT_GT(CountPixels(list.RenderRow(0, row, false), IsRed), 10);
    EXPECT_EQ(CountPixels(list.RenderRow(0, row, true), IsRed), 0);
    list.SetShowHighlight(false);
    EXPECT_GT(CountPixels(list.RenderRow(0, row, true), IsRed), 10);
}

TEST(HtmlListBox, DataRowsAndImagesComeFromTheEvents) {
    ThtmlListBox list;
    list.SetHTMLListBoxStyle(hlbsData);
    list.SetCount(3);
    list.OnData = [](TObject*, int index, QString& data) { data = QStringLiteral("row %1").arg(index); };
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemText(2), "row 2");
    // Asking for an index past Count() gives an empty string rather than a callback call.
    EXPECT_EQ(list.ItemText(3), "");

    QPixmap green(10, 10);
    green.fill(Qt::green);
    list.SetImages({green});
    // Only row 0 gets image 0; every other row asks for -1, which draws nothing.
    list.OnGetImageIndex = [](TObject*, int index, int& image) { image = index == 0 ? 0 : -1; };
    list.OnGetSelectedImageIndex = [](TObject*, int, int& image) { image = -1; };
    const auto isGreen = [](const QColor& c) { return c == QColor(0, 255, 0); };
    const QSize row(100, 20);
    // The search is limited to the leftmost 10 pixels, where the row's image is drawn.
    EXPECT_GT(CountPixels(list.RenderRow(0, row, false), isGreen, QRect(0, 0, 10, 20)), 0);
    EXPECT_EQ(CountPixels(list.RenderRow(1, row, false), isGreen), 0);
    // A selected row takes its image from OnGetSelectedImageIndex, which returns -1 here, so even
    // row 0 shows no image.
    EXPECT_EQ(CountPixels(list.RenderRow(0, row, true), isGreen), 0);
}

TEST(HtmlListBox, WheelScrollingTellsTheOwner) {
    ThtmlListBox list;
    list.resize(100, 60);
    QStringList rows;
    for (int i = 0; i < 50; ++i) rows << QString::number(i);
    list.SetItems(rows);
    int scrolled = 0;
    list.OnScrolled = [&](TObject* sender) { scrolled += sender == &list; };
    // An angle delta of -120 is one wheel notch downward, enough to scroll a 50-row list in a
    // 60-pixel view.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    EXPECT_EQ(scrolled, 1);
}

TEST(ScrollBanner, StepsWrapAroundTheStripWidth) {
    TScrollBanner3 banner;
    banner.resize(100, 20);
    banner.SetCaption("Hi");
    banner.SetScrollInc(30);
    ASSERT_EQ(banner.StripWidth(), 100);  // a short caption fills the control
    // Strip 100, step 30: -30, -60, -90, then -120 wraps by one strip width to -20, then -50.
    const int want[] = {-30, -60, -90, -20, -50};
    for (int w : want) {
        banner.Step();
        EXPECT_EQ(banner.Offset(), w);
    }
    // Changing the caption restarts the scroll at offset 0.
    banner.SetCaption("Other");
    EXPECT_EQ(banner.Offset(), 0);

    // A step longer than a narrow strip still leaves the offset within one strip width.
    TScrollBanner3 narrow;
    narrow.resize(20, 20);
    narrow.SetCaption("");
    narrow.SetScrollInc(50);
    ASSERT_EQ(narrow.StripWidth(), 20);
    // Strip 20, step 50: -50 wraps to -10, then -60 wraps to 0, then -50 wraps to -10 again.
    for (int want : {-10, 0, -10}) {
        narrow.Step();
        EXPECT_EQ(narrow.Offset(), want);
    }
}

TEST(ScrollBanner, LongCaptionSetsTheStripWidthWithItsSpaces) {
    TScrollBanner3 banner;
    banner.resize(50, 20);
    const QString caption = "<b>A long song title by an artist";
    banner.SetCaption(caption);
    const int plain = banner.StripWidth();
    EXPECT_GT(plain, 50);
    banner.SetSpaces(10);
    EXPECT_GT(banner.StripWidth(), plain);
    banner.SetScrollInc(0);
    // The step is clamped to the range 1 to 100, so 0 becomes 1 and 500 becomes 100.
    EXPECT_EQ(banner.ScrollInc(), 1);
    banner.SetScrollInc(500);
    EXPECT_EQ(banner.ScrollInc(), 100);
}

TEST(ScrollBanner, TimerRunsOnlyWhenEnabledWithADelay) {
    TScrollBanner3 banner;
    EXPECT_FALSE(banner.Scrolling());
    banner.SetScrollDelay(15);
    banner.SetScrollEnabled(true);
    EXPECT_TRUE(banner.Scrolling());
    banner.Step();
    banner.SetScrollDelay(0);  // stops instead of firing on every pass of the event loop
    EXPECT_FALSE(banner.Scrolling());
    EXPECT_EQ(banner.Offset(), 0);
    banner.SetScrollDelay(40);
    EXPECT_TRUE(banner.Scrolling());
    banner.SetScrollEnabled(false);
    EXPECT_FALSE(banner.Scrolling());
}

TEST(ScrollBanner, PaintWrapsTheStripWithoutAGap) {
    TScrollBanner3 banner;
    banner.resize(100, 24);
    banner.setFont(QFont("DejaVu Sans", 12));
    banner.SetCaption("<font color=#FF0000><b>M");
    banner.SetScrollInc(60);
    // This 14-pixel column starts at x = 40, where the strip's start reappears after one step of
    // 60 in a 100-pixel banner.
    const QRect head(40, 0, 14, 24);
    EXPECT_EQ(CountPixels(Render(banner), IsRed, head), 0);
    banner.Step();  // offset -60: the strip's start shows again at x = 100 - 60
    EXPECT_GT(CountPixels(Render(banner), IsRed, head), 5);
}

// A standing title keeps the indent free of text; a long one grows the strip by it.
TEST(ScrollBanner, TheIndentKeepsTheTextOffTheLeftEdge) {
    TScrollBanner3 banner;
    banner.resize(300, 30);
    banner.SetColor(Qt::black);
    banner.SetFontColor(Qt::white);
    banner.SetCaption(QStringLiteral("WWWW"));
    // Columns are scanned left to right with every row checked, so the result is the leftmost
    // column holding anything other than the black background.
    auto firstInk = [&] {
        const QImage image = banner.grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::black)) return x;
        return -1;
    };
    const int flush = firstInk();
    ASSERT_GE(flush, 0);
    banner.SetIndent(12);
    EXPECT_EQ(firstInk(), flush + 12);
    banner.SetCaption(QString(100, QLatin1Char('W')));
    const int strip = banner.StripWidth();
    banner.SetIndent(0);
    // For a caption longer than the control, the indent is added to the strip width, so dropping
    // an indent of 12 shrinks the strip by exactly 12.
    EXPECT_EQ(banner.StripWidth(), strip - 12);
}
