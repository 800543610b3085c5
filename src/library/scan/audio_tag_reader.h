// The seam between track records and the tag readers. The tag-reader loader implements it and
// installs itself at start-up; until then (and in tools that read no tags) there is none.
// UI thread only; the installer owns the reader and removes it before it goes away.
#pragma once

#include <QByteArray>
#include <QString>

class TaudioTag;

class TaudioTagReader {
public:
    virtual ~TaudioTagReader() = default;
    // Reads the file's tag into a fresh record as on first read (artist, title, album, comment,
    // track number, date, genre number and text, bit rate, duration, sample rate, channels,
    // media type, tag type, further frames). False when no reader handles the extension or the
    // reader refused the file; reader errors never leave this call.
    virtual bool ReadFile(const QString& fileName, TaudioTag& into) = 0;
    // The encoded picture (JPEG, PNG, ...) embedded in the file's tags, the front cover first;
    // false when there is none or no reader can tell.
    virtual bool ReadPicture(const QString& fileName, QByteArray& picture) {
        (void)fileName;
        picture.clear();
        return false;
    }
};

namespace AudioTagReader {

TaudioTagReader* Current() noexcept;
void SetCurrent(TaudioTagReader* reader) noexcept;

}  // namespace AudioTagReader
