// The video output a media player draws through: one picture area, its full-screen mode and the
// sound device its files play to. TVideoPlayer is the implementation; media players own or
// borrow one. UI thread only.
#pragma once

#include "common/media_play_state.h"
#include "common/tobject.h"
#include "players/media_player_events.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class TiniFile;

class TcustomVideoPlayer : public TObject {
public:
    TcustomVideoPlayer() = default;
    ~TcustomVideoPlayer() override = default;
    TcustomVideoPlayer(const TcustomVideoPlayer&) = delete;
    TcustomVideoPlayer& operator=(const TcustomVideoPlayer&) = delete;

    // Stores the device's friendly name; implementations also route their sound to it.
    virtual void SetVideoSoundCard(const QString& name) { FVideoSoundCard = name; }
    const QString& VideoSoundCard() const noexcept { return FVideoSoundCard; }

    virtual int GetFullScreenMonitor() const = 0;
    virtual void SetFullScreenMonitor(int index) = 0;
    virtual bool GetAutoHide() const = 0;
    virtual bool GetAutoFullScreen() const = 0;
    virtual void SetAutoHide(bool value) = 0;
    virtual void SetAutoFullScreen(bool value) = 0;
    virtual bool GetVisible() const = 0;
    virtual void SetVisible(bool value) = 0;
    // The control the picture is shown in (a widget); implementations move the picture there.
    virtual void SetParent(QObject* parent) { FParent = parent; }
    QObject* Parent() const { return FParent.data(); }
    virtual bool IsReady() const = 0;
    virtual QString GetFileName() const = 0;
    // Not owned.
    virtual void SetEvents(TvideoPlayerEvents* events) { FEvents = events; }
    TvideoPlayerEvents* Events() const noexcept { return FEvents; }
    virtual std::uint32_t GetPosition() const = 0;  // milliseconds
    virtual void SetPosition(std::uint32_t ms) = 0;
    virtual std::uint32_t GetDuration() const = 0;  // milliseconds
    virtual double GetRate() const = 0;
    virtual void SetRate(double rate) = 0;
    virtual TmediaPlayState GetState() const = 0;
    virtual bool Open(const QString& fileName) = 0;
    virtual std::uint8_t GetVolume() const = 0;
    virtual void SetVolume(std::uint8_t volume) = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual bool GetFullScreen() const = 0;
    virtual bool Play() = 0;
    virtual bool Pause() = 0;  // toggles between paused and playing
    virtual bool Stop() = 0;
    virtual void Initialise() = 0;
    virtual void Uninitialise() = 0;
    // Opens and plays, keeping the volume across the reopening.
    virtual bool OpenAndPlay(const QString& fileName) = 0;
    virtual void ShowFilters() {}

    // Reads AutoFullScreen, DoubleClickFullScreen, FullScreenMonitor and VideoSoundCard (in that
    // order, through the setters); SaveSettings writes the same four keys.
    virtual void LoadSettings(TiniFile& ini, const QString& section);
    virtual void SaveSettings(TiniFile& ini, const QString& section);

    bool DoubleClickFullScreen = true;

protected:
    TvideoPlayerEvents* FEvents = nullptr;
    QPointer<QObject> FParent;
    QString FVideoSoundCard;
};
