// The cover commands: the cover file as its own bytes or as PNG, then the embedded picture, then
// the no-cover picture, and 404 when there is none or the file is not in the library.
#include "remote/cover_commands.h"

#include "library/scan/cover_art.h"
#include "remote/html_commander.h"
#include "remote/web_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <optional>

namespace {

using vjtest::Request;

// One library track in a temporary folder; the current track and the no-cover picture are set
// by each test.
struct TcoverFixture {
    // Removed with the fixture, taking the track file and any cover file with it.
    QTemporaryDir Dir;
    TcoverArtLookup Lookup;
    // Null until a test sets it, so COVERIMG finds no current track.
    TaudioTagPtr Current;
    TaudioTagPtr InLibrary;
    // A null image by default, which the commands treat as having no no-cover picture.
    QImage NoCover;
    TmyStringCommander Strings;
    // Html is built from Strings, so Strings must stay declared before it, because members are
    // constructed in declaration order.
    TmyHTMLCommander Html{Strings};

    TcoverFixture() {
        InLibrary = vjtest::Track(Dir.filePath(QStringLiteral("Air/Moon Safari/01.mp3")),
                                  QStringLiteral("Air"), QStringLiteral("La femme d'argent"));
        // 4096 filler bytes give the track a real file on disk with no embedded picture until a
        // test writes one.
        vjtest::WriteFile(InLibrary->Filename(), QByteArray(4096, '\x55'));
        TcoverTrackSource source;
        // The lambdas capture this, so the fixture must not be copied or moved after Register.
        source.CurrentTrack = [this] { return Current; };
        source.LibraryTrack = [this](const QString& file) {
            // Only the exact filename of InLibrary counts as in the library. Any other path gets
            // null, which the commands answer with 404.
            return file == InLibrary->Filename() ? InLibrary : nullptr;
        };
        source.NoCoverPicture = [this] { return NoCover; };
        CoverCommands::Register(Html, Lookup, source);
    }
    // Ends in a slash, so a cover file name can be appended directly.
    QString Folder() const { return Dir.filePath(QStringLiteral("Air/Moon Safari/")); }
    QByteArray FileQuery() const {
        // Percent-encoded because the path holds spaces and slashes that would otherwise break the
        // query.
        return "COMMAND=COVERIMGFILE&VALUE=" + InLibrary->Filename().toUtf8().toPercentEncoding();
    }
    std::optional<TcommandOutcome> Run(const QByteArray& query, TwebResponse& response) {
        return vjtest::Process(Html, Request(query), response);
    }
};

}  // namespace

TEST(CoverCommands, ACoverFileIsSentAsItsOwnBytesOrConvertedToPng) {
    struct FileCase {
        const char* label;
        QByteArray bytes;
        QByteArray type;
        bool ownBytes;
    };
    // The content type follows the bytes, not the .jpg name, so PNG bytes go out as image/png.
    // Only the PPM case expects conversion to PNG.
    const FileCase cases[] = {
        {"JPEG", vjtest::Encoded("JPEG", Qt::red), "image/jpeg", true},
        {"PNG in a .jpg file", vjtest::Encoded("PNG", Qt::blue), "image/png", true},
        {"BMP", vjtest::Encoded("BMP", Qt::green), "image/bmp", true},
        {"PPM, which browsers do not show", vjtest::Encoded("PPM", Qt::yellow), "image/png", false},
    };
    for (const FileCase& c : cases) {
        // A fresh fixture per case gives each Folder.jpg its own temporary folder, so no earlier
        // cover is left behind.
        TcoverFixture f;
        vjtest::WriteFile(f.Folder() + QStringLiteral("Folder.jpg"), c.bytes);
        TwebResponse response;
        // value() throws if no outcome came back, so the command must be handled in every case.
        ASSERT_TRUE(f.Run(f.FileQuery(), response).value().Ok()) << c.label;
        EXPECT_EQ(response.Status, 200) << c.label;
        EXPECT_EQ(response.Header("content-type"), c.type) << c.label;
        if (c.ownBytes) {
            // Streamed from the cover file by the server, never copied into the body.
            EXPECT_TRUE(response.Body.isEmpty()) << c.label;
            EXPECT_EQ(response.Content(), c.bytes) << c.label;
        }
        // Whether streamed or converted, every case must decode to the same 4x3 picture.
        EXPECT_EQ(QImage::fromData(response.Content()).size(), QSize(4, 3)) << c.label;
    }
}

