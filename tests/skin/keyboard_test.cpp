/*
 * Drives the on-screen keyboard through simulated touches. KeyboardFixture shows the keyboard
 * off-screen, sizes it, picks a layout and records, in order, every code that OnKeyClick reports.
 * Tests find keys by caption and tap their centres. They cover the row geometry of each layout,
 * keys past the last row, automatic rows, modifier and sticky state, captions that change with
 * state, press-and-release rules including action keys, and painting with and without key images.
 */
#include "skin/keyboard.h"

#include "skin/touch_input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <vector>

using namespace vjtest;

namespace {

struct KeyboardFixture {
    TmyKeyboard Keyboard;
    std::vector<int> Typed;
    explicit KeyboardFixture(TmyKeyboardLayout layout, QSize size = QSize(701, 303)) {
        Keyboard.setAttribute(Qt::WA_DontShowOnScreen);  // shown, so that resizes lay out the keys
        Keyboard.show();
        Keyboard.resize(size);
        Keyboard.SetKeyboardLayout(layout);
        // The handler checks that the keyboard itself is the sender and appends each code, so
        // tests can compare whole sequences.
        Keyboard.OnKeyClick = [this](TObject* sender, quint16 code) {
            EXPECT_EQ(sender, &Keyboard);
            Typed.push_back(code);
        };
    }
    // This is a linear search on the exact caption. On a miss it records a non-fatal failure and
    // returns key 0 so the test can go on.
    const TmyKeyboardKey& KeyCaptioned(const QString& caption) {
        for (int i = 0; i < Keyboard.KeyCount(); ++i)
            if (Keyboard.Keys(i).Caption == caption) return Keyboard.Keys(i);
        ADD_FAILURE() << "no key " << caption.toStdString();
        return Keyboard.Keys(0);
    }
    void TapKey(const QString& caption) { Tap(Keyboard, KeyCaptioned(caption).Rect.center()); }
};

const TmyKeyboardLayout AllLayouts[] = {mklStandard, mkl1, mkl2, mkl3, mkl4, mkl5, mkl6, mkl7};

}  // namespace

TEST(TmyKeyboard, EveryLayoutFillsEveryRowEdgeToEdge) {
    struct Want {
        TmyKeyboardLayout layout;
        int widthCount, rows, keys;
        bool sticky;
    };
    const Want wants[] = {
        {mklStandard, 14, 5, 57, false}, {mkl1, 12, 3, 33, false}, {mkl2, 5, 6, 30, true},
        {mkl3, 4, 8, 31, true},          {mkl4, 4, 8, 31, true},   {mkl5, 14, 3, 40, true},
        {mkl6, 14, 3, 41, true},         {mkl7, 16, 2, 31, true},
    };
    // 701 is prime, so no width count divides it. Rows that end exactly at the edge show that the
    // leftover pixels are absorbed.
    for (const QSize size : {QSize(701, 303), QSize(1024, 300)}) {
        for (const auto& w : wants) {
            KeyboardFixture f(w.layout, size);
            // Sticky options are cleared before the layout is set again, so the sticky check below
            // sees only what the layout itself sets.
            f.Keyboard.SetKeyboardStateOptions({});
            f.Keyboard.SetKeyboardLayout(w.layout);
            EXPECT_EQ(f.Keyboard.WidthCount(), w.widthCount) << w.layout;
            EXPECT_EQ(f.Keyboard.Rows(), w.rows) << w.layout;
            ASSERT_EQ(f.Keyboard.KeyCount(), w.keys) << w.layout;
            EXPECT_EQ(f.Keyboard.KeyboardStateOptions() == (mkkoAlt | mkkoCtrl), w.sticky) << w.layout;
            // Walk the keys row by row: each row starts at 0, keys touch, the last ends at the edge.
            const int rowHeight = size.height() / w.rows;
            int key = 0;
            for (int r = 0; r < w.rows; ++r) {
                int x = 0;
                // A key belongs to row r while its top equals r * rowHeight. For example, 303 / 5
                // gives 60, so row 2 starts at 120.
                while (key < f.Keyboard.KeyCount() && f.Keyboard.Keys(key).Rect.top() == r * rowHeight) {
                    const QRect rect = f.Keyboard.Keys(key).Rect;
                    EXPECT_EQ(rect.left(), x) << w.layout << " key " << key;
                    EXPECT_EQ(rect.height(), rowHeight);
                    // QRect::right() is inclusive, so the next key must start one pixel after it.
                    x = rect.right() + 1;
                    ++key;
                }
                EXPECT_EQ(x, size.width()) << w.layout << " row " << r;
            }
            // Every key must be consumed by some row; a leftover key would mean a row started at
            // an unexpected height.
            EXPECT_EQ(key, w.keys) << w.layout << ": every key has a place";
        }
    }
}

