/*
 * Turns the settings file into typed fields, and back, through one list of key records built in
 * the constructor. Each record ties a section and key to a field of Prefs, ScreenSaver, Geometry,
 * View or Other, together with a layer, an early or late pass, read and write conditions, a
 * default and an optional clamp. Read and Write walk that list, keeping the records that match the
 * layer, the pass and a condition checked against the context given at construction. Defaults are
 * functions run at read time, so the screen size and the designed sizes in the context feed them.
 * Callers run the early and the late pass of a layer separately, while Write emits a whole layer
 * in one go.
 */
#include "core/jukebox_settings.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Declared but not defined, so only the specialisations below exist; binding a field of any other
// type fails when the program is linked.
template <class T>
T ReadValue(const TiniFile& ini, const QString& s, const QString& k, T def);
template <>
bool ReadValue(const TiniFile& ini, const QString& s, const QString& k, bool def) {
    return ini.ReadBool(s, k, def);
}
template <>
int ReadValue(const TiniFile& ini, const QString& s, const QString& k, int def) {
    return ini.ReadInteger(s, k, def);
}
template <>
qint64 ReadValue(const TiniFile& ini, const QString& s, const QString& k, qint64 def) {
    return ini.ReadInt64(s, k, def);
}
template <>
double ReadValue(const TiniFile& ini, const QString& s, const QString& k, double def) {
    return ini.ReadFloat(s, k, def);
}
template <>
QString ReadValue(const TiniFile& ini, const QString& s, const QString& k, QString def) {
    return ini.ReadString(s, k, def);
}

void WriteValue(TiniFile& ini, const QString& s, const QString& k, bool v) { ini.WriteBool(s, k, v); }
void WriteValue(TiniFile& ini, const QString& s, const QString& k, int v) { ini.WriteInteger(s, k, v); }
void WriteValue(TiniFile& ini, const QString& s, const QString& k, qint64 v) { ini.WriteInteger(s, k, v); }
void WriteValue(TiniFile& ini, const QString& s, const QString& k, double v) { ini.WriteFloat(s, k, v); }
void WriteValue(TiniFile& ini, const QString& s, const QString& k, const QString& v) {
    ini.WriteString(s, k, v);
}

// Builds the clamp used by Bind: Between(1, 30) turns 0 into 1 and 45 into 30.
std::function<int(int)> Between(int lo, int hi) {
    return [lo, hi](int v) { return std::clamp(v, lo, hi); };
}

}  // namespace

// The records capture this and pointers to members of this object, so they stay tied to the
// instance that built them.
TjukeboxSettings::TjukeboxSettings(TsettingsContext context) : FContext(std::move(context)) { BuildKeys(); }

// Each condition maps to one flag of the context; cAlways is the only one that needs no flag.
bool TjukeboxSettings::Holds(Tcondition c) const noexcept {
    switch (c) {
        case cAlways:
            return true;
        case cJukeboxList:
            return FContext.HasJukeboxList;
        case cFullScreen:
            return FContext.SupportsFullScreen;
        case cQueueControls:
            return FContext.HasQueueControls;
        case cMainMenu:
            return FContext.HasMainMenu;
        case cCoverArt:
            return FContext.HasCoverArt;
        case cWebServer:
            return FContext.WebServerExists;
    }
    return false;
}

// The write condition widens to cAlways only with WriteAlways, so such a key is written even when
// it would not be read. The default function is called on every read and its result goes through
// the same clamp as a file value, so an out-of-range default is clamped too.
template <class T>
void TjukeboxSettings::Bind(TsettingsLayer layer, const char* section, const char* key, T* field,
                            std::function<T()> def, Topts opts, std::function<T(T)> clamp) {
    const QString s = QString::fromLatin1(section);
    const QString k = QString::fromLatin1(key);
    Tkey entry{layer,         opts.Late, s, k, opts.When, opts.WriteAlways ? cAlways : opts.When,
               opts.ReadOnly, {},        {}};
    entry.Read = [s, k, field, def, clamp](const TiniFile& ini) {
        T v = ReadValue<T>(ini, s, k, def());
        *field = clamp ? clamp(v) : v;
    };
    entry.Write = [s, k, field](TiniFile& ini) { WriteValue(ini, s, k, *field); };
    FKeys.push_back(std::move(entry));
}

