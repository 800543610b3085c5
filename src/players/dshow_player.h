// The in-process engine: plays tracks and files through its video players' GStreamer graphs.
// Owns its video players (one is made with the engine) and its own copy of the current track.
// The volume is the engine's: every file it opens is played at it, whatever happened to the
// file before. UI thread only.
#pragma once

#include "library/scan/cover_art.h"
#include "players/custom_media_player.h"
#include "players/video_player.h"

#include <functional>
#include <memory>
#include <vector>

class TdshowPlayer : public TcustomMediaPlayer {
public:
    // Shows the engine's settings window; installed by the players' ui target.
    static std::function<void(TdshowPlayer& player)> ConfigureDialog;
    // Replaces the library's cover-art lookup when set (a core with rules of its own).
    using TcoverArtHook = std::function<void(
        const TaudioTag& tag, const QString& coverFolder, QImage* picture, QString& imageName,
        const TcoverArtMaskList* masks, bool onlyCoverFolder, bool useFolderDefault, bool loadPicture)>;
    static TcoverArtHook CoverArtLookup;

    TdshowPlayer();
    ~TdshowPlayer() override;

    // The handlers get a track of their own: one that starts the next track replaces the
    // current one under them.
    void VideoPlaybackFinished() override {
        const TaudioTagPtr finished = FCurrentTag;
        DoPlaybackFinished(finished);
    }
    void VideoStateChange(TmediaPlayState state) override { DoStateChange(state); }
    void VideoTimeChange(std::uint32_t msPos, std::uint32_t msLength) override {
        DoTimeChange(msPos, msLength);
    }

    bool IsReady() const override { return Video().IsReady(); }
    TmediaPlayState GetState() const override { return Video().GetState(); }
    std::uint32_t GetSupportLevel() const override { return 2; }
    TaudioTagPtr GetCurrentTag() const override { return FCurrentTag; }
    bool PlayTag(const TaudioTagPtr& tag) override;
    std::uint32_t GetPosition() const override { return Video().GetPosition(); }
    void SetPosition(std::uint32_t ms) override { Video().SetPosition(ms); }
    std::uint8_t GetVolume() const override { return FVolume; }
    void SetVolume(std::uint8_t volume) override;
    void Play() override;
    void Stop() override { Video().Stop(); }
    void Pause() override;
    void PlayNext() override;
    bool PlayFile(const QString& fileName) override;
    void Configure() override;
    void LoadSettings(TiniFile& ini, const QString& section) override;
    void SaveSettings(TiniFile& ini, const QString& section) override;
    void Initialise(quintptr applicationWindow) override;
    void Uninitialise() override;
    void JukeboxChanged() override {}
    void LoadCoverArt(const QString& coverFolder, bool onlyCoverFolder, QImage* picture, bool loadPicture,
                      const TcoverArtMaskList* masks, QString& imageName) override;

    int VideoPlayerCount() const noexcept { return static_cast<int>(FVideoPlayers.size()); }
    TVideoPlayer& VideoPlayerAt(int index) { return *FVideoPlayers.at(static_cast<size_t>(index)); }
    TVideoPlayer& Video() { return *FVideoPlayers.at(static_cast<size_t>(FCurrentIndex)); }
    const TVideoPlayer& Video() const { return *FVideoPlayers.at(static_cast<size_t>(FCurrentIndex)); }

private:
    // The file of tag did not open: nothing plays, nothing is current, OnError says why.
    void OpenFailed(const TaudioTagPtr& tag, const QString& fileName);

    std::vector<std::unique_ptr<TVideoPlayer>> FVideoPlayers;
    int FCurrentIndex = 0;
    TaudioTagPtr FCurrentTag;
    std::uint8_t FVolume = 255;
    TcoverArtLookup FCoverArt;  // keeps its folder listings between tracks
};