TEST(TmyKeyboard, KeysLeftOverAfterTheLastRowAreNeitherDrawnNorHit) {
    KeyboardFixture f(mkl2, QSize(500, 100));
    // With five units per row on 500 pixels, one row holds keys 0 to 4, and key 5 onward get empty
    // rects.
    f.Keyboard.SetRows(1);
    EXPECT_FALSE(f.Keyboard.Keys(4).Rect.isEmpty());
    EXPECT_TRUE(f.Keyboard.Keys(5).Rect.isEmpty());
    // x = 450 lies in the last key's span of 400 to 499. y = 99 is the bottom pixel row, which
    // still belongs to the only row.
    EXPECT_EQ(f.Keyboard.KeyAt(QPoint(450, 50)), &f.Keyboard.Keys(4));
    EXPECT_EQ(f.Keyboard.KeyAt(QPoint(450, 99)), &f.Keyboard.Keys(4));
    // A tap outside the keyboard must type nothing.
    Tap(f.Keyboard, QPoint(-10, -10));
    EXPECT_TRUE(f.Typed.empty());
}

TEST(TmyKeyboard, AutoRowsFollowTheKeyWidthAndSurviveANarrowKeyboard) {
    KeyboardFixture f(mkl2, QSize(500, 350));
    f.Keyboard.SetAutoRows(true);
    EXPECT_EQ(f.Keyboard.EffectiveRows(), 3);  // 350 div (500 div 5)
    // Integer key width here is 3 / 5 = 0, yet the row count must stay at least one instead of
    // failing on the division.
    f.Keyboard.resize(3, 350);                 // narrower than the row's five units
    EXPECT_GE(f.Keyboard.EffectiveRows(), 1);
    f.Keyboard.SetWidthCount(0);
    EXPECT_GE(f.Keyboard.EffectiveRows(), 1);
    QImage image(f.Keyboard.size(), QImage::Format_ARGB32);
    // Rendering in this degenerate state only has to complete; no pixel is checked.
    f.Keyboard.render(&image);
}

