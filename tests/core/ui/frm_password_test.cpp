/*
 * Tests for the modal password and text entry window. WhileShown queues steps that run inside the
 * window's modal loop. The steps type through the on-screen keyboard, call Confirm, or advance the
 * idle count, and the outer call then checks what CheckPassword or AskText returned. A fixture
 * supplies an accept callback that checks against a stored hash without regard to case and records
 * each entry it gets. The global keyboard preferences are set before each test and reset
 * afterwards.
 */
#include "core/ui/frm_password.h"

#include "common/global_prefs.h"
#include "common/password_hash.h"
#include "core/fake_dialogs.h"
#include "core/password_check.h"
#include "skin/keyboard.h"
#include "skin/my_skin_button.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// Runs the steps one after another inside the window's modal loop.
void WhileShown(TfrmPassword2& window, std::vector<std::function<void()>> steps) {
    // A zero-delay timer fires only once the event loop runs, which is after the blocking
    // CheckPassword or AskText call has shown the window. Each step first checks visibility, so
    // steps queued after the window has closed are skipped.
    QTimer::singleShot(0, &window, [&window, steps = std::move(steps)] {
        for (const auto& step : steps) {
            if (!window.isVisible()) return;
            step();
        }
    });
}

// Types text by tapping the on-screen keyboard's keys, with Shift for capitals.
void Tap(TmyKeyboard& keyboard, quint16 code) {
    const TmyKeyboardKey* key = keyboard.FindKey(code);
    ASSERT_TRUE(key) << code;
    // An empty key rectangle would mean the keyboard has not been laid out, and a click at its
    // centre would hit nothing.
    ASSERT_FALSE(key->Rect.isEmpty()) << code;
    QTest::mouseClick(&keyboard, Qt::LeftButton, {}, key->Rect.center());
}
void TypeOn(TmyKeyboard& keyboard, const QString& text) {
    for (const QChar c : text) {
        // Shift is tapped before every capital, and the lower-case code follows. In "DoOR kEY" the
        // o between D and O comes out lower case, and the callback records the exact text, so
        // Shift affects only the next key.
        if (c.isUpper()) Tap(keyboard, mkc::Shift);
        Tap(keyboard, c == QLatin1Char(' ') ? mkc::Space : c.toLower().unicode());
    }
}

struct PasswordWindowTest : ::testing::Test {
    TscopedDialogs Dialogs;
    TpasswordCheck Check;
    // The stored value is a hash, so entries reach it only through TpasswordCheck.
    QString Stored = PasswordHash::Hash(QStringLiteral("Door Key"), 1000);
    std::vector<QString> Tried;

    void SetUp() override {
        // Key size 40 drives the sizes checked in the sizing test.
        TglobalPrefs::Instance().SetKeyboardsEnabled(true);
        TglobalPrefs::Instance().SetKeySize(40);
    }
    void TearDown() override {
        // The preferences are a process-wide instance, so other tests see whatever is left here.
        TglobalPrefs::Instance().SetKeyboardsEnabled(true);
        TglobalPrefs::Instance().SetKeySize(60);
    }
    // What the main window passes: the case-blind check, its message through the dialog service.
    std::function<bool(const QString&)> Accept() {
        return [this](const QString& entry) {
            Tried.push_back(entry);
            // The check ignores case, so "DoOR kEY" matches the hash of "Door Key".
            const TpasswordAnswer a = Check.Check(Stored, entry, Qt::CaseInsensitive,
                                                  QStringLiteral("the screen"), QStringLiteral("party play"));
            if (a.Accepted()) return true;
            // The refusal goes through DialogService, where the fixture's TscopedDialogs records
            // it instead of showing a box.
            DialogService().MessageBox(a.Message(), QStringLiteral("Invalid Password"), TdialogIcon::Error,
                                       TdialogButtons::Ok);
            return false;
        };
    }
};

TEST_F(PasswordWindowTest, TypedOnItsKeyboardInAnotherCaseAfterAWrongTry) {
    TfrmPassword2 window;
    WhileShown(window, {
                           [&] { TypeOn(*window.Keyboard(), QStringLiteral("door")); },
                           [&] { EXPECT_EQ(window.Entry()->echoMode(), QLineEdit::Password); },
                           [&] { window.Confirm(); },
                           // A wrong entry leaves the window open with the entry emptied.
                           [&] { EXPECT_TRUE(window.Entry()->text().isEmpty()); },
                           [&] { TypeOn(*window.Keyboard(), QStringLiteral("DoOR kEY")); },
                           [&] { QTest::keyClick(window.Entry(), Qt::Key_Return); },
                       });
    // CheckPassword returns true only after the callback has accepted an entry. The first, wrong
    // try kept the window open.
    EXPECT_TRUE(
        window.CheckPassword(QStringLiteral("Enter the password to Disable Party Play Mode..."), Accept()));
    EXPECT_EQ(Tried, (std::vector<QString>{QStringLiteral("door"), QStringLiteral("DoOR kEY")}));
    ASSERT_EQ(Dialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Boxes[0].Text, QStringLiteral("The password is incorrect."));
    EXPECT_EQ(window.Prompt()->text(), QStringLiteral("Enter the password to Disable Party Play Mode..."));
    // After acceptance the entry is cleared, so the password does not stay in the window.
    EXPECT_TRUE(window.Entry()->text().isEmpty());  // nothing typed stays in the window
}

