// The main window's own keys of settings.ini: its preferences, the screen saver, the geometry,
// the view and the few keys of other sections the window layers own. Each layer reads its keys
// in the first pass (ReadSettings) or the second (ReadLateSettings) and writes them back; values
// are clamped as they are read, so what the window applies and what it saves agree. The main
// window owns one; tests use it without a window. UI thread only.
#pragma once

#include "common/ini_file.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Which window layer a key belongs to (base first, most derived last).
enum class TsettingsLayer { Base, Local, Touch, Main };

// What the window is and has; some keys are read or written only when the window has the thing
// they describe. The designed values are the defaults of keys that follow the window's design.
struct TsettingsContext {
    QSize Screen{1024, 768};
    bool HasJukeboxList = false;
    bool VideoSupport = false;
    bool TouchScreen = false;
    bool SupportsFullScreen = false;
    bool HasQueueControls = false;
    bool HasMainMenu = false;
    bool HasCoverArt = false;
    bool WebServerExists = false;

    bool DesignedScrollSongTitle = true;
    bool DesignedSongTitleVisible = true;
    bool DesignedMainMenuVisible = true;
    bool DesignedStackerVisible = false;
    bool DesignedTrackNumbers = false;
    bool DesignedShowTrackDetails = true;
    bool DesignedExtendedTrackDetails = false;
    bool DesignedQueueCDButton = true;
    bool DesignedSearchButton = true;
    bool DesignedBackButton = true;
    bool DesignedAddGap = false;
    bool DesignedShowClock = true;
    int DesignedCoverArtWidth = 240;
    int DesignedQueueHeight = 200;
    int DesignedTrackListWidth = 320;
    int DesignedSongTitleHeight = 48;
    int DesignedTopVolumeWidth = 160;
    int DesignedTimerWidth = 120;
};

class TjukeboxSettings {
public:
    // Node kinds of the jukebox list are bits 0 to 17 of View/JukeboxList.
    static constexpr qint64 kJukeboxListBits = (1 << 18) - 1;
    static constexpr qint64 kJukeboxListDefault = 3327;
    static constexpr int kVideoNodeBit = 7;
    static constexpr int kRadioNodeBit = 12;

    explicit TjukeboxSettings(TsettingsContext context = {});
    TjukeboxSettings(const TjukeboxSettings&) = delete;
    TjukeboxSettings& operator=(const TjukeboxSettings&) = delete;

    const TsettingsContext& Context() const noexcept { return FContext; }
    void SetContext(const TsettingsContext& context) { FContext = context; }

    // Reads the keys of one layer of one pass; a missing or unparsable key takes its default.
    void Read(const TiniFile& ini, TsettingsLayer layer, bool late);
    // Writes every key of one layer (both passes) except the read-only ones.
    void Write(TiniFile& ini, TsettingsLayer layer) const;
    // Every key of the layers up to and including layer, as "Section/Key", in write order.
    QStringList KeyNames(TsettingsLayer upTo) const;

    // Where the window goes: a negative position is taken as 0 and a size below 100 as 100, for
    // placement only (the stored values are saved back unchanged).
    QRect NormalPlacement() const;
    // The screen-saver time-out in minutes as the idle timer uses it.
    double ScreenSaverTimeoutMinutes() const;

    struct {
        bool ShowTimeRemaining = false;
        bool ShowTipsAtStartup = true;
        int LastTipNo = 0;
        bool AutoPlay = false;
        bool RestoreAtStartup = false;
        bool ConfirmExit = false;
        bool ShutdownOnExit = false;
        bool DefaultToShutdown = true;
        bool CoverArtUseFolderDefault = false;
        bool CoverArtOnlyCheckCoverArtFolder = false;
        bool KeepQueueTrackCount = false;
        int ScreenCleanTimeout = 30;
        int QueueMode = 0;
        bool NoQueueDuplications = false;
        bool QueueRadioStations = false;
        bool QueueTracksWithRadio = false;
        bool ShowRandomUpNext = false;
        int QueueDoubleClick = 0;
        bool CheckForNewVersions = false;
        bool CheckForBETAs = false;
        int SearchLineCount = 8;
        int KeyboardLayout = 0;
        int KeyboardTimeout = 5;
        bool ShowMessages = false;
        bool TrackMouse = false;
        int MenuSize = 16;
        bool ShowHints = true;
        bool SingleClickQueue = false;
        bool HideCursorWithMenu = false;
        bool DisableScreenSaverDuringVideoPlayback = true;
        bool UseFontHeightForItemHeight = false;
        int CustomItemHeight = 32;
        bool TrackListAutoItemHeight = false;
        bool UseIntegratedSearch = false;
        int ClockStyle = 0;
        bool AlwaysOnTop = false;
        bool ForceEnableAppCommands = false;
        bool AutoAdvance = true;
    } Prefs;

