// The machine's and the user's settings that live outside the settings folder (the root folder
// and the external player's location). Stored in "registry.ini": the user's copy under the XDG
// config folder is read first, the machine's copy when the user's has no value. Read-only here.
#pragma once

#include <QString>

class Tregistry {
public:
    // The key every value of the jukebox lives under.
    static QString JukeboxKey();

    Tregistry(QString userFile, QString machineFile);
    // The files of this user and machine: "<XDG config>/Velmora Jukebox/registry.ini".
    static Tregistry System();

    const QString& UserFile() const noexcept { return FUserFile; }
    const QString& MachineFile() const noexcept { return FMachineFile; }

    // The value of valueName under key ("\" or "/" separated, as "Software\Velmora Jukebox"):
    // the user's when it is not empty there, else the machine's. A missing, unreadable or
    // malformed file reads as empty.
    QString ReadString(const QString& key, const QString& valueName) const;

private:
    static QString ReadFrom(const QString& file, const QString& key, const QString& valueName);

    QString FUserFile;
    QString FMachineFile;
};
