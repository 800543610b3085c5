// The preview's sections for the skin controls: buttons, the multi-button, scroll bars, panels
// and splitters, the skinned dialogs and the picture control, each in its states.
#include "preview_sheet.h"

#include "skin/default_skin.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_multi_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/my_skin_splitter.h"
#include "skin/skinned_ok_cancel.h"
#include "skin/skinned_select_string.h"
#include "skin/yorv_bitmap.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Counter shared by every Named call in this file. It only counts up, so each control built here
// gets its own object name, even across sections.
int gNameCounter = 0;

// Names the control from the prefix and the next counter value and hands back the same pointer, so
// it can wrap a new expression inline. For example, prefix "sb" on the fourth call gives
// "sbPreview4".
template <class T>
T* Named(T* control, const char* prefix) {
    control->setObjectName(QStringLiteral("%1Preview%2").arg(QLatin1String(prefix)).arg(++gNameCounter));
    return control;
}

// Holds the pointer down on a control, as a finger would.
void Press(QWidget* control, const QPoint& at) {
    // Only a press is sent and no release follows, so the control stays held while the sheet shows
    // it. sendEvent delivers the event at once, so the held state is already set when the caller
    // adds the control to the grid.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), control->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
}

// Every button in the section gets the same bold 14-point font and a fixed size, so samples of
// different states line up and compare side by side.
TmySkinButton* Button(const QString& caption, QSize size) {
    auto* button = Named(new TmySkinButton(), "btn");
    button->SetCaption(caption);
    QFont font = button->font();
    font.setPointSize(14);
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(size);
    return button;
}

QWidget* BuildButtons(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(6);
    // Shared size for the push and check samples. The stretch, panel and key samples below choose
    // their own sizes.
    const QSize size(150, 64);

    grid->Heading(QStringLiteral("Push button (3 frames)"));
    grid->Add(Button(QStringLiteral("Play"), size), QStringLiteral("normal"));
    TmySkinButton* down = Button(QStringLiteral("Play"), size);
    // SetDown forces the pressed look without any mouse input. This differs from the multi-button
    // and scroll bar samples, which are pressed through Press.
    down->SetDown(true);
    grid->Add(down, QStringLiteral("pressed"));
    TmySkinButton* offset = Button(QStringLiteral("Pause"), size);
    // The offset is set together with SetDown(true), so this sample sits beside the plain pressed
    // one for comparison.
    offset->SetCaptionClickOffset(1);
    offset->SetDown(true);
    grid->Add(offset, QStringLiteral("pressed, caption offset 1"));
    TmySkinButton* disabled = Button(QStringLiteral("Stop"), size);
    disabled->setEnabled(false);
    grid->Add(disabled, QStringLiteral("disabled"));
    // Square button with an empty caption, so only the glyph drawn below appears on it.
    TmySkinButton* glyph = Button(QString(), QSize(64, 64));
    // The glyph is a 24 by 24 image with a magenta background.
    QImage arrow(24, 24, QImage::Format_RGB32);
    arrow.fill(Qt::magenta);
    {
        QPainter p(&arrow);
        // Antialiasing is off, so no pixel is a blend of the magenta fill and the triangle colour.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(QColor(40, 40, 40));
        p.setPen(Qt::NoPen);
        // These vertices make a right-pointing play arrow: the tip is at (21, 12) and the base
        // runs down x = 6.
        const QPoint tri[3] = {QPoint(6, 3), QPoint(21, 12), QPoint(6, 21)};
        p.drawPolygon(tri, 3);
    }
    glyph->SetGlyph(arrow);
    grid->Add(glyph, QStringLiteral("glyph"));

    grid->Heading(QStringLiteral("Check button (5 frames)"));
    // Captions are indexed by the loop's state value.
    const char* checkStates[4] = {"normal", "pressed", "checked", "checked and pressed"};
    for (int state = 0; state < 4; ++state) {
        TmySkinButton* check = Button(QStringLiteral("Shuffle"), size);
        check->SetIsCheckButton(true);
        // Each check sample is given the CheckButton default image, which this section names as
        // the five-frame check button.
        check->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::CheckButton)));
        check->SetChecked(state >= 2);
        // Together with SetChecked above, this maps the state to flags: 0 gives neither flag, 1
        // down only, 2 checked only and 3 both, matching "checked and pressed".
        check->SetDown(state == 1 || state == 3);
        grid->Add(check, QString::fromLatin1(checkStates[state]));
    }

    grid->Heading(QStringLiteral("Stretch button (corner thirds kept) and panel-style button (sliced)"));
    // Each of the three loops below builds the normal sample at state 0 and the pressed one at
    // state 1, and picks its caption with the same ternary.
    for (int state = 0; state < 2; ++state) {
        TmySkinButton* stretch = Button(QStringLiteral("Add Selected"), QSize(240, 72));
        stretch->SetIsStretchButton(true);
        stretch->SetDown(state == 1);
        grid->Add(stretch, state ? QStringLiteral("stretch, pressed") : QStringLiteral("stretch"));
    }
    for (int state = 0; state < 2; ++state) {
        TmySkinButton* panel = Button(QStringLiteral("Queue"), QSize(240, 72));
        // Panel-style buttons take the PanelButton image. The keyboard key below uses the same
        // panel skin with the KeyboardKey image at 64 by 64.
        panel->SetPanelButtonSkin(true);
        panel->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
        panel->SetDown(state == 1);
        grid->Add(panel, state ? QStringLiteral("panel style, pressed") : QStringLiteral("panel style"));
    }
    for (int state = 0; state < 2; ++state) {
        TmySkinButton* key = Button(QStringLiteral("A"), QSize(64, 64));
        key->SetPanelButtonSkin(true);
        key->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::KeyboardKey)));
        key->SetDown(state == 1);
        grid->Add(key, state ? QStringLiteral("key, pressed") : QStringLiteral("key"));
    }
    return grid;
}

