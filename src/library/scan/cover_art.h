// Cover art: the file-name masks of "coverartmasks.txt", the lookup of a track's cover file (with
// or without masks), pictures embedded in tags, and loading a track's picture. Folder
// listings are cached per folder (and refreshed when the folder changes), so a library of many
// albums costs a few file-system calls per lookup. UI thread only.
#pragma once

#include "common/my_string_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class TaudioTag;
class TaudioTagList;

// One mask per line: "%a" artist, "%b" album, "%f" the track's file name without extension,
// "%d" alone the first picture of the folder; all other text is taken literally.
class TcoverArtMaskList : public TmyStringList {
public:
    TcoverArtMaskList();

    static QStringList DefaultMasks();
    void LoadDefaults();
    // Reads the masks (blank lines skipped); a missing file is written with the defaults, and
    // any failure leaves the defaults in place.
    void LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;

    const QString& CoverFolder() const noexcept { return FCoverFolder; }
    void SetCoverFolder(const QString& value) { FCoverFolder = value; }
    bool CoverFolderOnly() const noexcept { return FCoverFolderOnly; }
    void SetCoverFolderOnly(bool value) noexcept { FCoverFolderOnly = value; }

private:
    QString FCoverFolder;
    bool FCoverFolderOnly = false;
};

class TcoverArtLookup {
public:
    // With masks, the masks' cover folder and flag apply; without, those set here.
    void SetMasks(const TcoverArtMaskList* masks) noexcept { FMasks = masks; }
    const TcoverArtMaskList* Masks() const noexcept { return FMasks; }
    void SetCoverFolder(const QString& folder) { FCoverFolder = folder; }
    void SetCoverFolderOnly(bool value) noexcept { FCoverFolderOnly = value; }

    // The cover file of the track, or empty.
    QString FindCoverFile(const TaudioTag& track);
    // The cover of the album's first track.
    QString AlbumCoverFile(const TaudioTagList& album);
    // Fills picture from the cover file or the embedded picture, in the preferred order; returns
    // whether it holds a picture. A file that fails to load leaves it empty.
    bool LoadCoverPicture(const TaudioTag& track, QImage& picture, bool preferFile, bool useEmbedded);

    QString FindWithMasks(const TaudioTag& track, const TcoverArtMaskList& masks);
    QString FindWithoutMasks(const TaudioTag& track, const QString& coverFolder, bool coverFolderOnly);

    // Forgets every folder listing.
    void ClearCache() { FCache.clear(); }

    // The picture embedded in the file: its ID3v2 tag is scanned here (JPEG first, then PNG);
    // other tag formats are read through the installed tag reader. A null image when none.
    static QImage EmbeddedPicture(const QString& fileName);
    // The picture of the file's ID3v2 tag alone.
    static QImage Id3v2Picture(const QString& fileName);
    // The same scan over tag bytes already in memory.
    static QImage PictureFromTag(const QByteArray& tag);
    // At most this much of a tag is read.
    static constexpr qint64 kMaxTagBytes = 16 * 1024 * 1024;
    // Tag text made safe for a file name: * / : < > ? \ | " and control characters become "_",
    // and "." or ".." become underscores, so tag text never leaves the folder it is put in.
    static QString SafeName(const QString& text);

private:
    struct Tlisting {
        QDateTime Modified;
        quint64 CheckedAt = 0;          // the lookup that last confirmed the listing is current
        QHash<QString, QString> Names;  // case-folded name -> name on disk
        QString FirstJpg;
        QString FirstBmp;
    };
    const Tlisting& Listing(const QString& folder);
    // The file on disk named folder + name, letter case ignored; empty when there is none.
    QString Existing(const QString& folder, const QString& name);
    QString FirstPicture(const QString& folder);

    const TcoverArtMaskList* FMasks = nullptr;
    QString FCoverFolder;
    bool FCoverFolderOnly = false;
    QHash<QString, Tlisting> FCache;
    quint64 FLookup = 0;
};
