// The stacker window's commands without the window: loading, adding and saving cartridges
// (stacker files with the extension ".ctg" in the cartridges folder), stepping through the CDs,
// random mode and the enabled switch. They act through the jukebox list, so the jukebox's play
// list, events and "stacker.dat" follow as after any other change of the stacker. File choosers
// and messages go through the dialog service. UI thread only; the window (or a remote command)
// owns one per jukebox list.
#pragma once

#include "platform/dialog_service.h"

#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <functional>

class TaudioTagStacker;
class TcustomlocalJukeboxList;

class TstackerCommands {
public:
    // cartridgesFolder: TjukeboxFolders::CartridgesFolder() of the running system.
    TstackerCommands(TcustomlocalJukeboxList& list, QString cartridgesFolder);

    // Whether the player is playing, and how to make it play the next track at once; a CD
    // stepped to while playing starts right away. Either may be left empty.
    std::function<bool()> IsPlaying;
    std::function<void()> PlayNext;

    const QString& CartridgesFolder() const noexcept { return FCartridgesFolder; }
    // The chooser every cartridge command opens: filter "Stacker Cartridges (*.ctg)", default
    // extension "ctg", in the cartridges folder.
    TfileChooser CartridgeChooser(const QString& caption) const;
    // The names (without extension) of the cartridges in the cartridges folder, sorted.
    QStringList CartridgeNames() const;

    // The chosen cartridge replaces the stacker's CDs / is appended to them; false when nothing
    // was chosen or the file could not be read whole (the user is told).
    bool LoadCartridge();
    bool AddCartridge();
    // Writes the CDs to the chosen file (".ctg" added when the name has no such extension).
    bool SaveCartridge();
    // "Select a Cartridge..." among CartridgeNames(); the chosen one replaces the CDs.
    bool SelectCartridge();

    // A cartridge that is missing or cannot be read at all changes nothing; a damaged one loads
    // the CDs before the damage. The user is told of each.
    bool LoadCartridgeFile(const QString& fileName, bool append);
    bool SaveCartridgeFile(const QString& fileName);

    // Only while the stacker is enabled and sequential; false otherwise.
    bool NextCD();
    bool PreviousCD();
    void ToggleRandom();
    void ToggleEnabled();

private:
    QFileInfoList CartridgeFiles() const;
    bool Step(int delta);
    void Tell(const QString& text, TdialogIcon icon) const;

    TaudioTagStacker& Stacker() const;

    TcustomlocalJukeboxList& FList;
    QString FCartridgesFolder;
};