QWidget* BuildMultiButtons(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(4);
    // Each multi-button is fixed to its own sizeHint, so the press points below, computed from
    // width and height, fall on the same spots in every sample.
    auto pad = [] {
        auto* b = Named(new TmySkinMultiButton(), "mbtn");
        b->setFixedSize(b->sizeHint());
        return b;
    };
    grid->Add(pad(), QStringLiteral("normal"));
    TmySkinMultiButton* pressed = pad();
    // Pressing at half the width and one sixth of the height is what this sample's caption calls
    // region 0.
    Press(pressed, QPoint(pressed->width() / 2, pressed->height() / 6));
    grid->Add(pressed, QStringLiteral("region 0 pressed"));
    TmySkinMultiButton* lit = pad();
    lit->LightButton(1);
    grid->Add(lit, QStringLiteral("region 1 lit"));
    TmySkinMultiButton* both = pad();
    // Sets the lit state from flags first, then presses at five sixths of the width and half the
    // height. The caption reads this as regions 2 and 3 lit and region 1 pressed.
    both->SetState(mbButton3 | mbButton4);
    Press(both, QPoint(both->width() * 5 / 6, both->height() / 2));
    grid->Add(both, QStringLiteral("regions 2, 3 lit, 1 pressed"));
    return grid;
}

QWidget* BuildScrollBars(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(8);
    // Positions and names are paired by index for the three vertical and three horizontal samples.
    const int positions[3] = {0, 50, 100};
    const char* names[3] = {"min", "middle", "max"};
    for (int i = 0; i < 3; ++i) {
        auto* bar = Named(new TmySkinScrollBar(), "sb");
        // Width comes from SkinWidth, so the bar is exactly as wide as its skin. Height is a fixed
        // 240.
        bar->setFixedSize(bar->SkinWidth(), 240);
        bar->SetPosition(positions[i]);
        grid->Add(bar, QString::fromLatin1(names[i]));
    }
    auto* held = Named(new TmySkinScrollBar(), "sb");
    held->setFixedSize(held->SkinWidth(), 240);
    held->SetPosition(30);
    // The position is set before the press, so ThumbStart and ThumbLength already describe the
    // thumb at 30. The press then lands on the thumb's centre.
    Press(held, QPoint(held->width() / 2, held->ThumbStart() + held->ThumbLength() / 2));
    grid->Add(held, QStringLiteral("thumb held"));
    auto* noButton = Named(new TmySkinScrollBar(), "sb");
    noButton->setFixedSize(noButton->SkinWidth(), 240);
    noButton->SetNoButton(true);
    noButton->SetPosition(0);
    grid->Add(noButton, QStringLiteral("NoButton at min"));
    auto* equal = Named(new TmySkinScrollBar(), "sb");
    equal->setFixedSize(equal->SkinWidth(), 240);
    // Only the maximum is changed here, and the caption reads the result as Min = Max.
    equal->SetMax(0);
    grid->Add(equal, QStringLiteral("Min = Max"));

    // The horizontal bars go into a nested one-column grid inside a plain QWidget.
    auto* horizontalColumn = new QWidget();
    auto* inner = new TpreviewGrid(1);
    inner->setParent(horizontalColumn);
    for (int i = 0; i < 3; ++i) {
        auto* bar = Named(new TmySkinScrollBar(), "sb");
        bar->SetKind(msbHorizontal);
        bar->setFixedSize(300, bar->SkinHeight());
        bar->SetPosition(positions[i]);
        inner->Add(bar, QStringLiteral("horizontal, %1").arg(QLatin1String(names[i])));
    }
    // The inner grid is a child without a layout, so the holder is fixed to the inner grid's
    // sizeHint. Without that it would not take the inner grid's size.
    horizontalColumn->setFixedSize(inner->sizeHint());
    // The caption is empty because each horizontal bar already has its own caption in the inner
    // grid.
    grid->Add(horizontalColumn, QString());
    return grid;
}