// Records are kept in the order bound, and Read follows that order. That matters for Geometry: the
// Left and Top defaults use Width and Height, which are bound earlier and so already hold this
// pass's values.
void TjukeboxSettings::BuildKeys() {
    using L = TsettingsLayer;
    // Keys bound with this option are read only in the late pass of their layer.
    const Topts late{true};
    const char* P = "Preferences";
    auto& p = Prefs;
    Bind(L::Base, P, "ShowTimeRemaining", &p.ShowTimeRemaining, false);
    Bind(L::Base, P, "ShowTipsAtStartup", &p.ShowTipsAtStartup, true);
    Bind(L::Base, P, "LastTipNo", &p.LastTipNo, 0);
    Bind(L::Base, P, "AutoPlay", &p.AutoPlay, false);
    Bind(L::Base, P, "RestoreAtStartup", &p.RestoreAtStartup, false);
    Bind(L::Base, P, "ConfirmExit", &p.ConfirmExit, false);
    Bind(L::Base, P, "ShutdownOnExit", &p.ShutdownOnExit, false);
    Bind(L::Base, P, "DefaultToShutdown", &p.DefaultToShutdown, true);
    Bind(L::Base, P, "CoverArtUseFolderDefault", &p.CoverArtUseFolderDefault, false);
    Bind(L::Base, P, "CoverArtOnlyCheckCoverArtFolder", &p.CoverArtOnlyCheckCoverArtFolder, false);
    Bind(L::Base, P, "KeepQueueTrackCount", &p.KeepQueueTrackCount, false);
    Bind(L::Base, P, "ScreenCleanTimeout", &p.ScreenCleanTimeout, 30);
    Bind(L::Base, P, "QueueMode", &p.QueueMode, 0);
    // Read and written only while a jukebox list exists; otherwise the field is left as it is.
    Bind(L::Base, P, "NoQueueDuplications", &p.NoQueueDuplications, false, Topts{false, cJukeboxList});
    Bind(L::Base, P, "QueueRadioStations", &p.QueueRadioStations, false);
    Bind(L::Base, P, "QueueTracksWithRadio", &p.QueueTracksWithRadio, false);
    Bind(L::Base, P, "ShowRandomUpNext", &p.ShowRandomUpNext, false);
    Bind(L::Base, P, "QueueDoubleClick", &p.QueueDoubleClick, 0);
    Bind(L::Base, P, "CheckForNewVersions", &p.CheckForNewVersions, false);
    Bind(L::Base, P, "CheckForBETAs", &p.CheckForBETAs, false);
    Bind(L::Base, P, "SearchLineCount", &p.SearchLineCount, 8);
    Bind(L::Base, P, "KeyboardLayout", &p.KeyboardLayout, 0);
    Bind(L::Base, P, "KeyboardTimeout", &p.KeyboardTimeout, 5, {}, Between(1, 30));
    Bind(L::Base, P, "ShowMessages", &p.ShowMessages, false);
    Bind(L::Base, P, "TrackMouse", &p.TrackMouse, false);
    Bind(L::Base, P, "MenuSize", &p.MenuSize, 16, {},
         std::function<int(int)>([](int v) { return std::max(v, 16); }));
    Bind(L::Base, P, "ShowHints", &p.ShowHints, true);
    Bind(L::Base, P, "SingleClickQueue", &p.SingleClickQueue, false);
    Bind(L::Base, P, "HideCursorWithMenu", &p.HideCursorWithMenu, false);
    Bind(L::Base, P, "DisableScreenSaverDuringVideoPlayback", &p.DisableScreenSaverDuringVideoPlayback, true);
    Bind(L::Base, P, "UseFontHeightForItemHeight", &p.UseFontHeightForItemHeight, false);
    Bind(L::Base, P, "CustomItemHeight", &p.CustomItemHeight, 32);
    Bind(L::Base, P, "TrackListAutoItemHeight", &p.TrackListAutoItemHeight, false);
    Bind(L::Touch, P, "UseIntegratedSearch", &p.UseIntegratedSearch, false);
    Bind(L::Main, P, "ClockStyle", &p.ClockStyle, 0);
    Bind(L::Base, P, "AlwaysOnTop", &p.AlwaysOnTop, false, late);
    Bind(L::Base, P, "ForceEnableAppCommands", &p.ForceEnableAppCommands, false, late);
    // Auto advance is taken from the file only when the web server exists, but always written.
    Bind(L::Base, P, "AutoAdvance", &p.AutoAdvance, true, Topts{true, cWebServer, false, true});

    const char* SS = "ScreenSaver";
    auto& ss = ScreenSaver;
    Bind(L::Base, SS, "Enabled", &ss.Enabled, false);
    // The time-out is at most an hour; a negative one would start the saver at once.
    Bind(L::Base, SS, "Timeout", &ss.Timeout, 5, {}, Between(0, 60));
    // The fraction is kept between 0.1 and 1.0, so 0 becomes 0.1; ScreenSaverTimeoutMinutes uses
    // it when Timeout is 0.
    Bind(L::Base, SS, "SecondsFraction", &ss.SecondsFraction, 0.1, {},
         std::function<double(double)>([](double v) { return std::clamp(v, 0.1, 1.0); }));
    Bind(L::Base, SS, "ImageSize", &ss.ImageSize, 0);
    Bind(L::Base, SS, "UseRandomImages", &ss.UseRandomImages, false);
    Bind(L::Base, SS, "RandomImagesFolder", &ss.RandomImagesFolder, QString());
    Bind(L::Base, SS, "ShowKind", &ss.ShowKind, 0);
    Bind(L::Base, SS, "SlideShowTimeout", &ss.SlideShowTimeout, 3);
    Bind(L::Base, SS, "CoversSlidesUpOne", &ss.CoversSlidesUpOne, false);
    Bind(L::Base, SS, "UseMinutes", &ss.UseMinutes, true);
    Bind(L::Base, SS, "ShowClock", &ss.ShowClock, false);
    Bind(L::Base, SS, "CoverArtClick", &ss.CoverArtClick, 0);
    Bind(L::Base, SS, "AnimateImage", &ss.AnimateImage, false);
    Bind(L::Base, SS, "AnimateSpeed", &ss.AnimateSpeed, 1);
    Bind(L::Base, SS, "AnimateDelay", &ss.AnimateDelay, 100);
    Bind(L::Base, SS, "AnimateScale", &ss.AnimateScale, 90);
    Bind(L::Base, SS, "PasswordProtected", &ss.PasswordProtected, false);
    // Written as the window left it: a salted hash (see TfrmBaseJukebox::WriteSettings).
    Bind(L::Base, SS, "Password", &ss.Password, QString());

    const char* G = "Geometry";
    auto& g = Geometry;
    Bind(L::Base, G, "Lock", &g.Lock, false);
    Bind(L::Base, G, "Width", &g.Width, 800);
    Bind(L::Base, G, "Height", &g.Height, 600);
    Bind(L::Base, G, "Left", &g.Left,
         std::function<int()>([this] { return (FContext.Screen.width() - Geometry.Width) / 2; }));
    Bind(L::Base, G, "Top", &g.Top,
         std::function<int()>([this] { return (FContext.Screen.height() - Geometry.Height) / 2; }));
    // Only read and written when the context supports full screen.
    Bind(L::Base, G, "FullScreen", &g.FullScreen, true, Topts{false, cFullScreen});
    Bind(L::Base, G, "FSOverride", &g.FSOverride, false);
    Bind(L::Base, G, "FSLeft", &g.FSLeft, 0);
    Bind(L::Base, G, "FSTop", &g.FSTop, 0);
    Bind(L::Base, G, "FSWidth", &g.FSWidth, std::function<int()>([this] { return FContext.Screen.width(); }));
    Bind(L::Base, G, "FSHeight", &g.FSHeight,
         std::function<int()>([this] { return FContext.Screen.height(); }));
    Bind(L::Base, G, "FullScreenMonitor", &g.FullScreenMonitor, 0);
    Bind(L::Touch, G, "ArtistsCoversHeight", &g.ArtistsCoversHeight, 128);
    Bind(L::Touch, G, "CoverArtWidth", &g.CoverArtWidth,
         std::function<int()>([this] { return FContext.DesignedCoverArtWidth; }));
    Bind(L::Touch, G, "QueueHeight", &g.QueueHeight,
         std::function<int()>([this] { return FContext.DesignedQueueHeight; }));
    Bind(L::Touch, G, "TrackListWidth", &g.TrackListWidth,
         std::function<int()>([this] { return FContext.DesignedTrackListWidth; }));
    Bind(L::Touch, G, "SongTitleHeight", &g.SongTitleHeight,
         std::function<int()>([this] { return FContext.DesignedSongTitleHeight; }));
    Bind(L::Touch, G, "TopVolumeWidth", &g.TopVolumeWidth,
         std::function<int()>([this] { return FContext.DesignedTopVolumeWidth; }));
    Bind(L::Touch, G, "TimerWidth", &g.TimerWidth,
         std::function<int()>([this] { return FContext.DesignedTimerWidth; }));
    Bind(L::Touch, G, "JBInfoListWidth", &g.JBInfoListWidth, 120);

    const char* V = "View";
    auto& v = View;
    Bind(L::Base, V, "JukeboxList", &v.JukeboxList, kJukeboxListDefault, {},
         std::function<qint64(qint64)>([this](qint64 bits) {
             bits &= kJukeboxListBits;
             if (!FContext.VideoSupport) bits &= ~(qint64(1) << kVideoNodeBit);
             if (!FContext.TouchScreen) bits &= ~(qint64(1) << kRadioNodeBit);
             return bits;
         }));
    Bind(L::Base, V, "Kind", &v.Kind, 0);
    Bind(L::Base, V, "TrackNumbers", &v.TrackNumbers,
         std::function<bool()>([this] { return FContext.DesignedTrackNumbers; }));
    Bind(L::Base, V, "ShowTrackDetails", &v.ShowTrackDetails,
         std::function<bool()>([this] { return FContext.DesignedShowTrackDetails; }));
    Bind(L::Base, V, "ExtendedTrackDetails", &v.ExtendedTrackDetails,
         std::function<bool()>([this] { return FContext.DesignedExtendedTrackDetails; }));
    Bind(L::Base, V, "CoverArtMatrixHorizontal", &v.CoverArtMatrixHorizontal, 3);
    Bind(L::Base, V, "CoverArtMatrixVertical", &v.CoverArtMatrixVertical, 3);
    Bind(L::Base, V, "ArtistsCoversMatrixHorizontal", &v.ArtistsCoversMatrixHorizontal, 3);
    Bind(L::Base, V, "ArtistsCoversMatrixVertical", &v.ArtistsCoversMatrixVertical, 1);
    Bind(L::Base, V, "CoverArtShowAlbumInfoText", &v.CoverArtShowAlbumInfoText, true);
    Bind(L::Base, V, "CoverArtShowPlaylists", &v.CoverArtShowPlaylists, true);
    Bind(L::Base, V, "MinTracksInAlbum", &v.MinTracksInAlbum, 0);
    Bind(L::Base, V, "CoverArtImageWidthPercentage", &v.CoverArtImageWidthPercentage, 100, {},
         Between(1, 100));
    Bind(L::Base, V, "CoverArtImageHeightPercentage", &v.CoverArtImageHeightPercentage, 100, {},
         Between(1, 100));
    Bind(L::Base, V, "ShowTrackList", &v.ShowTrackList, true);
    Bind(L::Base, V, "ShowCoverArtSearch", &v.ShowCoverArtSearch, true);
    Bind(L::Base, V, "MiniQueueMode", &v.MiniQueueMode, false, late);
    Bind(L::Touch, V, "QueueCDButton", &v.QueueCDButton,
         std::function<bool()>([this] { return FContext.DesignedQueueCDButton; }));
    Bind(L::Touch, V, "SearchButton", &v.SearchButton,
         std::function<bool()>([this] { return FContext.DesignedSearchButton; }));
    Bind(L::Touch, V, "BackButton", &v.BackButton,
         std::function<bool()>([this] { return FContext.DesignedBackButton; }));
    Bind(L::Touch, V, "AddGap", &v.AddGap, std::function<bool()>([this] { return FContext.DesignedAddGap; }));
    Bind(L::Touch, V, "ShowJBInfo", &v.ShowJBInfo, false);
    Bind(L::Touch, V, "ShowCoverArtNoAlbums", &v.ShowCoverArtNoAlbums, false);
    Bind(L::Touch, V, "ShowListHeaders", &v.ShowListHeaders, true);
    Bind(L::Touch, V, "ActionsPos", &v.ActionsPos, 0);
    Bind(L::Touch, V, "PrelistenPlayer", &v.PrelistenPlayer, false, late);
    Bind(L::Touch, V, "ShowHelpButton", &v.ShowHelpButton, true, late);
    Bind(L::Touch, V, "ShowMinimizeButton", &v.ShowMinimizeButton, true, late);
    Bind(L::Touch, V, "ShowMaximizeButton", &v.ShowMaximizeButton, true, late);
    Bind(L::Touch, V, "ShowExitButton", &v.ShowExitButton, true, late);
    Bind(L::Touch, V, "ShowMenuButton", &v.ShowMenuButton, true, late);
    Bind(L::Main, V, "QueueControlsMode", &v.QueueControlsMode, 0);
    Bind(L::Main, V, "ControlsMode", &v.ControlsMode, 0);
    Bind(L::Main, V, "ShowClock", &v.ShowClock,
         std::function<bool()>([this] { return FContext.DesignedShowClock; }));
    Bind(L::Main, V, "ShowFullPlayingTrackDetails", &v.ShowFullPlayingTrackDetails, false);

    auto& o = Other;
    Bind(L::Base, "SongTitle", "Scroll", &o.SongTitleScroll,
         std::function<bool()>([this] { return FContext.DesignedScrollSongTitle; }));
    Bind(L::Touch, "SongTitle", "Visible", &o.SongTitleVisible,
         std::function<bool()>([this] { return FContext.DesignedSongTitleVisible; }));
    // Each of these three keys is read and written only when its control exists in the window.
    Bind(L::Base, "QueueControls", "Visible", &o.QueueControlsVisible, true, Topts{false, cQueueControls});
    Bind(L::Base, "MainMenu", "PasswordProtected", &o.MainMenuPasswordProtected, false,
         Topts{false, cMainMenu});
    Bind(L::Base, "MainMenu", "Visible", &o.MainMenuVisible,
         std::function<bool()>([this] { return FContext.DesignedMainMenuVisible; }), Topts{false, cMainMenu});
    Bind(L::Base, "CoverArt", "Visible", &o.CoverArtVisible, true, Topts{false, cCoverArt});
    Bind(L::Base, "RandomPlay", "Enabled", &o.RandomPlayEnabled, true, Topts{false, cJukeboxList});
    Bind(L::Base, "Paths", "CoverArt", &o.CoverArtPath, QString());
    // Passed to the folder resolver's SetTagPluginsOverride, where it only counts when it names a
    // folder.
    Bind(L::Local, "Paths", "TagReaders", &o.TagReadersPath, QString());
    Bind(L::Base, "Stacker", "Enabled", &o.StackerEnabled, false);
    Bind(L::Touch, "Stacker", "Visible", &o.StackerVisible,
         std::function<bool()>([this] { return FContext.DesignedStackerVisible; }));
    Bind(L::Base, "SongSearch", "Mode", &o.SongSearchMode, 0);
    Bind(L::Base, "Skins", "SkinFile", &o.SkinFile, QString());

    // The button list: every value of the section in file order; written afresh from Button0.
    FKeys.push_back(Tkey{L::Base, false, QStringLiteral("ButtonList"), QString(), cAlways, cAlways, false,
                         [this](const TiniFile& ini) {
                             Other.ButtonList.clear();
                             for (const QString& line : ini.ReadSectionValues(QStringLiteral("ButtonList"))) {
                                 // Keeps the text after the first '='; a line without one gives
                                 // indexOf -1, so the whole line is taken. Empty names are
                                 // skipped.
                                 const QString name = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
                                 if (!name.isEmpty()) Other.ButtonList << name;
                             }
                         },
                         [this](TiniFile& ini) {
                             // Erasing first drops buttons that were removed, and the rest are
                             // numbered again from Button0 with no gaps.
                             ini.EraseSection(QStringLiteral("ButtonList"));
                             for (int i = 0; i < Other.ButtonList.size(); ++i)
                                 ini.WriteString(QStringLiteral("ButtonList"),
                                                 QStringLiteral("Button%1").arg(i), Other.ButtonList.at(i));
                         }});

    Bind(L::Base, "LyricsWindow", "Width", &o.LyricsWidth,
         std::function<int()>([this] { return FContext.Screen.width() * 3 / 4; }), late);
    Bind(L::Base, "LyricsWindow", "Height", &o.LyricsHeight,
         std::function<int()>([this] { return FContext.Screen.height() * 3 / 4; }), late);
    Bind(L::Base, "LyricsWindow", "Left", &o.LyricsLeft,
         std::function<int()>([this] { return FContext.Screen.width() / 8; }), late);
    Bind(L::Base, "LyricsWindow", "Top", &o.LyricsTop,
         std::function<int()>([this] { return FContext.Screen.height() / 8; }), late);
    Bind(L::Touch, "VolumeScrollbar", "Mode", &o.VolumeScrollbarMode, 0);
    Bind(L::Touch, "TrackPosScrollbar", "Mode", &o.TrackPosScrollbarMode, 0);
    Bind(L::Touch, "BackButton", "Mode", &o.BackButtonMode, 0);
    Bind(L::Local, "Settings", "AdvancedScan", &o.AdvancedScan, false);
    // Read-only: read in the late pass, never written, and left out of KeyNames.
    Bind(L::Local, "Settings", "RunScanAtStartup", &o.RunScanAtStartup, false, Topts{true, cAlways, true});
    Bind(L::Touch, "Player", "PlayerType", &o.PlayerType, QStringLiteral("DSHOW"));
    Bind(L::Touch, "Player", "WinampUseDefaultConfig", &o.WinampUseDefaultConfig, false,
         Topts{false, cAlways, true});
}

