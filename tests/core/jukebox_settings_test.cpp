/*
 * Tests TjukeboxSettings, which reads and writes the jukebox window's settings through four
 * ini-file layers, with an early and a late read pass, while a TsettingsContext decides which keys
 * apply. The helpers read every layer in the early pass, then every layer in the late pass, and
 * write every layer once. The cases cover defaults when there is no file, clamping on read, the
 * idle-timeout sum, keys skipped when the window lacks a feature, keys that wait for the late
 * pass, button-list numbering and on-screen placement.
 */
#include "core/jukebox_settings.h"

#include <gtest/gtest.h>

namespace {

// Every layer the tests pass to Read and Write, in the order used for both.
constexpr TsettingsLayer kLayers[] = {TsettingsLayer::Base, TsettingsLayer::Local, TsettingsLayer::Touch,
                                      TsettingsLayer::Main};

// A 1280x1024 touch window with every feature on except the web server, so nearly every key is
// read and written.
TsettingsContext TouchWindow() {
    TsettingsContext c;
    c.Screen = QSize(1280, 1024);
    c.HasJukeboxList = true;
    c.VideoSupport = true;
    c.TouchScreen = true;
    c.SupportsFullScreen = true;
    c.HasQueueControls = c.HasMainMenu = c.HasCoverArt = true;
    return c;
}

// Reads all layers with late=false before any layer with late=true, so a key that only the late
// pass reads is read once, after the rest.
void ReadAll(TjukeboxSettings& s, const TiniFile& ini) {
    for (bool late : {false, true})
        for (auto layer : kLayers) s.Read(ini, layer, late);
}

// Writes each layer into the same ini in turn.
void WriteAll(const TjukeboxSettings& s, TiniFile& ini) {
    for (auto layer : kLayers) s.Write(ini, layer);
}

// With an empty ini, every value comes from its default and from the context. Writing then has to
// produce every key that KeyNames lists for the Main layer.
TEST(TjukeboxSettings, NoFileGivesDefaultsAndTheExitWritesEveryKey) {
    TjukeboxSettings s(TouchWindow());
    ReadAll(s, TiniFile());
    // An 800x600 window centred on 1280x1024: Left is (1280-800)/2 = 240 and Top is (1024-600)/2 =
    // 212. The full-screen width is the whole screen width.
    EXPECT_EQ(s.Geometry.Left, (1280 - 800) / 2);
    EXPECT_EQ(s.Geometry.Top, (1024 - 600) / 2);
    EXPECT_EQ(s.Geometry.FSWidth, 1280);
    EXPECT_EQ(s.Other.LyricsWidth, 960);
    EXPECT_EQ(s.Other.LyricsTop, 128);
    EXPECT_EQ(s.View.JukeboxList, 3327);
    EXPECT_TRUE(s.Prefs.DefaultToShutdown);
    EXPECT_EQ(s.Prefs.KeyboardTimeout, 5);

    TiniFile out;
    WriteAll(s, out);
    // KeyNames returns "Section/Key" strings. The list below samples several sections to show that
    // Main covers every one of them.
    const QStringList keys = s.KeyNames(TsettingsLayer::Main);
    for (const char* k :
         {"Preferences/ConfirmExit", "Preferences/AutoAdvance", "ScreenSaver/AnimateScale",
          "Geometry/FSHeight", "Geometry/JBInfoListWidth", "View/JukeboxList", "View/ShowMenuButton",
          "View/ShowFullPlayingTrackDetails", "SongTitle/Visible", "Paths/TagReaders",
          "Settings/AdvancedScan", "LyricsWindow/Top", "BackButton/Mode", "Player/PlayerType"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(k))) << k;
    // Splits each name at its first slash into a section and a key, and checks that the written
    // file holds it.
    for (const QString& k : keys) {
        const qsizetype slash = k.indexOf(QLatin1Char('/'));
        EXPECT_TRUE(out.ValueExists(k.left(slash), k.mid(slash + 1))) << k.toStdString();
    }
    // Values that are set elsewhere and only read here are never written.
    EXPECT_FALSE(out.ValueExists(QStringLiteral("Player"), QStringLiteral("WinampUseDefaultConfig")));
    EXPECT_FALSE(out.ValueExists(QStringLiteral("Settings"), QStringLiteral("RunScanAtStartup")));
}

// Each stored value is read, clamped or defaulted, then written back. The written text shows the
// value the settings keep: Timeout 0 to 60, SecondsFraction 0.1 to 1, KeyboardTimeout 1 to 30,
// MenuSize at least 16, the cover-art percentages 1 to 100.
TEST(TjukeboxSettings, ClampsAsReadAndWrittenBack) {
    const struct {
        const char* section;
        const char* key;
        const char* stored;
        const char* written;
    } cases[] = {
        {"ScreenSaver", "Timeout", "90", "60"},
        {"ScreenSaver", "Timeout", "-5", "0"},
        {"ScreenSaver", "SecondsFraction", "5", "1"},
        {"ScreenSaver", "SecondsFraction", "0", "0.1"},
        {"Preferences", "KeyboardTimeout", "0", "1"},
        {"Preferences", "KeyboardTimeout", "99", "30"},
        {"Preferences", "MenuSize", "8", "16"},
        {"Preferences", "MenuSize", "24", "24"},
        {"View", "CoverArtImageWidthPercentage", "0", "1"},
        {"View", "CoverArtImageHeightPercentage", "250", "100"},
        {"View", "JukeboxList", "4294967295", "262143"},    // bits 0 to 17 only
        {"Preferences", "CustomItemHeight", "tall", "32"},  // unparsable: the default
    };
    // Each case gets a fresh ini and fresh settings, so only its one key differs from the
    // defaults.
    for (const auto& c : cases) {
        TiniFile in;
        in.WriteString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                       QString::fromLatin1(c.stored));
        TjukeboxSettings s(TouchWindow());
        ReadAll(s, in);
        TiniFile out;
        WriteAll(s, out);
        EXPECT_EQ(out.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.written))
            << c.section << "/" << c.key << "=" << c.stored;
    }
}

