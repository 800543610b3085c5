/*
 * Fills track fields from the file's path by matching a mask's placeholders against the last
 * folder and file names. It can then take the album, genre or artist from folder names, and it
 * always derives the genre number again. ApplyListMasks decides from the list's settings and the
 * track's media type whether Apply runs and with which mask.
 */
#include "library/scan/file_name_mask.h"

#include "library/groupings/genre_table.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"

#include <QStringList>

#include <vector>

namespace FileNameMask {

namespace {

bool IsPlaceholder(QChar c) {
    // Only lower-case letters count; "%T" is copied as literal text.
    return c == QLatin1Char('t') || c == QLatin1Char('a') || c == QLatin1Char('b') || c == QLatin1Char('n') ||
           c == QLatin1Char('g');
}

// The path part a mask with `separators` folder separators reads, without its extension.
QString Subject(const QString& fileName, int separators) {
    // Example: "/m/Artist/Album/01 - T.mp3" with one separator finds the last two slashes and
    // gives "Album/01 - T"; with no separator it gives "01 - T". A path with fewer parts gives all
    // of it, without a leading slash.
    int start = fileName.size();
    for (int found = 0; found <= separators; ++found) {
        start = fileName.lastIndexOf(QLatin1Char('/'), start - 1);
        if (start < 0) break;
        if (start == 0) break;  // the path has fewer parts: all of it
    }
    QString subject = fileName.mid(start + 1);
    const int dot = subject.lastIndexOf(QLatin1Char('.'));
    // The extension is cut only when the last dot lies in the file name, so a dot in a folder name
    // stays.
    if (dot > subject.lastIndexOf(QLatin1Char('/'))) subject.truncate(dot);
    return subject;
}

QString FolderName(const QString& fileName, int up) {
    QStringList parts = fileName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const int index = parts.size() - 1 - up;
    // up 1 is the file's folder and up 2 the one above it. The file name itself, or a path that is
    // too short, gives an empty name. For "/m/Artist/Album/x.mp3", 1 gives "Album" and 2 gives
    // "Artist".
    return index >= 0 && index < parts.size() - 1 ? parts[index] : QString();
}

}  // namespace

void Apply(TaudioTag& tag, const QString& mask, bool albumFromParent, std::uint32_t mediaSupportLevel,
           bool artistFromParent) {
    QString m = mask;
    m.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fileName = QString(tag.Filename()).replace(QLatin1Char('\\'), QLatin1Char('/'));

    // Split the mask into literal, placeholder, literal, ..., placeholder, literal.
    std::vector<QChar> placeholders;
    // Example: "%n - %t" gives placeholders n and t and literals "", " - " and "". There is always
    // one literal more than there are placeholders.
    QStringList literals{QString()};
    for (int i = 0; i < m.size(); ++i) {
        if (m[i] == QLatin1Char('%') && i + 1 < m.size() && IsPlaceholder(m[i + 1])) {
            placeholders.push_back(m[i + 1]);
            literals.append(QString());
            ++i;
        } else {
            literals.last().append(m[i]);
        }
    }

    if (!placeholders.empty()) {
        QString rest = Subject(fileName, static_cast<int>(m.count(QLatin1Char('/'))));
        std::vector<QString> values(placeholders.size());
        // When the leading literal appears nowhere in the subject, the first placeholder takes all
        // of it. Otherwise, as many leading characters as that literal has are dropped.
        if (!rest.contains(literals[0])) {
            values[0] = rest;
        } else {
            rest.remove(0, literals[0].size());
            for (std::size_t i = 0; i < placeholders.size(); ++i) {
                const QString& separator = literals[static_cast<int>(i) + 1];
                // Each placeholder takes the text up to the first occurrence of the literal after
                // it. An empty literal (between adjacent placeholders or after the last one), or a
                // literal not found, gives that placeholder all the rest and leaves later
                // placeholders empty. For example, "01 - Song" with "%n - %t" gives n "01" and t
                // "Song".
                const int at = separator.isEmpty() ? -1 : rest.indexOf(separator);
                if (at < 0) {
                    values[i] = rest;
                    break;
                }
                values[i] = rest.left(at);
                rest.remove(0, at + separator.size());
            }
        }
        for (std::size_t i = 0; i < placeholders.size(); ++i) {
            const QString& v = values[i];
            // An empty value leaves the field as it was.
            if (v.isEmpty()) continue;
            switch (placeholders[i].unicode()) {
                case 't':
                    tag.SetTitle(v);
                    break;
                case 'a':
                    tag.SetArtist(v);
                    break;
                case 'b':
                    tag.SetAlbum(v);
                    break;
                case 'g':
                    tag.SetGenreString(v);
                    break;
                case 'n': {
                    bool ok = false;
                    const int n = v.trimmed().toInt(&ok);
                    // A number that does not parse, or is zero, leaves the track number alone.
                    if (ok && n != 0) tag.SetTrackNo(static_cast<std::uint32_t>(n));
                    break;
                }
            }
        }
    }

    // These folder rules run whether or not the mask matched. They set the field even to an empty
    // name when the path is too short.
    if (albumFromParent) {
        const QString parent = FolderName(fileName, 1);
        if (mediaSupportLevel == 2)
            tag.SetGenreString(parent);
        else
            tag.SetAlbum(parent);
        if (artistFromParent && mediaSupportLevel != 2) tag.SetArtist(FolderName(fileName, 2));
    } else if (artistFromParent) {
        tag.SetArtist(FolderName(fileName, 1));
    }

    // Runs on every call, so GenreID follows GenreString even when the mask had no %g.
    tag.SetGenreID(GenresList().GenreNumber(tag.GenreString()));
}

void ApplyListMasks(const TaudioTagList& settings, TaudioTag& tag) {
    const auto apply = [&](const QString& mask) {
        Apply(tag, mask, settings.AlbumFromParentFolder(), settings.MediaSupportLevel(),
              settings.ArtistFromParentFolder());
    };
    if (tag.MediaType() == mtAudio) {
        if (tag.Title().isEmpty() || (tag.Artist().isEmpty() && settings.UseAudioFileMask()) ||
            settings.OverrideTagInfo())
            apply(settings.AudioFileMask());
    } else if (tag.MediaType() == mtVideo) {
        if (settings.UseVideoFileMask()) apply(settings.VideoFileMask());
    }
}

}  // namespace FileNameMask
