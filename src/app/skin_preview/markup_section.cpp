// The preview's section for mark-up text: captions in every label style, a mark-up list with a
// selected row, and the song-title banner at rest and part-way through a scroll.
#include "preview_sheet.h"

#include "skin/html_label.h"
#include "skin/html_list_box.h"
#include "skin/markup.h"
#include "skin/scroll_banner.h"

#include <QFont>
#include <QPainter>

namespace {

// Counts every Named call in this file, so each control built here gets a name suffix no other
// control from this file has; the count keeps rising across all three sections.
int gMarkupNameCounter = 0;

// Sets the object name to prefix, "Markup" and the next count, e.g. "lblMarkup1" on the first
// call. Per the header, the skin finds controls by object name after the sheet is built. The same
// pointer is returned so the call can wrap a new expression.
template <class T>
T* Named(T* control, const char* prefix) {
    control->setObjectName(QStringLiteral("%1Markup%2").arg(QLatin1String(prefix)).arg(++gMarkupNameCounter));
    return control;
}

// Names a fixed family rather than taking the application's font, so the samples do not follow the
// platform default.
QFont SampleFont(int points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Builds a 13-point mark-up label at a fixed size, so a long caption cannot widen its grid cell;
// colour goes to SetFontColor and is white unless given.
ThtmlLabel* Label(const QString& caption, ThtmlLabelStyle style, QSize size,
                  const QColor& colour = Qt::white) {
    auto* label = Named(new ThtmlLabel(), "lbl");
    label->setFont(SampleFont(13));
    label->SetFontColor(colour);
    label->SetCaption(caption);
    label->SetLabelStyle(style);
    label->setFixedSize(size);
    return label;
}

// The samples every caption of the product is made of.
const char* const Samples[] = {
    "Plain caption, no tags",
    "<b>Bold</b>, <i>italic</i>, <u>underlined</u> and back",
    "<font color=#FFD040 size=16><b>Jukebox List",
    "<font name=\"Liberation Serif\" color=#80E0FF>Serif <font size=9>small <font size=18>large",
    "Title<off 180><font color=#C0C0C0>Duration: 3:07",
    "Rating <stars:3> three, <stars:0> none, <stars:x> not rated",
    "Unknown <tag> and </font> show as text; an unclosed <rest is dropped",
};

// One column: each sample caption is shown, and under it the same string as a plain-text caption
// label, so its tags appear literally next to their rendered result.
QWidget* BuildCaptions(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(1);
    const QSize wide(760, 30);
    for (const char* sample : Samples)
        grid->Add(Label(QString::fromUtf8(sample), lsNormal, wide), QString::fromUtf8(sample));
    // Only the title part goes through EscapeMarkup; the words around it are joined without
    // escaping.
    grid->Add(Label(QStringLiteral("Love ") + EscapeMarkup(QStringLiteral("<3 You")) +
                        QStringLiteral(" (an escaped title)"),
                    lsNormal, wide),
              QStringLiteral("outside text escaped: Love <3 You"));

    grid->Heading(QStringLiteral("Label styles"));
    const QString styled = QStringLiteral("<b>Now playing: <font color=#FFD040>Velmora Nights");
    grid->Add(Label(styled, lsNormal, wide), QStringLiteral("lsNormal"));
    grid->Add(Label(styled, lsShadow, wide), QStringLiteral("lsShadow"));
    grid->Add(Label(styled, lsBorder, wide), QStringLiteral("lsBorder (sits two pixels lower)"));
    // Same caption and style as the first lsNormal row, so only the disabled state differs between
    // the two.
    ThtmlLabel* disabled = Label(styled, lsNormal, wide);
    disabled->setEnabled(false);
    grid->Add(disabled, QStringLiteral("disabled"));
    ThtmlLabel* centred =
        Label(QStringLiteral("<b>Centred</b> heading <font color=#FFD040>with tags"), lsShadow, wide);
    centred->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    grid->Add(centred, QStringLiteral("centred"));
    // The "\r\n" inside the caption splits it; the height of 56 instead of 30 leaves room for the
    // second line.
    ThtmlLabel* twoLines =
        Label(QStringLiteral("<font color=#FFD040><b>First line in gold\r\nSecond line starts plain"),
              lsNormal, QSize(760, 56));
    grid->Add(twoLines, QStringLiteral("two lines"));
    return grid;
}

// Two columns, so the icon list and the highlight-off list sit side by side.
QWidget* BuildList(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(2);
    auto* list = Named(new ThtmlListBox(), "lst");
    list->SetLFont(SampleFont(13), Qt::black);
    list->SetColor(QColor(250, 250, 250));
    // A 16x16 note glyph painted here is the list's only image, so the section needs no image
    // file. The painter lives in its own braces so painting ends before the pixmap is handed to
    // SetImages.
    QPixmap note(16, 16);
    note.fill(Qt::transparent);
    {
        QPainter p(&note);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(60, 60, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 9, 7, 6));
        p.drawRect(QRectF(7, 2, 2, 10));
    }
    list->SetImages({note});
    list->SetItems({
        QStringLiteral("<b>Air</b> - La femme d'argent<off 330><stars:4>"),
        QStringLiteral("<b>Air</b> - Talisman<off 330><stars:2>"),
        QStringLiteral("<font color=#C02020><b>Selected row</b> ignores tag colours<off 330><stars:5>"),
        QStringLiteral("<i>Various</i> - ") + EscapeMarkup(QStringLiteral("Love <3 You")) +
            QStringLiteral("<off 330><stars:x>"),
        QStringLiteral("<font color=#2060C0>Coloured row<off 330><stars:0>"),
    });
    // Even row indexes get image 0 and odd ones -1; with five items, rows 0, 2 and 4 carry the
    // note, matching the caption.
    list->OnGetImageIndex = [](TObject*, int index, int& image) { image = index % 2 == 0 ? 0 : -1; };
    // Five item heights plus 4 pixels, so all five rows fit; with 20-pixel rows that is 104.
    list->setFixedSize(460, list->ItemHeight() * 5 + 4);
    // Index 2 is the third row, the one with its own red font tag, so the selected look can be
    // compared with a tag colour.
    list->SetItemIndex(2);
    grid->Add(list, QStringLiteral("icons on even rows, row 3 selected"));

    auto* plain = Named(new ThtmlListBox(), "lst");
    plain->SetLFont(SampleFont(10), Qt::black);
    plain->SetShowHighlight(false);
    plain->SetItems({QStringLiteral("<b>ShowHighlight</b> off"),
                     QStringLiteral("<font color=#C02020>tag colour kept when selected")});
    // Two item heights plus 4 pixels, matching the two items; index 1 then selects the row whose
    // red tag colour should stay.
    plain->setFixedSize(300, plain->ItemHeight() * 2 + 4);
    plain->SetItemIndex(1);
    grid->Add(plain, QStringLiteral("10 pt rows, highlight off"));
    return grid;
}

// Two banners built the same way, differing only in how far they have been stepped.
QWidget* BuildBanner(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(1);
    const QString caption = QStringLiteral(
        "<font color=#FFD040><b>Now playing:</b><font color=#FFFFFF> Air - La femme d'argent <i>(Moon "
        "Safari)</i>");
    // Each call makes a fresh banner and steps it after the caption and scroll increment are set.
    // At 10 per step, banner(36) is 36 × 10 = 360 pixels, the distance its caption names.
    const auto banner = [&](int steps) {
        auto* b = Named(new TScrollBanner3(), "ban");
        b->SetBannerFont(SampleFont(14));
        b->setFixedSize(420, 32);
        b->SetSpaces(8);
        b->SetCaption(caption);
        b->SetScrollInc(10);
        for (int i = 0; i < steps; ++i) b->Step();
        return b;
    };
    grid->Add(banner(0), QStringLiteral("at rest"));
    TScrollBanner3* scrolled = banner(36);
    grid->Add(scrolled, QStringLiteral("scrolled 360 px: the start follows the end without a gap"));
    return grid;
}

}  // namespace

// Each line registers at static initialisation; PreviewSections sorts by these orders, so the
// three sections appear together as 40, 41 and 42.
VJ_PREVIEW_SECTION(40, "Mark-up captions", BuildCaptions);
VJ_PREVIEW_SECTION(41, "Mark-up list", BuildList);
VJ_PREVIEW_SECTION(42, "Song-title banner", BuildBanner);