TEST(TmyKeyboard, TypingWithModifiersAndStickyOptions) {
    struct Case {
        const char* name;
        TmyKeyboardLayout layout;
        std::vector<const char*> taps;
        std::vector<int> want;
        TmyKeyboardKeyStateSet stateAfter;
    };
    // The bytes are kept alive for the whole table, because each case stores only a pointer to
    // them.
    const QByteArray alt = KeyboardAltKeyCaption().toUtf8();
    // Each case taps its captions in order on a fresh keyboard, then compares the typed codes and
    // the remaining state. For example, Shift, q, q gives 'Q' then 'q', because Shift clears after
    // one key.
    const Case cases[] = {
        {"symbols stay on (mkl6)", mkl6, {"!@#...", "A", "B", "!@#...", "A"}, {'!', '@', 'A'}, {}},
        {"shift is one-shot", mklStandard, {"Shift", "q", "q"}, {'Q', 'q'}, {}},
        {"caps stays", mklStandard, {"Caps\nLock", "q", "1"}, {'Q', '1'}, mkksCaps},
        {"shift types the shift character",
         mklStandard,
         {"Shift", "1", "Shift", "Shift", "="},
         {'!', '='},
         {}},
        {"control keys", mklStandard, {"Back", "Clear", "Enter", "Tab", "Space"}, {8, 12, 13, 9, 32}, {}},
        {"modifiers report nothing", mklStandard, {"Ctrl", "Alt", "Shift"}, {}, mkksShift},
        {"ctrl on a lower-case layout",
         mkl1,
         {"Numbers &\nCharacters", "q", "Numbers &\nCharacters", "Back"},
         {'!', '0'},
         {}},
        {"space with shift", mkl1, {"Shift", "Space", "Space"}, {'<', ' '}, {}},
        {"upper-case letters ignore caps", mkl2, {"A"}, {'A'}, {}},
        {"alt and ctrl exclude each other", mkl2, {"123...", alt.constData(), "A"}, {'A'}, mkksAlt},
        {"back still deletes among symbols (mkl5)",
         mkl5,
         {"!@#...", "Back", "Space", "Q"},
         {8, '"', '!'},
         mkksCtrl},
    };
    for (const auto& c : cases) {
        KeyboardFixture f(c.layout);
        // Captions must match exactly, including embedded newlines such as "Caps\nLock".
        for (const char* caption : c.taps) f.TapKey(QString::fromUtf8(caption));
        EXPECT_EQ(f.Typed, c.want) << c.name;
        EXPECT_EQ(f.Keyboard.KeyboardState(), c.stateAfter) << c.name;
    }
}

TEST(TmyKeyboard, CaptionsFollowTheState) {
    KeyboardFixture f(mkl6);
    const TmyKeyboardKey& a = f.KeyCaptioned(QStringLiteral("A"));
    const TmyKeyboardKey& ctrl = f.KeyCaptioned(QStringLiteral("!@#..."));
    // On mkl6 under Ctrl, "A" shows "!", and the Ctrl key shows "ABC..." while its code stays
    // mkc::Ctrl.
    EXPECT_EQ(KeyCaption(a, mkksCtrl), QStringLiteral("!"));
    EXPECT_EQ(KeyCaption(ctrl, mkksCtrl), QStringLiteral("ABC..."));
    EXPECT_EQ(KeyCaption(ctrl, {}), QStringLiteral("!@#..."));
    EXPECT_EQ(KeyCodeFor(ctrl, mkksCtrl), mkc::Ctrl);
    KeyboardFixture s(mklStandard);
    EXPECT_EQ(KeyCaption(s.KeyCaptioned(QStringLiteral("q")), mkksCaps), QStringLiteral("Q"));
    EXPECT_EQ(KeyCaption(s.KeyCaptioned(QStringLiteral("Tab")), mkksCaps), QStringLiteral("Tab"));
    // FindKey searches by key code and returns nullptr for a code that no key has.
    EXPECT_EQ(s.Keyboard.FindKey(mkc::Shift), &s.KeyCaptioned(QStringLiteral("Shift")));
    EXPECT_EQ(s.Keyboard.FindKey(1234), nullptr);
}

TEST(TmyKeyboard, AKeyLeftBeforeReleaseIsNotTypedButAnActionKeyRuns) {
    KeyboardFixture f(mkl2);
    const QRect a = f.KeyCaptioned(QStringLiteral("A")).Rect;
    const QRect b = f.KeyCaptioned(QStringLiteral("B")).Rect;
    // A is held while pressed, but releasing it over B types nothing and clears the held key.
    Press(f.Keyboard, a.center());
    EXPECT_EQ(f.Keyboard.HeldKey(), &f.KeyCaptioned(QStringLiteral("A")));
    EXPECT_TRUE(f.Keyboard.KeyIsDown(*f.Keyboard.HeldKey()));
    Release(f.Keyboard, b.center());
    EXPECT_TRUE(f.Typed.empty());
    EXPECT_EQ(f.Keyboard.HeldKey(), nullptr);

    QAction play(QStringLiteral("&Play && pause"));
    int runs = 0;
    QObject::connect(&play, &QAction::triggered, [&] { ++runs; });
    f.Keyboard.ClearKeys();
    f.Keyboard.SetWidthCount(2);
    f.Keyboard.SetRows(1);
    TmyKeyboardKey& key = f.Keyboard.AddActionKey(&play);
    // The caption drops the single mnemonic ampersand and turns the doubled one into a literal
    // "&".
    EXPECT_EQ(key.Caption, QStringLiteral("Play & pause"));
    const QRect rect = key.Rect;
    Press(f.Keyboard, rect.center());
    // The release lands 50 pixels right of the key, yet the action still runs once.
    Release(f.Keyboard, QPoint(rect.right() + 50, rect.center().y()));
    EXPECT_EQ(runs, 1);
    // A disabled action no longer runs when its key is tapped.
    play.setEnabled(false);
    Tap(f.Keyboard, rect.center());
    EXPECT_EQ(runs, 1);
}

