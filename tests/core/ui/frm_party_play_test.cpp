/*
 * Tests for the party play options window, which edits a TpartyPlayOptions object in place. The
 * first test checks which settings get a check box, that the shutdown box is usable only while
 * closing is allowed, and that changes show at once in both directions between the window and the
 * options. The second test runs the password page through a table of steps. Each step checks the
 * refusal message caught by the scoped dialogs, whether a password is held, the state of the
 * current-password field, and the button caption. It also checks that the written settings hold a
 * hash and neither typed password.
 */
#include "core/ui/frm_party_play.h"

#include "common/ini_file.h"
#include "common/password_hash.h"
#include "core/fake_dialogs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using S = TpartyPlaySetting;

TEST(TfrmPartyPlay2, OffersTheOptionsAndChangesThemAtOnce) {
    TpartyPlayOptions options;
    // The window gets the test's own options object, and the test reads that object back after
    // each click, so no apply or save step comes between a change and its effect.
    TfrmPartyPlay2 window(options);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Party Play Options"));
    // Offered later (credit mode) or never (keyboard shortcuts, always in force).
    EXPECT_EQ(window.OptionBox(S::EnableCreditMode), nullptr);
    EXPECT_EQ(window.OptionBox(S::DisableKeyboardShortcuts), nullptr);
    EXPECT_EQ(window.OptionBox(S::DisableVolumeChanging), nullptr);

    QCheckBox* close = window.OptionBox(S::DisabledApplicationClose);
    QCheckBox* shutdown = window.OptionBox(S::OnlyAllowShutdown);
    ASSERT_TRUE(close && shutdown);
    EXPECT_TRUE(close->isChecked());
    EXPECT_FALSE(shutdown->isEnabled());  // only while the application may close
    // Unchecking application close must reach the options at once and make the shutdown box
    // usable.
    close->click();
    EXPECT_FALSE(options.Get(S::DisabledApplicationClose));
    EXPECT_TRUE(shutdown->isEnabled());

    // A spin box change reaches QueueLimit immediately.
    window.QueueLimitBox()->setValue(40);
    EXPECT_EQ(options.QueueLimit(), 40);
    // A change made elsewhere (a command) shows in the window.
    options.Set(S::HideMenuButton, true);
    EXPECT_TRUE(window.OptionBox(S::HideMenuButton)->isChecked());
}

TEST(TfrmPartyPlay2, PasswordPageSetsChangesAndRemovesThePasswordAndSavesNoClearText) {
    TscopedDialogs dialogs;
    TpartyPlayOptions options;
    // Each accepted step hashes a password, and the iteration count set here is the one those
    // hashes use.
    options.SetHashIterations(1000);
    TfrmPartyPlay2 window(options);
    struct Step {
        const char *current, *fresh, *confirm;
        const char* message;  // "" when it was taken
        bool hasPassword;
        const char* button;
    };
    // Steps in order: set "Secret" with no current password needed, refuse a differently cased
    // current password, refuse new passwords that differ only in case, change to "New One", then
    // remove it by giving an empty new one.
    const Step steps[] = {
        {"", "Secret", "Secret", "", true, "Change Password"},
        {"secret", "x", "x", "The password is not correct", true, "Change Password"},  // exact case here
        {"Secret", "New One", "new one", "The new passwords do not match", true, "Change Password"},
        {"Secret", "New One", "New One", "", true, "Change Password"},
        {"New One", "", "", "", false, "Set Password"},  // empty removes it
    };
    // With no password yet there is nothing to confirm, so the current field starts disabled and
    // the button offers to set one.
    EXPECT_FALSE(window.CurrentPasswordEdit()->isEnabled());
    EXPECT_EQ(window.SetPasswordButton()->text(), QStringLiteral("Set Password"));
    for (const Step& s : steps) {
        // Cleared so each step sees only the message boxes it raised itself.
        dialogs.Dialogs.Boxes.clear();
        window.CurrentPasswordEdit()->setText(QString::fromUtf8(s.current));
        window.NewPasswordEdit()->setText(QString::fromUtf8(s.fresh));
        window.ConfirmPasswordEdit()->setText(QString::fromUtf8(s.confirm));
        window.SetPasswordButton()->click();
        // A non-empty message marks a step that must be refused with exactly one box.
        if (*s.message) {
            ASSERT_EQ(dialogs.Dialogs.Boxes.size(), 1u) << s.fresh;
            EXPECT_EQ(dialogs.Dialogs.Boxes[0].Text, QString::fromUtf8(s.message));
            EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Invalid Password"));
        } else {
            EXPECT_TRUE(dialogs.Dialogs.Boxes.empty()) << s.fresh;
            // An accepted change empties the new-password field.
            EXPECT_TRUE(window.NewPasswordEdit()->text().isEmpty());
        }
        EXPECT_EQ(options.HasPassword(), s.hasPassword) << s.fresh;
        EXPECT_EQ(window.CurrentPasswordEdit()->isEnabled(), s.hasPassword) << s.fresh;
        EXPECT_EQ(window.SetPasswordButton()->text(), QString::fromUtf8(s.button)) << s.fresh;
        // After removal there is no stored password, so there is nothing to check in the saved
        // file.
        if (!s.hasPassword) continue;
        // What the settings get is the hash, never the typed text.
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/settings.ini");
        TiniFile ini(file);
        options.Write(ini);
        ini.UpdateFile();
        const QByteArray saved = vjtest::ReadFile(file);
        // Both passwords typed in the table are searched for, so an earlier password must not
        // linger either.
        EXPECT_FALSE(saved.contains("Secret") || saved.contains("New One")) << saved.constData();
        EXPECT_TRUE(PasswordHash::IsHashed(options.StoredPassword()));
    }
}

}  // namespace
