/*
 * Holds the two ordered step tables the main window runs through at creation and in DoInitialise,
 * and the two formats of their failure messages. Each table is a function-local static built once
 * on the first call and then returned by reference, so every caller walks the same vector. A
 * creation entry pairs a step with its guard, its report text and whether a jukebox list that
 * already exists skips it. An initialise entry pairs a step with its report text only.
 */
#include "core/startup_steps.h"

const std::vector<TcreationStepInfo>& CreationSteps() {
    using S = TcreationStep;
    using G = TstepGuard;
    // Built once under the language's thread-safe static initialisation. Only the Reported entries
    // carry text: RegisterAutomationServers and CreateLyricsWindow are Ignored, and
    // CreateAutomationBridge, CreateCurrentTrack and ShowUpdateActions are Escapes. The six steps
    // from CreateJukebox through SetPlaylistTitle are the only ones marked true.
    static const std::vector<TcreationStepInfo> steps = {
        {S::RegisterAutomationServers, G::Ignored, {}, false},
        {S::CreateAutomationBridge, G::Escapes, {}, false},
        {S::CreateCurrentTrack, G::Escapes, {}, false},
        {S::MakeFolders, G::Reported, QStringLiteral("Error in MakeFolders"), false},
        {S::SetIniExistedAtStartup, G::Reported, QStringLiteral("Error Setting FiniExistedAtStartup"), false},
        {S::CreateScreenSaverDisabler, G::Reported, QStringLiteral("Error Creating FscreenSaverDisabler"),
         false},
        {S::CreateCoversAlbumList, G::Reported, QStringLiteral("Error Creating FcoversAlbumList"), false},
        {S::CreateAppLaunchOpen, G::Reported, QStringLiteral("Error Creating FappLaunchOpen"), false},
        {S::CreateAppLaunchClose, G::Reported, QStringLiteral("Error Creating FappLaunchClose"), false},
        {S::CreateAppLaunchTrackChange, G::Reported, QStringLiteral("Error Creating FappLaunchTrackChange"),
         false},
        {S::CreateController, G::Reported, QStringLiteral("Error Creating Fcontroller"), false},
        {S::CreateButtonList, G::Reported, QStringLiteral("Error Creating FbuttonList"), false},
        {S::SetWindowSize, G::Reported, QStringLiteral("Error Setting Window Size"), false},
        {S::SetFirstRun, G::Reported, QStringLiteral("Error Setting FfirstRun"), false},
        {S::BeginPrefsUpdate, G::Reported, QStringLiteral("Error in GlobalPrefs.BeginUpdate"), false},
        {S::CreateJukebox, G::Reported, QStringLiteral("Error in CreateJukebox"), true},
        {S::SetViewerJukeboxList, G::Reported, QStringLiteral("Error setting Viewer.JukeboxList"), true},
        {S::SetEnablesDisables, G::Reported, QStringLiteral("Error in SetEnablesDisables"), true},
        {S::ConnectJukeboxEvents, G::Reported, QStringLiteral("Error setting Jukebox.Events"), true},
        {S::SetLoaderJukeboxList, G::Reported, QStringLiteral("Error setting Loader.JukeboxList"), true},
        {S::SetPlaylistTitle, G::Reported, QStringLiteral("Error setting Jukebox.Jukebox.Playlist.Title"),
         true},
        {S::ConfigureJukeboxFolders, G::Reported,
         QStringLiteral("Error configuring Jukebox Mappings and DataFolder"), false},
        {S::CreatePlayer, G::Reported, QStringLiteral("Error in CreatePlayer"), false},
        {S::ConfigureVideoPlayer, G::Reported, QStringLiteral("Error Configuring Video Player"), false},
        {S::ConfigurePlayer, G::Reported, QStringLiteral("Error Configuring Player"), false},
        {S::ConfigureTaggerSupportLevel, G::Reported,
         QStringLiteral("Error Configuring TaggerLoader.SupportLevel"), false},
        {S::ConfigureHelp, G::Reported, QStringLiteral("Error Configuring Help"), false},
        {S::ConfigureGlobalPrefs, G::Reported, QStringLiteral("Error Configuring GlobalPrefs"), false},
        {S::UpdateFontMasks, G::Reported, QStringLiteral("Error in UpdateFontMasks"), false},
        {S::CreateLyricsWindow, G::Ignored, {}, false},
        {S::ShowUpdateActions, G::Escapes, {}, false},
    };
    // The reference stays valid for the program's life, so callers may keep it.
    return steps;
}

QString CreationStepMessage(const QString& text, const QString& reason) {
    // Example: the text "Error in MakeFolders" and a reason R give "Error in MakeFolders:\n\nR".
    // An empty text still yields ":\n\n" followed by the reason.
    return text + QStringLiteral(":\n\n") + reason;
}

const std::vector<TinitialiseStepInfo>& InitialiseSteps() {
    using S = TinitialiseStep;
    // Only WriteShowTips has no text; every other entry carries the step's name behind the
    // "DoInitialise - " prefix.
    static const std::vector<TinitialiseStepInfo> steps = {
        {S::WriteShowTips, {}},
        {S::PlayerEventsPlaybackStart, QStringLiteral("DoInitialise - PlayerEventsPlaybackStart")},
        {S::ConfigurePlaylistEditor, QStringLiteral("DoInitialise - ConfigurePlaylistEditor")},
        {S::ConfigureStackerEditor, QStringLiteral("DoInitialise - ConfigureStackerEditor")},
        {S::PartyPlaySetJukebox, QStringLiteral("DoInitialise - PartyPlaySetJukebox")},
        {S::IniPreConfigure, QStringLiteral("DoInitialise - IniPreConfigure")},
        {S::PlayerInit, QStringLiteral("DoInitialise - PlayerInit")},
        {S::LoaderLoad, QStringLiteral("DoInitialise - Loader.Load")},
        {S::UpdateJukeboxRules, QStringLiteral("DoInitialise - UpdateJukeboxRules")},
        {S::DoStackerUpdate, QStringLiteral("DoInitialise - DoStackerUpdate")},
        {S::DoStateChange, QStringLiteral("DoInitialise - DoStateChange")},
        {S::GetNextTag, QStringLiteral("DoInitialise - GetNextTag")},
        {S::ConfigureScreenSaver, QStringLiteral("DoInitialise - ConfigureScreenSaver")},
        {S::PlayerPlay, QStringLiteral("DoInitialise - PlayerPlay")},
        {S::GlobalPrefsChange, QStringLiteral("DoInitialise - GlobalPrefsChange")},
        {S::AppLaunchOpen, QStringLiteral("DoInitialise - AppLaunchOpen")},
    };
    // Vector order is the order the steps are listed for DoInitialise.
    return steps;
}

QString InitialiseStepMessage(const QString& text, const QString& reason) {
    // Example: "DoInitialise - PlayerInit" and a reason R give "An error occured in: DoInitialise
    // - PlayerInit\n\nR". The prefix text is used exactly as it stands.
    return QStringLiteral("An error occured in: ") + text + QStringLiteral("\n\n") + reason;
}