TEST(CoverCommands, EmbeddedThenNoCoverPictureThen404) {
    TcoverFixture f;
    TwebResponse response;
    // A cover file that is no picture is passed over, never sent.
    vjtest::WriteFile(f.Folder() + QStringLiteral("Folder.jpg"), "not a picture");
    // The command itself succeeds; the 404 and its non-empty body tell the client that no cover
    // exists.
    ASSERT_TRUE(f.Run(f.FileQuery(), response).value().Ok());
    EXPECT_EQ(response.Status, 404);
    EXPECT_FALSE(response.Body.isEmpty());

    // Once a no-cover picture is set, it is encoded into the body as PNG rather than sent from a
    // file.
    f.NoCover = QImage(2, 2, QImage::Format_RGB32);
    f.NoCover.fill(Qt::black);
    ASSERT_TRUE(f.Run(f.FileQuery(), response).value().Ok());
    EXPECT_EQ(response.Status, 200);
    EXPECT_TRUE(response.BodyFile.isEmpty());
    EXPECT_EQ(QImage::fromData(response.Body, "PNG").size(), QSize(2, 2));

    // Writing a tag with an embedded picture over the track file makes that picture win over the
    // no-cover one. The blue first pixel shows which picture was sent.
    vjtest::WriteFile(f.InLibrary->Filename(),
                      vjtest::Id3WithPicture("image/png", vjtest::Encoded("PNG", Qt::blue)));
    ASSERT_TRUE(f.Run(f.FileQuery(), response).value().Ok());
    // Header names are looked up without regard to case, as the lower-case lookup in the first
    // test also relies on.
    EXPECT_EQ(response.Header("Content-Type"), QByteArray("image/png"));
    EXPECT_EQ(QImage::fromData(response.Body, "PNG").pixel(0, 0), qRgb(0, 0, 255));
}

TEST(CoverCommands, TheCurrentTrackOrNothingAndFilesOutsideTheLibraryAre404) {
    TcoverFixture f;
    vjtest::WriteFile(f.Folder() + QStringLiteral("Folder.jpg"), vjtest::Encoded("JPEG", Qt::red));
    TwebResponse response;
    // Nothing is playing and NoCover is null, so the answer is 404 even though a cover file
    // exists.
    ASSERT_TRUE(f.Run("COMMAND=COVERIMG", response).value().Ok());
    EXPECT_EQ(response.Status, 404) << "nothing is playing and there is no no-cover picture";

    f.Current = f.InLibrary;
    // The command name matches in lower case too.
    ASSERT_TRUE(f.Run("COMMAND=coverimg", response).value().Ok());
    EXPECT_EQ(response.Status, 200);
    EXPECT_EQ(response.Header("Content-Type"), QByteArray("image/jpeg"));

    // Both a missing VALUE and a path outside the library give an InvalidArgument outcome with a
    // plain-text 404.
    for (const QByteArray& query :
         {QByteArray("COMMAND=COVERIMGFILE"), QByteArray("COMMAND=COVERIMGFILE&VALUE=%2Fetc%2Fpasswd")}) {
        const std::optional<TcommandOutcome> outcome = f.Run(query, response);
        ASSERT_TRUE(outcome.has_value()) << query.constData();
        EXPECT_EQ(outcome->Kind, TcommandOutcomeKind::InvalidArgument) << query.constData();
        EXPECT_EQ(response.Status, 404) << query.constData();
        EXPECT_EQ(response.Header("Content-Type"), QByteArray("text/plain; charset=utf-8"))
            << query.constData();
    }
}