    struct {
        bool Enabled = false;
        int Timeout = 5;
        double SecondsFraction = 0.1;
        int ImageSize = 0;
        bool UseRandomImages = false;
        QString RandomImagesFolder;
        int ShowKind = 0;
        int SlideShowTimeout = 3;
        bool CoversSlidesUpOne = false;
        bool UseMinutes = true;
        bool ShowClock = false;
        int CoverArtClick = 0;
        bool AnimateImage = false;
        int AnimateSpeed = 1;
        int AnimateDelay = 100;
        int AnimateScale = 90;
        bool PasswordProtected = false;
        QString Password;  // a salted hash; an old clear value is hashed when the settings are saved
    } ScreenSaver;

    struct {
        bool Lock = false;
        int Width = 800, Height = 600, Left = 0, Top = 0;
        bool FullScreen = true;
        bool FSOverride = false;
        int FSLeft = 0, FSTop = 0, FSWidth = 0, FSHeight = 0;
        int FullScreenMonitor = 0;
        int ArtistsCoversHeight = 128;
        int CoverArtWidth = 0, QueueHeight = 0, TrackListWidth = 0, SongTitleHeight = 0, TopVolumeWidth = 0,
            TimerWidth = 0;
        int JBInfoListWidth = 120;
    } Geometry;

    struct {
        qint64 JukeboxList = kJukeboxListDefault;
        int Kind = 0;
        bool TrackNumbers = false, ShowTrackDetails = true, ExtendedTrackDetails = false;
        int CoverArtMatrixHorizontal = 3, CoverArtMatrixVertical = 3;
        int ArtistsCoversMatrixHorizontal = 3, ArtistsCoversMatrixVertical = 1;
        bool CoverArtShowAlbumInfoText = true;
        bool CoverArtShowPlaylists = true;
        int MinTracksInAlbum = 0;
        int CoverArtImageWidthPercentage = 100, CoverArtImageHeightPercentage = 100;
        bool ShowTrackList = true;
        bool ShowCoverArtSearch = true;
        bool MiniQueueMode = false;
        bool QueueCDButton = true, SearchButton = true, BackButton = true, AddGap = false;
        bool ShowJBInfo = false, ShowCoverArtNoAlbums = false;
        bool ShowListHeaders = true;
        int ActionsPos = 0;
        bool PrelistenPlayer = false;
        bool ShowHelpButton = true, ShowMinimizeButton = true, ShowMaximizeButton = true,
             ShowExitButton = true, ShowMenuButton = true;
        int QueueControlsMode = 0, ControlsMode = 0;
        bool ShowClock = true;
        bool ShowFullPlayingTrackDetails = false;
    } View;

    struct {
        bool SongTitleScroll = true;
        bool SongTitleVisible = true;
        bool QueueControlsVisible = true;
        bool MainMenuPasswordProtected = false;
        bool MainMenuVisible = true;
        bool CoverArtVisible = true;
        bool RandomPlayEnabled = true;
        QString CoverArtPath;
        QString TagReadersPath;
        bool StackerEnabled = false;
        bool StackerVisible = false;
        int SongSearchMode = 0;
        QString SkinFile;
        QStringList ButtonList;  // action names of the action button pad, in order
        int LyricsWidth = 0, LyricsHeight = 0, LyricsLeft = 0, LyricsTop = 0;
        int VolumeScrollbarMode = 0, TrackPosScrollbarMode = 0, BackButtonMode = 0;
        bool AdvancedScan = false;
        bool RunScanAtStartup = false;  // read only; the local layer resets it after the scan
        QString PlayerType = QStringLiteral("DSHOW");
        bool WinampUseDefaultConfig = false;  // read only
    } Other;

private:
    enum Tcondition { cAlways, cJukeboxList, cFullScreen, cQueueControls, cMainMenu, cCoverArt, cWebServer };
    struct Tkey {
        TsettingsLayer Layer;
        bool Late;
        QString Section;
        QString Key;
        Tcondition ReadWhen;
        Tcondition WriteWhen;
        bool ReadOnly;
        std::function<void(const TiniFile&)> Read;
        std::function<void(TiniFile&)> Write;
    };
    struct Topts {
        bool Late = false;
        Tcondition When = cAlways;  // read and written only while it holds
        bool ReadOnly = false;
        bool WriteAlways = false;  // written even when When does not hold
    };

    template <class T>
    void Bind(TsettingsLayer layer, const char* section, const char* key, T* field, std::function<T()> def,
              Topts opts = {}, std::function<T(T)> clamp = {});
    template <class T>
    void Bind(TsettingsLayer layer, const char* section, const char* key, T* field, T def, Topts opts = {},
              std::function<T(T)> clamp = {}) {
        Bind<T>(layer, section, key, field, std::function<T()>([def] { return def; }), opts,
                std::move(clamp));
    }
    bool Holds(Tcondition c) const noexcept;
    void BuildKeys();

    TsettingsContext FContext;
    std::vector<Tkey> FKeys;
};