TEST(TmyKeyboard, PaintsEveryLayoutWithAndWithoutAKeyBitmap) {
    for (TmyKeyboardLayout layout : AllLayouts) {
        KeyboardFixture f(layout, QSize(400, 160));
        // An unusual panel colour makes it unlikely to match a drawn key face by chance.
        f.Keyboard.SetPanelColor(QColor(1, 2, 3));
        QImage image(f.Keyboard.size(), QImage::Format_ARGB32);
        f.Keyboard.render(&image);
        // With both key images cleared, the second render uses the plain key face, and only that
        // render is checked.
        f.Keyboard.SetKeyImage(QImage());
        f.Keyboard.SetKeyImageDefault(QImage());
        f.Keyboard.render(&image);
        // The plain key face leaves the corners of the first key in the panel colour.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(1, 2, 3)) << layout;
        EXPECT_NE(image.pixelColor(f.Keyboard.Keys(0).Rect.center()), QColor(1, 2, 3)) << layout;
    }
}

TEST(TmyKeyboard, KeyImagesFollowTheKeysUpAndDownState) {
    KeyboardFixture f(mkl2, QSize(200, 100));
    QPixmap up(10, 10), down(10, 10);
    up.fill(Qt::red);
    down.fill(Qt::blue);
    // Image index 0 is solid red and index 1 solid blue, so a key's centre pixel reveals which
    // image was drawn.
    f.Keyboard.SetImages({up, down});
    f.Keyboard.ClearKeys();
    f.Keyboard.SetWidthCount(2);
    f.Keyboard.SetRows(1);
    TmyKeyboardKey both;
    both.Caption = QStringLiteral("A");
    both.KeyCode = 'A';
    both.CtrlChar = '1';
    both.UpImage = 0;
    both.DownImage = 1;
    f.Keyboard.AddKey(both);
    TmyKeyboardKey upOnly = both;
    // This key has no down image, unlike the first key, which has one.
    upOnly.DownImage = -1;
    f.Keyboard.AddKey(upOnly);
    const QPoint a = f.Keyboard.Keys(0).Rect.center(), b = f.Keyboard.Keys(1).Rect.center();
    // Each call renders the whole keyboard afresh and samples a single pixel.
    auto centre = [&](QPoint at) {
        QImage image(f.Keyboard.size(), QImage::Format_RGB32);
        f.Keyboard.render(&image);
        return image.pixelColor(at);
    };
    EXPECT_EQ(centre(a), QColor(Qt::red));
    Press(f.Keyboard, a);
    EXPECT_EQ(centre(a), QColor(Qt::blue));
    Release(f.Keyboard, a);
    Press(f.Keyboard, b);  // held, typing its own code: the up image stays
    EXPECT_EQ(centre(b), QColor(Qt::red));
    Release(f.Keyboard, b);
    f.Keyboard.SetKeyboardState(mkksCtrl);  // held, typing the ctrl character: no image
    Press(f.Keyboard, b);
    // The check only shows that the red up image is gone, not what is drawn instead.
    EXPECT_NE(centre(b), QColor(Qt::red));
    Release(f.Keyboard, b);
}