// A non-zero Timeout counts whole minutes and ignores the fraction, after the clamp to 60. A zero
// Timeout uses SecondsFraction, clamped to 0.1 to 1, as the minutes: 0 gives 0.1 and 3 gives 1.0.
TEST(TjukeboxSettings, IdleTimeoutMinutes) {
    const struct {
        const char* timeout;
        const char* fraction;
        double want;
    } cases[] = {{"5", "0.5", 5}, {"90", "0.5", 60}, {"0", "0.5", 0.5}, {"0", "0", 0.1}, {"0", "3", 1.0}};
    for (const auto& c : cases) {
        TiniFile in;
        in.WriteString(QStringLiteral("ScreenSaver"), QStringLiteral("Timeout"),
                       QString::fromLatin1(c.timeout));
        in.WriteString(QStringLiteral("ScreenSaver"), QStringLiteral("SecondsFraction"),
                       QString::fromLatin1(c.fraction));
        // Default context and only the early Base pass: the ScreenSaver keys are read in that pass
        // alone.
        TjukeboxSettings s;
        s.Read(in, TsettingsLayer::Base, false);
        EXPECT_DOUBLE_EQ(s.ScreenSaverTimeoutMinutes(), c.want) << c.timeout << " " << c.fraction;
    }
}

// The same ini is read once by a bare context and once by a full one. Keys for missing features
// keep their defaults, and some of them are left out of the written file as well.
TEST(TjukeboxSettings, WhatTheWindowLacksIsNeitherReadNorWritten) {
    TiniFile in;
    in.WriteInteger(QStringLiteral("View"), QStringLiteral("JukeboxList"), 0x3FFFF);
    in.WriteBool(QStringLiteral("Preferences"), QStringLiteral("NoQueueDuplications"), true);
    in.WriteBool(QStringLiteral("Geometry"), QStringLiteral("FullScreen"), false);
    in.WriteBool(QStringLiteral("Preferences"), QStringLiteral("AutoAdvance"), false);
    in.WriteBool(QStringLiteral("MainMenu"), QStringLiteral("PasswordProtected"), true);

    TjukeboxSettings plain;  // no jukebox list, no video, not touch, no full screen, no web server
    ReadAll(plain, in);
    // Bits 7 and 12 of the list are dropped when the context lacks their features. The other bits
    // of 0x3FFFF survive.
    EXPECT_EQ(plain.View.JukeboxList, 0x3FFFF & ~(1 << 7) & ~(1 << 12));
    EXPECT_FALSE(plain.Prefs.NoQueueDuplications);
    EXPECT_TRUE(plain.Prefs.AutoAdvance);  // read only when the web server exists
    TiniFile out;
    WriteAll(plain, out);
    // Keys for missing features are not written at all, not even as defaults.
    EXPECT_FALSE(out.ValueExists(QStringLiteral("Preferences"), QStringLiteral("NoQueueDuplications")));
    EXPECT_FALSE(out.ValueExists(QStringLiteral("Geometry"), QStringLiteral("FullScreen")));
    EXPECT_FALSE(out.ValueExists(QStringLiteral("RandomPlay"), QStringLiteral("Enabled")));
    EXPECT_FALSE(out.ValueExists(QStringLiteral("MainMenu"), QStringLiteral("Visible")));
    // AutoAdvance is still written although it was not read, so its default reaches the file.
    EXPECT_TRUE(out.ValueExists(QStringLiteral("Preferences"), QStringLiteral("AutoAdvance")));

    // The touch window with the web server added: every key in the ini is now honoured.
    TsettingsContext full = TouchWindow();
    full.WebServerExists = true;
    TjukeboxSettings touch(full);
    ReadAll(touch, in);
    EXPECT_EQ(touch.View.JukeboxList, 0x3FFFF);
    EXPECT_TRUE(touch.Prefs.NoQueueDuplications);
    EXPECT_FALSE(touch.Geometry.FullScreen);
    EXPECT_FALSE(touch.Prefs.AutoAdvance);
    // A password-protected main menu starts hidden.
    EXPECT_FALSE(touch.Other.MainMenuVisible);
}

