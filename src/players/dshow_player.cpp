/*
 * Runs the in-process engine over a list of video players; the one at FCurrentIndex does the
 * playing and receives the engine's internal video events. PlayTag and PlayFile open
 * asynchronously. Each callback checks that FCurrentTag still holds the track it started with, so
 * a track replaced while prerolling reports nothing. Failures go through OpenFailed, which clears
 * the current track before OnError fires. The engine keeps its own volume and reapplies it once a
 * track has started.
 */
#include "players/dshow_player.h"

#include "library/records/audio_tag.h"

#include <QtDebug>

std::function<void(TdshowPlayer&)> TdshowPlayer::ConfigureDialog;
TdshowPlayer::TcoverArtHook TdshowPlayer::CoverArtLookup;

TdshowPlayer::TdshowPlayer() {
    FVideoPlayers.push_back(std::make_unique<TVideoPlayer>());
    FCurrentIndex = 0;
    SetVideoPlayer(FVideoPlayers.front().get());
    // The engine starts at whatever volume the new video player reports.
    FVolume = Video().GetVolume();
}

TdshowPlayer::~TdshowPlayer() {
    // Clears the base's pointer before the video players are freed, so the base destructor does
    // not reach a destroyed player.
    SetVideoPlayer(nullptr);
    FVideoPlayers.clear();
}

bool TdshowPlayer::PlayTag(const TaudioTagPtr& tag) {
    // The volume is captured before the open, so the callback can restore it on the new file.
    const std::uint8_t volume = GetVolume();
    if (!IsReady()) return false;  // nothing plays, nothing fires; the last track stays current
    if (!tag) {
        FCurrentTag.reset();
        return false;
    }
    DirectFileName.clear();
    FCurrentTag = tag->Clone();
    const TaudioTagPtr current = FCurrentTag;  // a handler may start the next track meanwhile
    // The file prerolls without holding up the UI thread; the start (or the failure) is told
    // when it is known. A track replaced meanwhile reports nothing.
    const bool opening = Video().OpenAndPlayAsync(current->Filename(), [this, current, volume](bool opened) {
        // This compares pointers. A later PlayTag clones a new track, so even a replay of the same
        // song is a different object and the old callback stays silent.
        if (FCurrentTag != current) return;
        if (!opened) {
            OpenFailed(current, current->Filename());
            return;
        }
        DoPlaybackStart(current);
        // Reapplied after the start, so the file plays at the engine's volume and listeners get
        // OnVolumeChange.
        SetVolume(volume);
    });
    if (!opening) {
        OpenFailed(current, current->Filename());
        return false;
    }
    return true;
}

bool TdshowPlayer::PlayFile(const QString& fileName) {
    Stop();
    auto tag = std::make_shared<TaudioTag>();
    tag->SetMediaType(mtURL);
    tag->SetFilename(fileName);
    // This URL-type track identifies the open for the callback and is what GetCurrentTag returns,
    // while the start and error events get an empty track.
    FCurrentTag = tag;
    DirectFileName = fileName;
    const bool opening = Video().OpenAndPlayAsync(fileName, [this, tag, fileName](bool opened) {
        if (FCurrentTag != tag) return;
        if (!opened) {
            OpenFailed(nullptr, fileName);
            return;
        }
        DoPlaybackStart(nullptr);
    });
    if (!opening) {
        OpenFailed(nullptr, fileName);
        return false;
    }
    return true;
}

void TdshowPlayer::OpenFailed(const TaudioTagPtr& tag, const QString& fileName) {
    FCurrentTag.reset();
    // Uses the video player's own last error when it has one, else a generic message.
    const QString reason = Video().LastError().isEmpty()
                               ? QStringLiteral("The specified file could not be opened.")
                               : Video().LastError();
    qWarning().noquote() << "Cannot play" << fileName << "-" << reason;
    DoError(tag, reason);
}

void TdshowPlayer::SetVolume(std::uint8_t volume) {
    // The output changes first, so a listener of the volume event reads the new value.
    FVolume = volume;
    Video().SetVolume(volume);
    TcustomMediaPlayer::SetVolume(volume);
}

void TdshowPlayer::Play() {
    // A playing engine, or one in any other state, is left alone; a stopped engine asks the
    // listener for the next track.
    switch (GetState()) {
        case psPaused:
            Video().Play();
            break;
        case psStopped:
            PlayNext();
            break;
        default:
            break;
    }
}

void TdshowPlayer::Pause() {
    // Every video player toggles, not only the current one.
    for (auto& video : FVideoPlayers) video->Pause();
}

void TdshowPlayer::PlayNext() {
    TaudioTagPtr next;
    DoGetNextTagger(next);
    PlayTag(next);
}

void TdshowPlayer::Configure() {
    if (ConfigureDialog) ConfigureDialog(*this);
}

void TdshowPlayer::LoadSettings(TiniFile& ini, const QString& section) {
    TcustomMediaPlayer::LoadSettings(ini, section);
    for (auto& video : FVideoPlayers) video->LoadSettings(ini, section);
}

void TdshowPlayer::SaveSettings(TiniFile& ini, const QString& section) {
    TcustomMediaPlayer::SaveSettings(ini, section);
    Video().SaveSettings(ini, section);
}

void TdshowPlayer::Initialise(quintptr applicationWindow) {
    TcustomMediaPlayer::Initialise(applicationWindow);
    for (auto& video : FVideoPlayers) video->Initialise();
}

void TdshowPlayer::Uninitialise() {
    TcustomMediaPlayer::Uninitialise();
    Video().Uninitialise();
}

void TdshowPlayer::LoadCoverArt(const QString& coverFolder, bool onlyCoverFolder, QImage* picture,
                                bool loadPicture, const TcoverArtMaskList* masks, QString& imageName) {
    if (!FCurrentTag) {
        imageName.clear();
        return;
    }
    if (CoverArtLookup) {
        CoverArtLookup(*FCurrentTag, coverFolder, picture, imageName, masks, onlyCoverFolder,
                       CoverArtUseFolderDefault, loadPicture);
        return;
    }
    // Masks bring their own cover folder; without any, the folder and flag given here apply.
    FCoverArt.SetMasks(masks && masks->Count() > 0 ? masks : nullptr);
    FCoverArt.SetCoverFolder(coverFolder);
    FCoverArt.SetCoverFolderOnly(onlyCoverFolder);
    imageName = FCoverArt.FindCoverFile(*FCurrentTag);
    if (loadPicture && picture) FCoverArt.LoadCoverPicture(*FCurrentTag, *picture, true, true);
    FCoverArt.SetMasks(nullptr);
}
