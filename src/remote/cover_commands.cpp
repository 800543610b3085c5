/*
 * Answers the two cover-picture commands of the HTML commander. Each command finds a track through
 * the injected source, and WriteCover then tries, in order, the track's cover file, the picture
 * embedded in its audio file and the "no cover" picture, ending with a 404 text when none of them
 * gives a picture. A cover file whose first bytes show JPEG, PNG or BMP is handed to the server by
 * file name, so its bytes are not loaded here; every other picture is encoded as PNG into the
 * response body.
 */
#include "remote/cover_commands.h"

#include "library/scan/cover_art.h"
#include "remote/html_commander.h"
#include "remote/remote_log.h"
#include "remote/web_message.h"

#include <QBuffer>
#include <QFile>

namespace CoverCommands {

namespace {

// The content type of picture bytes sent as they are, by their first bytes; empty for others.
QByteArray OwnType(const QByteArray& bytes) {
    // The leading bytes are compared with each format's fixed signature; a BMP also needs more
    // than 14 bytes, its file header's size, or the file falls through to conversion.
    if (bytes.startsWith("\xFF\xD8\xFF")) return "image/jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) return "image/png";
    if (bytes.startsWith("BM") && bytes.size() > 14) return "image/bmp";
    return {};
}

void SendPng(const QImage& picture, TwebResponse& response) {
    // BodyFile is cleared so no file name set earlier stays beside the encoded body.
    response.BodyFile.clear();
    // The QBuffer writes the PNG bytes straight into response.Body.
    QBuffer buffer(&response.Body);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    response.Status = 200;
    response.SetHeader("Content-Type", "image/png");
}

// The cover file's picture: a file browsers show is streamed as it is (the server reads it in
// blocks), any other is converted to PNG.
bool SendFile(const QString& fileName, TwebResponse& response) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcRemote, "cover file %s cannot be read: %s", qUtf8Printable(fileName),
                  qUtf8Printable(file.errorString()));
        return false;
    }
    // The size is checked before anything is read, so an oversized file is never loaded; returning
    // false lets WriteCover fall back to the embedded picture.
    if (file.size() > kMaxPictureBytes) {
        qCWarning(lcRemote, "cover file %s is larger than %lld bytes and is not sent",
                  qUtf8Printable(fileName), static_cast<long long>(kMaxPictureBytes));
        return false;
    }
    // peek reads the first bytes without moving the file position, so readAll below still gets the
    // whole file.
    const QByteArray type = OwnType(file.peek(16));
    if (!type.isEmpty()) {
        response.Status = 200;
        response.SetHeader("Content-Type", type);
        response.Body.clear();
        response.BodyFile = fileName;
        return true;
    }
    QImage picture;
    // A file QImage cannot decode returns false, and WriteCover then tries the embedded picture.
    if (!picture.loadFromData(file.readAll())) return false;
    SendPng(picture, response);
    return true;
}

}  // namespace

bool WriteCover(const TaudioTag* track, TcoverArtLookup& lookup, const QImage& noCover,
                TwebResponse& response) {
    // Both body fields are cleared first so nothing left in the response mixes with the picture
    // chosen below.
    response.Body.clear();
    response.BodyFile.clear();
    if (track && !track->Filename().isEmpty()) {
        const QString file = lookup.FindCoverFile(*track);
        // A cover file that is missing, unreadable, too large or undecodable falls through to the
        // embedded picture.
        if (!file.isEmpty() && SendFile(file, response)) return true;
        const QImage embedded = TcoverArtLookup::EmbeddedPicture(track->Filename());
        if (!embedded.isNull()) {
            SendPng(embedded, response);
            return true;
        }
    }
    if (!noCover.isNull()) {
        SendPng(noCover, response);
        return true;
    }
    // Reached for a null track, a track without a file name, or when no picture was found and
    // noCover is null.
    response.SetText(404, QStringLiteral("No cover picture"));
    return false;
}

void Register(TmyHTMLCommander& commander, TcoverArtLookup& lookup, const TcoverTrackSource& source) {
    // The source is copied into each lambda and only the lookup is held by reference; noCover asks
    // the source on every request and gives a null image when it has no NoCoverPicture function.
    auto noCover = [source] { return source.NoCoverPicture ? source.NoCoverPicture() : QImage(); };
    commander.RegisterHTMLCommand(
        QStringLiteral("COVERIMG"), [&lookup, source, noCover](TmyHTMLCommandObject& c) {
            // A missing CurrentTrack function counts as no track playing, so the reply is the "no
            // cover" picture or 404; the outcome is Done either way.
            const TaudioTagPtr track = source.CurrentTrack ? source.CurrentTrack() : nullptr;
            WriteCover(track.get(), lookup, noCover(), c.Response());
            return TcommandOutcome::Done();
        });
    commander.RegisterHTMLCommand(
        QStringLiteral("COVERIMGFILE"), [&lookup, source, noCover](TmyHTMLCommandObject& c) {
            const QString fileName = c.StringCommand().Value();
            // An empty VALUE or a source without LibraryTrack is treated like a file that is not
            // in the library.
            const TaudioTagPtr track =
                fileName.isEmpty() || !source.LibraryTrack ? nullptr : source.LibraryTrack(fileName);
            if (!track) {
                // The file name is cut to 256 characters in both the 404 text and the error
                // outcome.
                const QString reason =
                    QStringLiteral("No library track has the file name \"%1\"").arg(fileName.left(256));
                c.Response().SetText(404, reason);
                return TcommandOutcome::Error(TcommandOutcomeKind::InvalidArgument, reason);
            }
            WriteCover(track.get(), lookup, noCover(), c.Response());
            return TcommandOutcome::Done();
        });
}

}  // namespace CoverCommands