// AlwaysOnTop and ShowExitButton keep their defaults through the early pass and take the file's
// values only in the late pass.
TEST(TjukeboxSettings, SecondPassKeysWaitForTheLateRead) {
    TiniFile in;
    in.WriteBool(QStringLiteral("Preferences"), QStringLiteral("AlwaysOnTop"), true);
    in.WriteBool(QStringLiteral("View"), QStringLiteral("ShowExitButton"), false);
    in.WriteInteger(QStringLiteral("LyricsWindow"), QStringLiteral("Width"), 333);
    TjukeboxSettings s(TouchWindow());
    for (auto layer : kLayers) s.Read(in, layer, false);
    EXPECT_FALSE(s.Prefs.AlwaysOnTop);
    EXPECT_TRUE(s.View.ShowExitButton);
    for (auto layer : kLayers) s.Read(in, layer, true);
    EXPECT_TRUE(s.Prefs.AlwaysOnTop);
    EXPECT_FALSE(s.View.ShowExitButton);
    // The lyrics width is checked only after both passes, so this shows that it is read by then,
    // not in which pass.
    EXPECT_EQ(s.Other.LyricsWidth, 333);
}

// The button list is read as the section's values in file order. Key names do not count, so Stray
// is taken too. The empty Button1 value is skipped.
TEST(TjukeboxSettings, ButtonListIsReadInFileOrderAndRewrittenFromZero) {
    TiniFile in;
    in.LoadFromText(QStringLiteral("[ButtonList]\nButton5=Play\nButton0=Stop\nStray=Next\nButton1=\n"));
    TjukeboxSettings s;
    s.Read(in, TsettingsLayer::Base, false);
    EXPECT_EQ(s.Other.ButtonList,
              (QStringList{QStringLiteral("Play"), QStringLiteral("Stop"), QStringLiteral("Next")}));
    s.Other.ButtonList.removeAt(1);  // an action that no longer exists is dropped by the window
    // Writing into the same ini replaces the whole section. Button5 and Stray disappear, and the
    // list is renumbered from Button0.
    s.Write(in, TsettingsLayer::Base);
    EXPECT_EQ(in.ReadSectionValues(QStringLiteral("ButtonList")),
              (QStringList{QStringLiteral("Button0=Play"), QStringLiteral("Button1=Next")}));
}

// NormalPlacement moves a negative Left or Top to 0 and raises a width below 100 to 100. The
// height of 700 is kept.
TEST(TjukeboxSettings, PlacementKeepsTheWindowReachable) {
    TjukeboxSettings s;
    s.Geometry.Left = -40;
    s.Geometry.Top = -1;
    s.Geometry.Width = 20;
    s.Geometry.Height = 700;
    EXPECT_EQ(s.NormalPlacement(), QRect(0, 0, 100, 700));
    TiniFile out;
    s.Write(out, TsettingsLayer::Base);
    // Write stores the raw fields, not the adjusted placement.
    EXPECT_EQ(out.ReadInteger(QStringLiteral("Geometry"), QStringLiteral("Left"), 0),
              -40);  // stored unchanged
    EXPECT_EQ(out.ReadInteger(QStringLiteral("Geometry"), QStringLiteral("Width"), 0), 20);
}

}  // namespace
