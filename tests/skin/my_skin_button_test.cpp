#include "skin/my_skin_button.h"

#include "common/markup_escape.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <utility>

using skintest::ButtonTemplate;

namespace {

// A shown, active window holding one button, so focus behaves as on screen.
struct ButtonWindow {
    QWidget window;
    TmySkinButton* button = new TmySkinButton(&window);
    QWidget* other = new QWidget(&window);
    int clicks = 0, downs = 0, ups = 0;

    ButtonWindow() {
        window.resize(100, 100);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(50, 50, 10, 10);
        button->setGeometry(0, 0, 20, 20);
        button->OnClick = [this](TObject*) { ++clicks; };
        button->OnMouseDown = [this](TObject*, Qt::MouseButton, const QPoint&) { ++downs; };
        button->OnMouseUp = [this](TObject*, Qt::MouseButton, const QPoint&) { ++ups; };
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
    }
};

}  // namespace

TEST(TmySkinButton, PaintsTheFrameOfItsState) {
    struct Case {
        bool check, checked, down;
        int frame;
    };
    const Case cases[] = {
        {false, false, false, 0}, {false, false, true, 1}, {true, false, false, 0},
        {true, false, true, 1},   {true, true, false, 2},  {true, true, true, 3},
    };
    for (const auto& c : cases) {
        TmySkinButton button;
        button.resize(30, 20);
        button.SetIsCheckButton(c.check);
        button.SetDefaultSkinBitmap(c.check ? ButtonTemplate(10, 10, {10, 60, 110, 160}, QRect(0, 0, 10, 10))
                                            : ButtonTemplate(10, 10, {10, 60}, QRect(0, 0, 10, 10)));
        button.SetChecked(c.checked);
        button.SetDown(c.down);
        EXPECT_EQ(button.CurrentFrame(), c.frame);
        const QImage shot = skintest::Render(button);
        EXPECT_EQ(skintest::Gray(shot, 15, 10), 10 + 50 * c.frame) << "frame " << c.frame;
    }
}

TEST(TmySkinButton, PressOutsideTheMaskDoesNothingAtAll) {
    ButtonWindow w;
    // Frames of 10 x 10 drawn at 20 x 20; the mask is white in its left half only.
    w.button->SetDefaultSkinBitmap(ButtonTemplate(10, 10, {10, 60}, QRect(0, 0, 5, 10)));

    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(15, 5));
    EXPECT_FALSE(w.button->Pressed());
    EXPECT_FALSE(w.button->hasFocus());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(15, 5));
    EXPECT_EQ(w.downs + w.ups + w.clicks, 0);

    // x = 8 is in the mask's white half once scaled to the 10-pixel frame.
    EXPECT_TRUE(w.button->HitTest(QPoint(8, 5)));
    EXPECT_FALSE(w.button->HitTest(QPoint(25, 5))) << "outside the control";
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_TRUE(w.button->Pressed());
    EXPECT_TRUE(w.button->hasFocus());
    EXPECT_EQ(w.button->CurrentFrame(), 1);
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.ups, 1);
    EXPECT_EQ(w.clicks, 1);

    // Released over a part outside the mask: the press ends without a click.
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(18, 5));
    EXPECT_EQ(w.ups, 2);
    EXPECT_EQ(w.clicks, 1);

    // Without WantFocus a hit does not take the focus.
    w.other->setFocus();
    w.button->SetWantFocus(false);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(2, 5));
    EXPECT_FALSE(w.button->hasFocus());
    EXPECT_EQ(w.clicks, 2);
}

TEST(TmySkinButton, CheckButtonsToggleAndOthersNeverStayChecked) {
    ButtonWindow w;
    w.button->SetIsCheckButton(true);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w.button->Checked());
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(w.button->Checked());

    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Space);
    EXPECT_TRUE(w.button->Checked()) << "Space clicks too";

    w.button->SetIsCheckButton(false);
    w.button->SetChecked(true);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(w.button->Checked());
    EXPECT_EQ(w.clicks, 4);
}

TEST(TmySkinButton, TriggerButtonRepeatsWhileHeld) {
    ButtonWindow w;
    TmanualSkinScheduler clock;
    w.button->SetScheduler(&clock);
    w.button->SetIsTriggerButton(true);
    w.button->SetTriggerDelay(100);

    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    clock.Advance(499);
    EXPECT_EQ(w.clicks, 0);
    clock.Advance(1);
    EXPECT_EQ(w.clicks, 1) << "first repeat after half a second";
    clock.Advance(99);
    EXPECT_EQ(w.clicks, 1);
    clock.Advance(1);
    EXPECT_EQ(w.clicks, 2);
    clock.Advance(400);
    EXPECT_EQ(w.clicks, 6);
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w.clicks, 7) << "the release clicks as usual";
    clock.Advance(1000);
    EXPECT_EQ(w.clicks, 7);
    EXPECT_EQ(clock.Pending(), 0);

    // A short tap gives one click and leaves no timer behind.
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    clock.Advance(200);
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    clock.Advance(1000);
    EXPECT_EQ(w.clicks, 8);
}

