// File lists collected by masks under a root folder: the slide-show pictures ("ssimages.dat" in
// the data folder) and other lists of files a window steps through. UI thread only.
#pragma once

#include "common/my_string_list.h"

#include <QString>
#include <QStringList>

class TiniFile;

class TfilenameList : public TmyStringList {
public:
    static constexpr auto kSlideShowImagesFile = "ssimages.dat";

    TfilenameList();

    // Adds every file under root matching one of the masks (letter case ignored), subfolders too
    // when recursive; a folder reached twice through links is collected once. Unless append the
    // list is emptied first. Shuffled when RandomSort is on; saved when AutoSave is on and the
    // list has a file.
    void Collect(const QString& root, bool recursive, bool append, const QStringList& masks);
    void Collect() { Collect(FRootDir, FRecursive, false, FMasks.ToStringList()); }

    // One full file name per line, UTF-8. Load returns false when the file cannot be read; Save
    // throws EvjError when it cannot be written and leaves the old file.
    bool LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // The entry at the cursor, advancing it. Past the end the list is shuffled (whatever
    // RandomSort says) and starts again at the top; an empty list gives an empty name.
    QString NextFile();
    int Cursor() const noexcept { return FCursor; }
    void SetCursor(int value) noexcept { FCursor = value; }

    // Keys "RootDir", "RandomSort", "Recursive" and "MaskList" (comma-separated, quoted as needed).
    void ReadSettings(const TiniFile& ini, const QString& section);
    void WriteSettings(TiniFile& ini, const QString& section) const;

    const QString& RootDir() const noexcept { return FRootDir; }
    void SetRootDir(const QString& value) { FRootDir = value; }
    bool Recursive() const noexcept { return FRecursive; }
    void SetRecursive(bool value) noexcept { FRecursive = value; }
    bool RandomSort() const noexcept { return FRandomSort; }
    void SetRandomSort(bool value) noexcept { FRandomSort = value; }
    bool AutoSave() const noexcept { return FAutoSave; }
    void SetAutoSave(bool value) noexcept { FAutoSave = value; }
    // Sorted, without duplicates.
    TmyStringList& Masks() noexcept { return FMasks; }
    const TmyStringList& Masks() const noexcept { return FMasks; }
    const QString& FileName() const noexcept { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }

    // "a,\"b c\",d" and back, as the settings keep lists.
    static QString CommaText(const QStringList& items);
    static QStringList FromCommaText(const QString& text);

private:
    QString FRootDir;
    bool FRecursive = true;
    bool FRandomSort = true;
    bool FAutoSave = false;
    TmyStringList FMasks;
    QString FFileName;
    int FCursor = 0;
};

// The pictures the program can show: "*.bmp", and "*.jpg", "*.jpeg" and "*.png" when this
// system's image support reads them.
class TimagesFilenameList : public TfilenameList {
public:
    TimagesFilenameList();
};
