/*
 * Turns the stacker window's commands into calls on the jukebox list, adding the file choosers and
 * messages around them. Load, Add, Select and Save first pick a file through the dialog service,
 * then all end in LoadCartridgeFile or SaveCartridgeFile. Those two turn the list's outcome into a
 * bool and, on failure, a message box titled "Stacker". Step moves between CDs and, through the
 * optional IsPlaying and PlayNext callbacks, restarts playback.
 */
#include "jukebox/stacker_commands.h"

#include "common/errors.h"
#include "jukebox/audio_tag_stacker.h"
#include "jukebox/jukebox_list.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Held without the dot, because it serves as the chooser's default extension and is also joined
// into "*.ctg" patterns and appended file names.
const QString kCartridgeExt = QStringLiteral("ctg");

}  // namespace

TstackerCommands::TstackerCommands(TcustomlocalJukeboxList& list, QString cartridgesFolder)
    : FList(list), FCartridgesFolder(std::move(cartridgesFolder)) {}

// Looked up through the list's jukebox on each call rather than kept in a field.
TaudioTagStacker& TstackerCommands::Stacker() const { return FList.Jukebox().Stacker(); }

TfileChooser TstackerCommands::CartridgeChooser(const QString& caption) const {
    return TfileChooser{caption, QStringLiteral("Stacker Cartridges (*.ctg)"), kCartridgeExt,
                        FCartridgesFolder};
}

QFileInfoList TstackerCommands::CartridgeFiles() const {
    // Without QDir::CaseSensitive the pattern ignores letter case, as extensions do here.
    return QDir(FCartridgesFolder)
        .entryInfoList({QStringLiteral("*.") + kCartridgeExt}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QStringList TstackerCommands::CartridgeNames() const {
    QStringList names;
    for (const QFileInfo& file : CartridgeFiles()) names << file.completeBaseName();
    return names;
}

void TstackerCommands::Tell(const QString& text, TdialogIcon icon) const {
    DialogService().MessageBox(text, QStringLiteral("Stacker"), icon, TdialogButtons::Ok);
}

// LoadCartridge fills damage only for Damaged and Unreadable; for Missing the message is built
// here from the file name instead.
bool TstackerCommands::LoadCartridgeFile(const QString& fileName, bool append) {
    QString damage;
    switch (FList.LoadCartridge(fileName, append, &damage)) {
        case TstackerLoad::Loaded:
            return true;
        case TstackerLoad::Missing:
            Tell(QStringLiteral("Cartridge not found:\n\n%1").arg(fileName), TdialogIcon::Warning);
            return false;
        case TstackerLoad::Damaged:
        case TstackerLoad::Unreadable:
            Tell(damage, TdialogIcon::Warning);
            return false;
    }
    // Reached only when LoadCartridge returns a value none of the cases above name.
    return false;
}

// Failure has two routes: SaveCartridge returning false, or throwing EvjError. Both show an error
// box, the first naming the file and the second giving the exception's message. Exceptions of any
// other type are not caught here.
bool TstackerCommands::SaveCartridgeFile(const QString& fileName) {
    try {
        if (FList.SaveCartridge(fileName)) return true;
        Tell(QStringLiteral("The cartridge could not be written:\n\n%1").arg(fileName), TdialogIcon::Error);
    } catch (const EvjError& e) {
        Tell(QStringLiteral("The cartridge could not be written:\n\n%1").arg(e.Message()),
             TdialogIcon::Error);
    }
    return false;
}

bool TstackerCommands::LoadCartridge() {
    QString file;
    if (!DialogService().OpenFileName(CartridgeChooser(QStringLiteral("Load Cartridge")), &file))
        return false;
    return LoadCartridgeFile(file, false);
}

bool TstackerCommands::AddCartridge() {
    QString file;
    if (!DialogService().OpenFileName(CartridgeChooser(QStringLiteral("Add Cartridge")), &file)) return false;
    return LoadCartridgeFile(file, true);
}

bool TstackerCommands::SaveCartridge() {
    // The folder is created before the chooser opens, so the chooser can start inside it on the
    // first save. The result of mkpath is ignored.
    QDir().mkpath(FCartridgesFolder);
    QString file;
    if (!DialogService().SaveFileName(CartridgeChooser(QStringLiteral("Save Cartridge")), &file))
        return false;
    // "Friday" becomes "Friday.ctg", "Friday.CTG" is kept as it is, and "Friday.txt" becomes
    // "Friday.txt.ctg".
    if (QFileInfo(file).suffix().compare(kCartridgeExt, Qt::CaseInsensitive) != 0)
        file += QLatin1Char('.') + kCartridgeExt;
    return SaveCartridgeFile(file);
}

bool TstackerCommands::SelectCartridge() {
    // The names come from this one listing, so a name's index in names is also its index in files.
    const QFileInfoList files = CartridgeFiles();
    QStringList names;
    for (const QFileInfo& file : files) names << file.completeBaseName();
    if (names.isEmpty()) {
        Tell(QStringLiteral("There are no cartridges in %1").arg(QDir::toNativeSeparators(FCartridgesFolder)),
             TdialogIcon::Information);
        return false;
    }
    QString name;
    if (!DialogService().SelectString(QStringLiteral("Select a Cartridge..."), names, -1, &name))
        return false;
    // The file as it is spelt on disk: "Friday.CTG" is listed as "Friday".
    const qsizetype at = names.indexOf(name);
    // Without a match in the list, the path is built in the cartridges folder with a lower-case
    // ".ctg".
    const QString file = at >= 0 ? files[at].filePath()
                                 : QDir(FCartridgesFolder).filePath(name + QLatin1Char('.') + kCartridgeExt);
    return LoadCartridgeFile(file, false);
}

// When the stacker is disabled or random, this returns false and the list is left untouched.
// Otherwise it returns true once the step is made, whether or not playback restarts.
bool TstackerCommands::Step(int delta) {
    if (!Stacker().Active() || Stacker().Random()) return false;
    if (delta > 0)
        FList.NextCD();
    else
        FList.PreviousCD();
    // Playback restarts only when both callbacks are set and the player reports it is playing.
    if (IsPlaying && PlayNext && IsPlaying()) PlayNext();
    return true;
}

bool TstackerCommands::NextCD() { return Step(1); }

bool TstackerCommands::PreviousCD() { return Step(-1); }

// Reads the current state from the stacker but writes the new state through the list.
void TstackerCommands::ToggleRandom() { FList.SetStackerRandom(!Stacker().Random()); }

void TstackerCommands::ToggleEnabled() { FList.SetStackerActive(!Stacker().Active()); }