QWidget* BuildPanels(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(4);
    auto* panel = Named(new TmySkinPanel(), "pnl");
    panel->setFixedSize(300, 150);
    // The label is a child of the panel. FitInside places it, and its dashed border shows the area
    // given to contents.
    auto* inside = new QLabel(QStringLiteral("GetMiddleRect"), panel);
    inside->setAlignment(Qt::AlignCenter);
    inside->setStyleSheet(QStringLiteral("border: 1px dashed rgba(0,0,0,90);"));
    panel->FitInside(inside);
    grid->Add(panel, QStringLiteral("panel, edges stretched"));
    auto* tiled = Named(new TmySkinPanel(), "pnl");
    tiled->setFixedSize(300, 150);
    // The only difference from the first panel. Turning stretch drawing off is captioned as edges
    // tiled.
    tiled->SetDefaultStretchDraw(false);
    grid->Add(tiled, QStringLiteral("panel, edges tiled"));
    auto* vertical = Named(new TmySkinSplitter(), "spl");
    // The same splitter class is used twice, once tall and thin (16 by 150) and once wide and
    // short (240 by 16).
    vertical->setFixedSize(16, 150);
    grid->Add(vertical, QStringLiteral("splitter"));
    auto* horizontal = Named(new TmySkinSplitter(), "spl");
    horizontal->setFixedSize(240, 16);
    grid->Add(horizontal, QStringLiteral("splitter, across"));
    return grid;
}

QWidget* BuildDialogs(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(3);
    auto* ask = new TfrmSkinnedOKCancel();
    ask->setWindowFlags(Qt::Widget);  // shown inside the sheet instead of as a window
    ask->SetCaption(QStringLiteral("Clear the queue?"));
    ask->SetMessage(QStringLiteral("All 12 queued tracks will be removed."));
    // Text is set before the size is fixed from sizeHint, so the hint already accounts for the
    // caption and message.
    ask->setFixedSize(ask->sizeHint());
    grid->Add(ask, QStringLiteral("TfrmSkinnedOKCancel"));
    auto* inform = new TfrmSkinnedOKCancel();
    inform->setWindowFlags(Qt::Widget);
    // No caption is set, and Cancel is hidden, leaving OK alone.
    inform->SetShowCancel(false);
    inform->SetMessage(QStringLiteral("There are no credits left."));
    inform->setFixedSize(inform->sizeHint());
    grid->Add(inform, QStringLiteral("OK only"));
    auto* choose = new TfrmSkinnedSelectString();
    choose->setWindowFlags(Qt::Widget);
    choose->SetCaption(QStringLiteral("Choose a playlist"));
    choose->SetItems({QStringLiteral("Friday night"), QStringLiteral("Slow dances"),
                      QStringLiteral("Sixties soul"), QStringLiteral("Karaoke classics"),
                      QStringLiteral("Closing time"), QStringLiteral("Brunch"),
                      QStringLiteral("Summer 2026")});
    // Index 1 picks the second of the seven items.
    choose->SetItemIndex(1);
    choose->setFixedSize(choose->sizeHint());
    grid->Add(choose, QStringLiteral("TfrmSkinnedSelectString"));
    return grid;
}

// Builds a 160 by 90 picture: a vertical sky gradient, a sun disc of radius 18 at (110, 50), and a
// dark band over rows 68 to 89.
QImage SamplePicture() {
    QImage picture(160, 90, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(240, 170, 90));
    p.fillRect(picture.rect(), sky);
    p.setBrush(QColor(250, 220, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(110, 50), 18, 18);
    p.setBrush(QColor(30, 40, 60));
    p.drawRect(0, 68, 160, 22);
    return picture;
}

QWidget* BuildPictures(const TpreviewContext&) {
    auto* grid = new TpreviewGrid(4);
    const QImage picture = SamplePicture();
    // Each sample pairs a drawing style with a vertical alignment and a caption.
    struct Sample {
        TyorvBitmapStyle style;
        TyorvBitmapAlignment v;
        const char* caption;
    };
    const Sample samples[] = {
        {tbsMaintainAspect, tbaCenter, "keep aspect, centred"},
        {tbsMaintainAspect, tbaRightBottom, "keep aspect, bottom"},
        {tbsStretch, tbaCenter, "stretch"},
        {tbsTile, tbaCenter, "tile"},
    };
    for (const auto& s : samples) {
        auto* view = new TyorvBitmap();
        view->setFixedSize(150, 150);
        // Only the tile sample gets a smaller 60 by 34 copy, so repeats show in the 150 by 150
        // view: 2.5 copies across and about 4.4 down.
        view->SetPicture(s.style == tbsTile ? picture.scaled(60, 34) : picture);
        view->SetStyle(s.style);
        view->SetVertAlignment(s.v);
        grid->Add(view, QString::fromLatin1(s.caption));
    }
    return grid;
}

}  // namespace

// Each builder is registered with a number and a title. This file uses numbers 10 to 15.
VJ_PREVIEW_SECTION(10, "Buttons", BuildButtons);
VJ_PREVIEW_SECTION(11, "Multi-region button", BuildMultiButtons);
VJ_PREVIEW_SECTION(12, "Scroll bars", BuildScrollBars);
VJ_PREVIEW_SECTION(13, "Panels and splitters", BuildPanels);
VJ_PREVIEW_SECTION(14, "Skinned dialogs", BuildDialogs);
VJ_PREVIEW_SECTION(15, "Picture control", BuildPictures);
