// TfrmStackerList: the "Stacker" window. The library tree (albums, compilations and, with "View
// Genres", genres and their albums) on the left; the stacker's CDs and the tracks of the selected
// CD on the right. "&Add" (or a double tap on a tree entry) loads the selected entry as a new CD;
// "&Delete", "&Empty Stacker", "Move Up", "Move Down" edit the CDs; cartridges are loaded, added
// and saved through the stacker commands, or chosen by name in "Load Cartridge :". "Stacker
// Enabled" and "Random" switch the stacker. The status line counts albums, tracks and duration.
// Every change goes through the jukebox list, so the play order and "stacker.dat" follow at once.
// Touch-sized on a skinned panel. UI thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class TalbumTree;
class TcustomlocalJukeboxList;
class TiniFile;
class TmySkinButton;
class TstackerCommands;
class TyorvTreeView;

class TfrmStackerList : public QDialog {
    Q_OBJECT
public:
    static inline const QString LoadEntryText = QStringLiteral("[Load ...]");
    static inline const QString SettingsSection = QStringLiteral("Stacker");

    TfrmStackerList(TcustomlocalJukeboxList& list, TstackerCommands& commands, QWidget* parent = nullptr);
    ~TfrmStackerList() override;

    // "ViewGenres" and the window's size from section "Stacker"; written back the same way.
    void ReadSettings(const TiniFile& ini);
    void WriteSettings(TiniFile& ini) const;

    // "&Add": the tree's selected entry as a new last CD; false when the entry holds no tracks.
    bool AddSelected();
    // "&Delete": the selected CD; false when none is selected.
    bool DeleteSelected();
    void EmptyStacker();
    bool MoveUp();
    bool MoveDown();
    // "Load Cartridge :" chose its entry index: a cartridge whose file exists replaces the CDs;
    // the first entry opens the file chooser. The box goes back to its first entry.
    void CartridgeChosen(int index);
    void SetViewGenres(bool on);
    bool ViewGenres() const noexcept { return FViewGenres; }
    // Party play hides the buttons that open, add and save cartridge files.
    void SetPartyPlay(bool on);

    // The CD list's selected row (-1: none).
    int SelectedCD() const;
    void SelectCD(int row);
    // The CDs, the selected CD's tracks, the switches and the status line from the stacker.
    void Refresh();
    QString StatusText() const;

    TalbumTree* Tree() const noexcept { return FTree; }
    TyorvTreeView* CDList() const noexcept { return FCDs; }
    TyorvTreeView* TrackList() const noexcept { return FTracks; }
    QCheckBox* EnabledBox() const noexcept { return FEnabled; }
    QCheckBox* RandomBox() const noexcept { return FRandom; }
    QCheckBox* ViewGenresBox() const noexcept { return FGenres; }
    QComboBox* CartridgeBox() const noexcept { return FCartridges; }
    QLabel* StatusLabel() const noexcept { return FStatus; }

private:
    TmySkinButton* Button(QWidget* parent, const QString& caption, const QString& name);
    void RebuildTree();
    void RefreshCartridges();
    void ShowTracksOfSelectedCD();
    void Run(const QString& what, const std::function<void()>& fn);

    TcustomlocalJukeboxList& FList;
    TstackerCommands& FCommands;
    TalbumTree* FTree;
    TyorvTreeView* FCDs;
    TyorvTreeView* FTracks;
    QCheckBox* FEnabled;
    QCheckBox* FRandom;
    QCheckBox* FGenres;
    QComboBox* FCartridges;
    QLabel* FStatus;
    std::array<TmySkinButton*, 3> FCartridgeButtons{};
    bool FViewGenres = false;
    bool FRefreshing = false;
};
