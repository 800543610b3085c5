// A jukebox list over a data folder made at test time, with a stub player, a fake disc provider
// and a recording dialog service.
#pragma once

#include "core/fake_dialogs.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_loader.h"
#include "library/files/audio_tag_list_files.h"
#include "platform/optical_drives.h"
#include "players/custom_media_player.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A player that plays nothing. Its three pointers, when set, count jukebox-change notices and next
// requests and collect the file names given to PlayFile; a null pointer makes that call do
// nothing.
class TstubPlayer : public TcustomMediaPlayer {
public:
    int* JukeboxChanges = nullptr;
    int* NextRequests = nullptr;
    QStringList* PlayedFiles = nullptr;
    bool IsReady() const override { return true; }
    TmediaPlayState GetState() const override { return TmediaPlayState{}; }
    TaudioTagPtr GetCurrentTag() const override { return nullptr; }
    bool PlayTag(const TaudioTagPtr&) override { return false; }
    std::uint32_t GetPosition() const override { return 0; }
    void SetPosition(std::uint32_t) override {}
    std::uint8_t GetVolume() const override { return 0; }
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void PlayNext() override {
        if (NextRequests) ++*NextRequests;
    }
    bool PlayFile(const QString& fileName) override {
        if (PlayedFiles) *PlayedFiles << fileName;
        return false;
    }
    void Configure() override {}
    void JukeboxChanged() override {
        if (JukeboxChanges) ++*JukeboxChanges;
    }
    void LoadCoverArt(const QString&, bool, QImage*, bool, const TcoverArtMaskList*,
                      QString& imageName) override {
        imageName.clear();
    }
};

// Reports whatever the test puts into Discs as the mounted discs.
struct TfakeDiscs : IopticalDiscs {
    QList<TmountedDisc> Discs;
    QList<TmountedDisc> MountedDiscs() const override { return Discs; }
};

// Genre, date, duration and media type are fixed. The album defaults to "<artist> album", so
// tracks by the same artist share an album.
inline TaudioTagPtr MakeTrack(const QString& file, const QString& artist, const QString& title,
                              const QString& album = QString()) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetTitle(title);
    tag->SetAlbum(album.isEmpty() ? artist + QStringLiteral(" album") : album);
    tag->SetGenreString(QStringLiteral("Rock"));
    tag->SetDate(QStringLiteral("1999"));
    tag->SetDuration(180);
    tag->SetMediaType(1);
    return tag;
}

// Each test gets its own temporary folder, removed when the fixture is destroyed; the list's data
// folder is its "Data/" subfolder.
class JukeboxFixture : public ::testing::Test {
public:
    QTemporaryDir Dir;
    TscopedDialogs Dialogs;
    TfakeDiscs Discs;
    int JukeboxChanges = 0;
    int NextRequests = 0;
    QStringList PlayedFiles;  // what the player was asked to play by address
    std::unique_ptr<TlocalJukeboxList> List;

    QString Data() const { return Dir.path() + QStringLiteral("/Data/"); }
    QString Path(const QString& name) const { return Data() + name; }

    // "/music/tNN.mp3" by artist "Artist NN % artists".
    void WriteLibrary(int tracks, int artists = 5, const QString& file = QString()) {
        QDir().mkpath(Data());
        TaudioTagList library;
        // Names are padded to three digits and artists cycle with i % artists: with 5 artists, i =
        // 7 gives "/music/t007.mp3" by "Artist 2".
        for (int i = 0; i < tracks; ++i)
            library.Add(MakeTrack(QStringLiteral("/music/t%1.mp3").arg(i, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Artist %1").arg(i % artists),
                                  QStringLiteral("Title %1").arg(i)));
        // A failed ASSERT in a helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(library.SaveToFile(file.isEmpty() ? Path(QStringLiteral("jukebox.dat")) : file));
    }

    void WriteTrackList(const QString& name, const QStringList& files, bool active = true) {
        TaudioTagList list;
        list.SetActive(active);
        // Every track has artist "A" and its own file name as title.
        for (const QString& f : files) list.Add(MakeTrack(f, QStringLiteral("A"), f));
        ASSERT_TRUE(list.SaveToFile(Path(name)));
    }

    void WritePlaylists(const QStringList& titles) {
        TaudioTagListList lists;
        for (const QString& t : titles) {
            auto l = std::make_shared<TaudioTagList>();
            l->SetTitle(t);
            // Both files and their artists match tracks that WriteLibrary writes when it has at
            // least three tracks.
            l->Add(MakeTrack(QStringLiteral("/music/t001.mp3"), QStringLiteral("Artist 1"),
                             QStringLiteral("Title 1")));
            l->Add(MakeTrack(QStringLiteral("/music/t002.mp3"), QStringLiteral("Artist 2"),
                             QStringLiteral("Title 2")));
            lists.AddList(l);
        }
        ASSERT_TRUE(AudioTagListFiles::SaveLists(Path(QStringLiteral("playlists.dat")), lists));
    }

    // A list as the main window configures it, then loaded.
    void Load(const std::function<void(TlocalJukeboxList&)>& beforeLoad = nullptr, bool parallel = true) {
        // A new list is built on every call, so a test can call Load again to see what a later
        // start reads from the same folder.
        List = std::make_unique<TlocalJukeboxList>();
        List->SetDataFolder(Data());
        List->SetOpticalDiscs(&Discs);
        auto player = std::make_unique<TstubPlayer>();
        player->JukeboxChanges = &JukeboxChanges;
        player->NextRequests = &NextRequests;
        player->PlayedFiles = &PlayedFiles;
        // The jukebox takes ownership of the player. The counters point at fixture fields, so they
        // stay valid for as long as the fixture does.
        List->Jukebox().SetPlayer(std::move(player));
        List->Jukebox().SaveHistory = false;
        // The hook runs after the defaults above and before the loader, so whatever it sets
        // (folder, events, settings, auto-save flags) is in force during the load.
        if (beforeLoad) beforeLoad(*List);
        TlocalJukeboxLoader loader;
        loader.JukeboxList = List.get();
        // Chooses between a concurrent and a serial load; AParallelLoadEqualsASerialOne checks
        // that both give the same result.
        loader.Parallel = parallel;
        loader.LoadAll();
    }

    TlocalJukebox& Jukebox() { return List->Jukebox(); }

    TaudioTagPtr Track(const QString& file) {
        TaudioTagPtr tag;
        // tag stays null unless FindTrack fills it, so a file that is not in the list gives
        // nullptr.
        List->FindTrack(file, tag);
        return tag;
    }
};