TEST(TmySkinButton, ReprocessesOncePerBatchAndOnResizeOnlyWhenStretching) {
    TmySkinButton button;
    button.resize(30, 30);
    button.show();
    const int before = button.ProcessCount();
    button.BeginUpdate();
    button.ButtonSkinColors().SetColor1(Qt::red);
    button.OuterSkinColors().SetColor1(Qt::blue);
    button.SetSkinBitmap(ButtonTemplate(10, 10, {128, 128}, QRect(0, 0, 5, 10)));
    button.EndUpdate();
    EXPECT_EQ(button.ProcessCount(), before + 1);
    const QImage shot = skintest::Render(button);
    EXPECT_EQ(shot.pixelColor(3, 15), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(27, 15), QColor(Qt::blue));

    button.resize(40, 30);
    EXPECT_EQ(button.ProcessCount(), before + 1);

    button.SetIsStretchButton(true);
    button.resize(50, 30);
    EXPECT_EQ(button.ProcessedBitmap().size(), QSize(150, 30));
    // Stretch frames keep their corner thirds: the mask's white left edge stays 3 pixels wide
    // at the left and the mask's black right third stays black.
    EXPECT_TRUE(button.HitTest(QPoint(1, 1)));
    EXPECT_FALSE(button.HitTest(QPoint(48, 15)));

    // Painting only draws the processed bitmap.
    const int processed = button.ProcessCount();
    skintest::Render(button);
    button.SetDown(true);
    skintest::Render(button);
    EXPECT_EQ(button.ProcessCount(), processed);
}

TEST(TmySkinButton, AssignSkinCopiesBitmapsColoursAndFontColoursInOneUpdate) {
    TmySkinButton source;
    source.SetSkinBitmap(ButtonTemplate(10, 10, {128, 128}, QRect(0, 0, 10, 10)));
    source.ButtonSkinColors().SetColor1(Qt::green);
    source.OuterSkinColors().SetColor2(Qt::yellow);
    source.SetFontColor(Qt::red);
    source.SetCheckedFontColor(Qt::blue);
    QFont big = source.font();
    big.setPointSize(31);
    source.setFont(big);

    TmySkinButton copy;
    const int before = copy.ProcessCount();
    copy.AssignSkin(source, false);
    EXPECT_EQ(copy.ProcessCount(), before + 1);
    EXPECT_EQ(copy.SkinBitmap(), source.SkinBitmap());
    EXPECT_TRUE(copy.ButtonSkinColors() == source.ButtonSkinColors());
    EXPECT_TRUE(copy.OuterSkinColors() == source.OuterSkinColors());
    EXPECT_EQ(copy.FontColor(), QColor(Qt::red));
    EXPECT_EQ(copy.CheckedFontColor(), QColor(Qt::blue));
    EXPECT_NE(copy.font().pointSize(), 31) << "only the colours without copyFont";
    copy.AssignSkin(source, true);
    EXPECT_EQ(copy.font().pointSize(), 31);
}

namespace {

// The columns the caption's ink spans: the button drawn with the caption against the same button
// drawn without one.
std::pair<int, int> InkColumns(bool panelSkin, const QString& caption) {
    auto draw = [panelSkin](const QString& text) {
        TmySkinButton button;
        button.resize(300, 60);
        button.SetPanelButtonSkin(panelSkin);
        QFont font = button.font();
        font.setPointSize(16);
        button.setFont(font);
        button.SetCaption(text);
        return skintest::Render(button);
    };
    const QImage blank = draw(QString()), shot = draw(caption);
    int left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != blank.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

}  // namespace

TEST(TmySkinButton, AnAmpersandMarksTheAccessKeyAndTwoDrawOne) {
    // Each caption reads as the second: its marks take no room (an underline stays under its
    // letter), and "&&" is one "&", drawn.
    const std::pair<const char*, const char*> cases[] = {
        {"&Add", "Add"},
        {"&OK", "OK"},
        {"Save to &File ...", "Save to File ..."},
        {"&R&&B", "R&&B"},
    };
    for (const bool panelSkin : {false, true})
        for (const auto& [caption, reads] : cases) {
            const auto ink = InkColumns(panelSkin, QString::fromUtf8(caption));
            const auto want = InkColumns(panelSkin, QString::fromUtf8(reads));
            ASSERT_GE(want.second, 0) << reads;
            // An underline may reach past its letter's ink by a pixel or two; a drawn "&" is
            // more than ten pixels at this size.
            EXPECT_NEAR(ink.first, want.first, 3) << caption << (panelSkin ? " panel" : "");
            EXPECT_NEAR(ink.second, want.second, 3) << caption << (panelSkin ? " panel" : "");
        }
    // The "&" of "R&&B" is there: wider than "RB".
    EXPECT_GT(
        InkColumns(true, QStringLiteral("R&&B")).second - InkColumns(true, QStringLiteral("R&&B")).first,
        InkColumns(true, QStringLiteral("RB")).second - InkColumns(true, QStringLiteral("RB")).first + 5);
}
