// The fixed steps of the main window's creation and of DoInitialise, in order, with the text a
// failure of each is reported under. The window layers do the work of a step (see
// TfrmBaseJukebox::RunCreationStep and RunInitialiseStep); the order and the reports live here.
#pragma once

#include <QString>

#include <vector>

enum class TcreationStep {
    RegisterAutomationServers,
    CreateAutomationBridge,
    CreateCurrentTrack,
    MakeFolders,
    SetIniExistedAtStartup,
    CreateScreenSaverDisabler,
    CreateCoversAlbumList,
    CreateAppLaunchOpen,
    CreateAppLaunchClose,
    CreateAppLaunchTrackChange,
    CreateController,
    CreateButtonList,
    SetWindowSize,
    SetFirstRun,
    BeginPrefsUpdate,
    CreateJukebox,
    SetViewerJukeboxList,
    SetEnablesDisables,
    ConnectJukeboxEvents,
    SetLoaderJukeboxList,
    SetPlaylistTitle,
    ConfigureJukeboxFolders,
    CreatePlayer,
    ConfigureVideoPlayer,
    ConfigurePlayer,
    ConfigureTaggerSupportLevel,
    ConfigureHelp,
    ConfigureGlobalPrefs,
    UpdateFontMasks,
    CreateLyricsWindow,
    ShowUpdateActions,
};

enum class TstepGuard {
    Reported,  // a failure is shown with the step's text and creation goes on
    Ignored,   // a failure is dropped
    Escapes,   // a failure ends the window's creation (and the process)
};

struct TcreationStepInfo {
    TcreationStep Step;
    TstepGuard Guard;
    QString Text;                 // the report's first line, for Reported steps
    bool OnlyWithoutJukeboxList;  // skipped when a jukebox list exists before the step group
};

const std::vector<TcreationStepInfo>& CreationSteps();
// What a failed creation step shows: its text, a colon, two line breaks, the reason.
QString CreationStepMessage(const QString& text, const QString& reason);

enum class TinitialiseStep {
    WriteShowTips,
    PlayerEventsPlaybackStart,
    ConfigurePlaylistEditor,
    ConfigureStackerEditor,
    PartyPlaySetJukebox,
    IniPreConfigure,
    PlayerInit,
    LoaderLoad,
    UpdateJukeboxRules,
    DoStackerUpdate,
    DoStateChange,
    GetNextTag,
    ConfigureScreenSaver,
    PlayerPlay,
    GlobalPrefsChange,
    AppLaunchOpen,
};

struct TinitialiseStepInfo {
    TinitialiseStep Step;
    QString Text;  // empty: the step runs under DoInitialise's own guard
};

const std::vector<TinitialiseStepInfo>& InitialiseSteps();
// What a failed DoInitialise step shows: "An error occured in: ", the step, two line breaks,
// the reason.
QString InitialiseStepMessage(const QString& text, const QString& reason);
