/*
 * Tests that the global preferences load from and save to their ini sections. After a load they
 * tell their own OnChange first and then each listener, with the preferences object as sender.
 */
#include "common/global_prefs.h"

#include <gtest/gtest.h>

TEST(TglobalPrefs, BroadcastsOnceAfterLoadingAndReadsItsKeys) {
    TglobalPrefs prefs;
    QStringList log;
    prefs.OnChange = [&](TObject*) { log << "OnChange"; };
    int listener = 0;
    prefs.AddListener(&listener,
                      [&](TObject* sender) { log << (sender == &prefs ? "listener" : "wrong sender"); });
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Preferences]\nSingleClickMultiSelect=1\nNoStars=1\n"
                       "[OnScreenKeyboards]\nKeySize=x\nEnabled=0\n"));
    prefs.LoadFromIni(ini);
    EXPECT_EQ(log, (QStringList{"OnChange", "listener"}));
    EXPECT_TRUE(prefs.SingleClickMultiSelect());
    // SingleClickMultiSelectDelay is absent from the text, so its default of 500 is read.
    EXPECT_EQ(prefs.SingleClickMultiSelectDelay(), 500);
    EXPECT_EQ(prefs.KeySize(), 60);  // a value that does not parse takes its default
    EXPECT_FALSE(prefs.KeyboardsEnabled());
    EXPECT_TRUE(prefs.NoStars());

    log.clear();
    prefs.SetNoStars(false);  // stored only
    prefs.SetKeySize(80);
    // One OnChange and one listener call, both from SetKeySize alone.
    EXPECT_EQ(log, (QStringList{"OnChange", "listener"}));
    // ItemHeight returns 20 until a provider is set, then whatever the provider returns.
    EXPECT_EQ(prefs.ItemHeight(), 20);
    prefs.SetItemHeightProvider([] { return 32; });
    EXPECT_EQ(prefs.ItemHeight(), 32);

    TiniFile out;
    prefs.SaveToIni(out);
    EXPECT_EQ(out.ReadString(QStringLiteral("OnScreenKeyboards"), QStringLiteral("KeySize")),
              QStringLiteral("80"));
    EXPECT_EQ(out.ReadString(QStringLiteral("Preferences"), QStringLiteral("NoStars")), QStringLiteral("0"));
}
