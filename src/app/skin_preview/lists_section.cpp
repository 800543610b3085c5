// The preview's sections for the touch list and tree, the region grid and the on-screen keyboard
// in each of its layouts.
#include "preview_sheet.h"

#include "common/update_scope.h"
#include "skin/keyboard.h"
#include "skin/markup.h"
#include "skin/markup_canvas.h"
#include "skin/region_grid.h"
#include "skin/touch_list_box.h"
#include "skin/touch_tree_view.h"

#include <QPainter>

#include <array>

namespace {

// Counter for this file only, because it sits in an anonymous namespace. It restarts at zero, and
// this file's prefixes ("list", "tree", "grid", "keyboard") differ from the buttons file's, so
// names stay distinct.
int gNameCounter = 0;

template <class T>
T* Named(T* control, const char* prefix) {
    control->setObjectName(QStringLiteral("%1Preview%2").arg(QLatin1String(prefix)).arg(++gNameCounter));
    return control;
}

// Rows as the track list shows them: artist in bold, title, duration; selected rows inverted.
void PaintTrackRow(TObject* sender, int index, const QRect& rect, QPainter& p, TyorvListItemState state) {
    // The sender may not be a QWidget. In that case the default palette and font are used.
    auto* list = dynamic_cast<QWidget*>(sender);
    const QPalette palette = list ? list->palette() : QPalette();
    const bool selected = state & lisSelected;
    if (selected) p.fillRect(rect, palette.highlight());
    // The drop target is marked by a 2-pixel line one pixel below the row's top edge.
    if (state & lisDropTarget) {
        p.setPen(QPen(palette.color(QPalette::Highlight), 2));
        p.drawLine(rect.topLeft() + QPoint(0, 1), rect.topRight() + QPoint(0, 1));
    }
    if (state & lisFocused) {
        p.setPen(QPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
        // The rectangle is shrunk by one pixel on the right and bottom, so the dotted frame stays
        // inside the row.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    TpainterMarkupCanvas canvas(p);
    const QFont font = list ? list->font() : QFont();
    canvas.Font =
        TmarkupFont::FromFont(font, palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Fake durations come from the index alone. For row 41231 this gives 2 + 41231 % 5 = 3 minutes
    // and 41231 * 37 % 60 = 47 seconds. With index / 12 + 1 = 3436 and index + 1 = 41232, that row
    // reads "Artist 3436 - Title of track 41232 [3:47]".
    const int minutes = 2 + index % 5, seconds = (index * 37) % 60;
    const QString text = QStringLiteral("<b>Artist %1</b> - Title of track %2 <i>[%3:%4]</i>")
                             .arg(index / 12 + 1)
                             .arg(index + 1)
                             .arg(minutes)
                             .arg(seconds, 2, 10, QLatin1Char('0'));
    // Text is inset 6 pixels on each side and centred vertically in the row.
    DrawMarkupLine(text, rect.adjusted(6, 0, -6, 0), canvas, false, FontMetricsOf(font, p.device()),
                   Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget* BuildLists(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(2);
    const QSize size(420, 300);

    auto* list = Named(new TyorvListBox(), "list");
    list->setFixedSize(size);
    list->SetItemHeight(30);
    list->SetBorderShown(true);
    list->SetBorderWidth(2);
    list->SetMultiSelect(true);
    list->SetSingleClickMultiSelect(true);
    // No row data is stored. The list holds only a count, and PaintTrackRow builds every row's
    // text from its index.
    list->SetCount(100000);
    list->OnPaintItem = PaintTrackRow;
    // Scrolls deep into the list. Rows 41231, 41232 and 41235 are selected, and 41235 is also made
    // current.
    list->SetTopIndex(41230);
    for (int row : {41231, 41232, 41235}) list->SetSelected(row, true);
    list->SetItemIndex(41235);
    // The y value is six row heights plus 5 (30 * 6 + 5 = 185).
    list->SetDropPoint(QPoint(10, 30 * 6 + 5));
    grid->Add(list, QStringLiteral("100,000 rows: multi-selection, current row, drop target"));

    auto* tree = Named(new TyorvTreeView(), "tree");
    tree->setFixedSize(size);
    tree->SetItemHeight(30);
    {
        // The scope is held until the closing brace. All 840 nodes are added inside it: 40
        // artists, 200 albums and 600 tracks.
        const TupdateScope itemsUpdating(tree->Items());
        for (int a = 0; a < 40; ++a) {
            TmyNode* artist = tree->Items().Add();
            artist->SetCaption(QStringLiteral("<b>Artist %1</b>").arg(a + 1));
            for (int b = 0; b < 5; ++b) {
                TmyNode* album = artist->Children().Add();
                album->SetCaption(QStringLiteral("<i>Album %1</i> (%2 tracks)").arg(b + 1).arg(9 + b));
                for (int t = 0; t < 3; ++t)
                    album->Children().Add()->SetCaption(QStringLiteral("Track %1").arg(t + 1));
            }
        }
    }
    // Selects the fourth top-level node (index 3).
    tree->SelectNode(tree->Items().Items(3), true);
    grid->Add(tree, QStringLiteral("tree: one branch open"));
    return grid;
}

// Covers drawn as plain coloured squares with their album number; the focused one is framed.
std::array<TObject, 7> gAlbums;

QWidget* BuildGrid(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(2);
    auto* regions = Named(new TpaintRegionContainer(), "grid");
    regions->setFixedSize(480, 360);
    regions->SetColor(QColor(24, 24, 32));
    regions->SetFocusColor(QColor(24, 24, 32));
    // Only the first seven of the 4 by 3 = 12 regions get data. The paint handler tests Data()
    // only for null and never reads the gAlbums objects.
    regions->SetRegionOnlyFocusOnData(true);
    regions->SetMatrix(4, 3);
    for (int i = 0; i < 7; ++i) regions->Regions(i)->SetData(&gAlbums[static_cast<size_t>(i)]);
    // Cells are inset 8 pixels. Empty regions get a dashed outline. Filled ones get a hue of
    // (index * 47) % 360, so index 5 gets hue 235.
    regions->OnPaintRegion = [regions](TObject*, TpaintRegion* region, QPainter& p) {
        const int index = regions->IndexOf(region);
        const QRect cell = region->Rect().adjusted(8, 8, -8, -8);
        if (!region->Data()) {
            p.setPen(QPen(QColor(70, 70, 80), 1, Qt::DashLine));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            return;
        }
        p.fillRect(cell, QColor::fromHsv((index * 47) % 360, 120, 200));
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, QStringLiteral("Album %1").arg(index + 1));
        if (region == regions->FocusedRegion()) {
            p.setPen(QPen(Qt::white, 4));
            p.drawRect(cell.adjusted(2, 2, -2, -2));
        }
    };
    // Index 5 is the sixth region, as the caption says.
    regions->MoveFocus(5);
    grid->Add(regions, QStringLiteral("4 x 3 cells, seven holding data, the sixth focused"));
    return grid;
}

QWidget* BuildKeyboards(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(2);
    struct Sample {
        TmyKeyboardLayout layout;
        TmyKeyboardKeyStateSet state;
        const char* caption;
        QSize size;
    };
    // Several layouts appear twice, once with no state and once with a modifier. Each entry
    // carries its own size because the layouts differ in shape.
    const Sample samples[] = {
        {mklStandard, {}, "mklStandard", {640, 230}},
        {mklStandard, mkksShift, "mklStandard, Shift on", {640, 230}},
        {mkl1, {}, "mkl1", {640, 170}},
        {mkl1, mkksCtrl, "mkl1, numbers and characters", {640, 170}},
        {mkl2, {}, "mkl2", {300, 330}},
        {mkl3, mkksCtrl, "mkl3, symbols", {240, 420}},
        {mkl4, {}, "mkl4", {240, 420}},
        {mkl5, mkksCtrl, "mkl5, symbols", {640, 170}},
        {mkl6, {}, "mkl6", {640, 170}},
        {mkl6, mkksCtrl, "mkl6, symbols", {640, 170}},
        {mkl7, {}, "mkl7", {640, 120}},
        {mkl7, mkksAlt, "mkl7, Alt on", {640, 120}},
    };
    for (const Sample& s : samples) {
        auto* keyboard = Named(new TmyKeyboard(), "keyboard");
        keyboard->setFixedSize(s.size);
        keyboard->SetKeyboardLayout(s.layout);
        keyboard->SetKeyboardState(s.state);
        grid->Add(keyboard, QString::fromLatin1(s.caption));
    }
    return grid;
}

}  // namespace

// This file uses section numbers 50 to 52.
VJ_PREVIEW_SECTION(50, "Touch list and tree", BuildLists);
VJ_PREVIEW_SECTION(51, "Region grid", BuildGrid);
VJ_PREVIEW_SECTION(52, "On-screen keyboard", BuildKeyboards);