TEST_F(PasswordWindowTest, CancelAndFifteenIdleSecondsRefuse) {
    TfrmPassword2 window;
    // Cancel closes the window, and CheckPassword then returns false without calling the callback.
    WhileShown(window, {[&] { window.CancelButton()->OnClick(nullptr); }});
    EXPECT_FALSE(window.CheckPassword(QStringLiteral("p"), Accept()));

    // Typing restarts the idle count; 16 quiet seconds after it the window gives up.
    int ticksBeforeClose = 0;
    WhileShown(window, {[&] {
                   for (int i = 0; i < 10; ++i) window.IdleTick();
                   window.KeyboardKey('x');
                   // Any key, even after ten idle ticks, sets the idle count back to zero.
                   EXPECT_EQ(window.IdleMs(), 0);
                   // The cap of 100 ticks stops the loop if the window never closes.
                   while (window.isVisible() && ticksBeforeClose < 100) {
                       window.IdleTick();
                       ++ticksBeforeClose;
                   }
               }});
    EXPECT_FALSE(window.CheckPassword(QStringLiteral("p"), Accept()));
    // The window closes on the sixteenth tick after the last key.
    EXPECT_EQ(ticksBeforeClose, 16);
    // Neither the cancel nor the timeout ever passed an entry to the callback.
    EXPECT_TRUE(Tried.empty());
}

TEST_F(PasswordWindowTest, KeyboardCodesEmptyDeleteAndType) {
    TfrmPassword2 window;
    QString text = QStringLiteral("Party");
    WhileShown(window, {[&] {
                   EXPECT_EQ(window.Entry()->text(), QStringLiteral("Party"));  // text entry keeps its preset
                   // Code 8 deletes one character before the cursor: "Party" becomes "Par" after
                   // two presses.
                   window.KeyboardKey(8);
                   window.KeyboardKey(8);
                   EXPECT_EQ(window.Entry()->text(), QStringLiteral("Par"));
                   window.KeyboardKey('k');
                   EXPECT_EQ(window.Entry()->cursorPosition(), 4);
                   // Code 0 empties the whole entry.
                   window.KeyboardKey(0);
                   EXPECT_TRUE(window.Entry()->text().isEmpty());
                   // Confirming a blank entry raises "Blank Entry" and keeps the window open. The
                   // following "Ab" is then accepted.
                   window.Confirm();  // blank: refused with its message
                   window.KeyboardKey('A');
                   window.KeyboardKey('b');
                   window.Confirm();
               }});
    ASSERT_TRUE(window.AskText(&text, QStringLiteral("Playlist name")));
    EXPECT_EQ(text, QStringLiteral("Ab"));
    // Plain text entry shows its characters, while CheckPassword switches the field to password
    // echo.
    EXPECT_EQ(window.Entry()->echoMode(), QLineEdit::Normal);
    ASSERT_EQ(Dialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Boxes[0].Text, QStringLiteral("You must enter something!"));
    EXPECT_EQ(Dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Blank Entry"));
}

TEST_F(PasswordWindowTest, SizesFollowTheKeySizeAndTheKeyboardSwitch) {
    TfrmPassword2 window;
    window.Prepare();
    const int keyboardWidth = window.Keyboard()->width();
    // The window is the docked keyboard's width plus 4.
    EXPECT_EQ(window.width(), keyboardWidth + 4);
    EXPECT_TRUE(window.KeyboardDocked());
    const int withKeyboard = window.height();
    EXPECT_EQ(window.OKButton()->width(), 75);  // 1.5 x max(40, 50)
    EXPECT_EQ(window.OKButton()->height(), 40);

    TglobalPrefs::Instance().SetKeyboardsEnabled(false);
    window.Prepare();
    EXPECT_FALSE(window.KeyboardDocked());
    EXPECT_EQ(window.width(), keyboardWidth + 4);
    // With keyboards switched off the width stays the same and the height shrinks by exactly the
    // keyboard's height.
    EXPECT_EQ(withKeyboard - window.height(), window.Keyboard()->height());
}

}  // namespace