// Keys of another layer or pass, or whose read condition fails, are skipped and their fields keep
// their earlier values. The main-menu rule runs after the loop so that it beats the file's Visible
// value, and only in the early base pass.
void TjukeboxSettings::Read(const TiniFile& ini, TsettingsLayer layer, bool late) {
    for (const Tkey& k : FKeys) {
        if (k.Layer != layer || k.Late != late || !Holds(k.ReadWhen)) continue;
        k.Read(ini);
    }
    // A password-protected main menu starts hidden.
    if (layer == TsettingsLayer::Base && !late && FContext.HasMainMenu && Other.MainMenuPasswordProtected)
        Other.MainMenuVisible = false;
}

// There is no late flag here: one call writes every key of the layer, early and late. Read-only
// keys are skipped, and WriteWhen can hold where ReadWhen does not, as for AutoAdvance.
void TjukeboxSettings::Write(TiniFile& ini, TsettingsLayer layer) const {
    for (const Tkey& k : FKeys) {
        if (k.Layer != layer || k.ReadOnly || !Holds(k.WriteWhen)) continue;
        k.Write(ini);
    }
}

// Layers are compared with <=, so the order of the layer enum decides which are included. Names
// look like "Preferences/AutoPlay". The ButtonList record has no key and is left out, as are
// read-only keys; keys whose condition fails are still listed.
QStringList TjukeboxSettings::KeyNames(TsettingsLayer upTo) const {
    QStringList names;
    for (const Tkey& k : FKeys)
        if (k.Layer <= upTo && !k.ReadOnly && !k.Key.isEmpty()) names << k.Section + QLatin1Char('/') + k.Key;
    return names;
}

// Negative positions become 0 and sizes under 100 become 100: Left -50 and Width 40 give x 0 and
// width 100.
QRect TjukeboxSettings::NormalPlacement() const {
    return QRect(std::max(Geometry.Left, 0), std::max(Geometry.Top, 0), std::max(Geometry.Width, 100),
                 std::max(Geometry.Height, 100));
}

// A positive Timeout counts as minutes, capped at 60. Otherwise the fraction is used, so Timeout 0
// with SecondsFraction 0.5 gives 0.5. After a Read the fraction is at least 0.1, so the last line
// only serves values that were never read.
double TjukeboxSettings::ScreenSaverTimeoutMinutes() const {
    if (ScreenSaver.Timeout > 0) return std::min(ScreenSaver.Timeout, 60);
    if (ScreenSaver.SecondsFraction > 0) return ScreenSaver.SecondsFraction;
    return 0.1;
}
