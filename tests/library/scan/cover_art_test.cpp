/*
 * Tests the cover-art lookup: mask-driven searches in the track's folder and a cover folder, tag
 * text that must stay inside those folders, cached folder listings that notice new files, the mask
 * file, pictures embedded in ID3 tags, and the order in which a cover file and an embedded picture
 * are tried. Every case works in a fresh temporary folder. Tracks are tags that point at files in
 * that folder. Found paths are turned back into folder-relative text so they can be compared with
 * the expected values.
 */
#include "library/scan/cover_art.h"

#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "support/media_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utime.h>

#include <optional>

namespace {

// Sets both the access and modification times to whole seconds and fails the test if utime fails;
// tests use it to give a folder a visibly newer time so that cached listings count as stale.
void SetFolderTime(const QString& folder, const QDateTime& time) {
    utimbuf times{};
    times.actime = times.modtime = static_cast<time_t>(time.toSecsSinceEpoch());
    ASSERT_EQ(utime(QFile::encodeName(folder).constData(), &times), 0);
}

class CoverArt : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // Starts over in a new empty folder (each case of a table gets its own).
    void Fresh() {
        // emplace destroys the previous QTemporaryDir, removing its folder, before making a new
        // one, so files from one table case never reach the next.
        FDir.emplace();
        ASSERT_TRUE(FDir->isValid());
    }
    QString Path(const QString& relative) const { return FDir->filePath(relative); }
    // Only the file's existence matters; the one-byte content "x" is not a picture.
    void Touch(const QString& relative) { vjtest::WriteFile(Path(relative), "x"); }
    // The title is always "Title", which is why "covers/Title.jpg" is not found in the "%t is
    // literal" case while a file actually named "%t.jpg" is.
    std::shared_ptr<TaudioTag> Track(const QString& artist, const QString& album, const QString& file) const {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetArtist(artist);
        tag->SetAlbum(album);
        tag->SetTitle(QStringLiteral("Title"));
        tag->SetFilename(Path(file));
        return tag;
    }
    // An empty result stays empty, so "" in a table means no cover; otherwise "<tmp>/music/a.jpg"
    // becomes "music/a.jpg".
    QString Relative(const QString& found) const {
        return found.isEmpty() ? QString() : QDir(FDir->path()).relativeFilePath(found);
    }

    std::optional<QTemporaryDir> FDir;
};

TEST_F(CoverArt, MasksFindTheFirstMatchingFile) {
    struct MaskCase {
        const char* name;
        QStringList files;  // present besides the track
        // An empty list keeps the masks a new TcoverArtMaskList starts with; see the test of the
        // mask file for these defaults.
        QStringList masks;  // empty: the defaults
        bool coverFolderOnly;
        const char* want;  // relative to the temporary folder; "" for none
    };
    // In the "%d" case, with b.jpg, a.jpg and 0.bmp present, a.jpg wins: jpg comes before bmp, and
    // files are taken in name order; with only z.bmp and y.bmp, y.bmp is taken.
    const MaskCase cases[] = {
        {"artist - album",
         {"music/Air - Moon Safari.jpg", "music/Folder.jpg"},
         {},
         false,
         "music/Air - Moon Safari.jpg"},
        {"letter case ignored, bmp after jpg",
         {"music/air - moon safari.BMP"},
         {},
         false,
         "music/air - moon safari.BMP"},
        {"%t is literal", {"covers/Title.jpg"}, {}, false, ""},
        {"%t is literal (the file is named so)", {"covers/%t.jpg"}, {}, false, "covers/%t.jpg"},
        {"%f: the track's own name", {"music/track.jpg"}, {}, false, "music/track.jpg"},
        {"%d: the first jpg of the folder",
         {"music/b.jpg", "music/a.jpg", "music/0.bmp"},
         {},
         false,
         "music/a.jpg"},
        {"%d: else the first bmp", {"music/z.bmp", "music/y.bmp"}, {}, false, "music/y.bmp"},
        {"cover folder after the track folder",
         {"covers/Moon Safari.jpg"},
         {},
         false,
         "covers/Moon Safari.jpg"},
        {"cover folder only", {"music/Folder.jpg", "covers/Folder.jpg"}, {}, true, "covers/Folder.jpg"},
        {"cover folder has no %f", {"covers/track.jpg"}, {}, false, ""},
        {"own masks",
         {"music/front.jpg", "music/Air - Moon Safari.jpg"},
         {"front"},
         false,
         "music/front.jpg"},
        {"masks into a subfolder",
         {"music/scans/Moon Safari.jpg"},
         {"scans/%B"},
         false,
         "music/scans/Moon Safari.jpg"},
        {"nothing", {"music/notes.txt"}, {}, false, ""},
    };
    for (const auto& c : cases) {
        Fresh();
        for (const QString& f : c.files) Touch(f);
        Touch(QStringLiteral("music/track.mp3"));
        // The cover folder exists in every case, even when the case puts no file there.
        QDir().mkpath(Path(QStringLiteral("covers")));
        TcoverArtMaskList masks;
        if (!c.masks.isEmpty()) {
            // Clear comes first so the case's own masks replace the defaults instead of being
            // appended to them.
            masks.Clear();
            masks.AddStrings(c.masks);
        }
        masks.SetCoverFolder(Path(QStringLiteral("covers")));
        masks.SetCoverFolderOnly(c.coverFolderOnly);
        TcoverArtLookup lookup;
        lookup.SetMasks(&masks);
        const auto track =
            Track(QStringLiteral("Air"), QStringLiteral("Moon Safari"), QStringLiteral("music/track.mp3"));
        EXPECT_EQ(Relative(lookup.FindCoverFile(*track)), QString::fromUtf8(c.want)) << c.name;
    }
}

TEST_F(CoverArt, TagTextNeverLeadsOutOfTheFolder) {
    // "../secret" would name a file beside the music folder; "AC/DC" a subfolder.
    Touch(QStringLiteral("secret.jpg"));
    // These files would be hit if tag text could climb out of the folder ("../secret" reaching
    // secret.jpg) or descend into a subfolder ("AC/DC" reaching music/AC/DC.jpg through the cover
    // folder music/AC).
    Touch(QStringLiteral("music/AC/DC.jpg"));
    Touch(QStringLiteral("music/track.mp3"));
    // This is the only jpg directly in the track's folder; both tracks are expected to end here,
    // with masks and without them.
    Touch(QStringLiteral("music/AC_DC - x.jpg"));
    TcoverArtLookup lookup;
    lookup.SetCoverFolder(Path(QStringLiteral("music/AC")));
    const auto up =
        Track(QStringLiteral(".."), QStringLiteral("../secret"), QStringLiteral("music/track.mp3"));
    const auto slash = Track(QStringLiteral("AC/DC"), QStringLiteral("x"), QStringLiteral("music/track.mp3"));
    for (bool withMasks : {false, true}) {
        TcoverArtMaskList masks;
        masks.Clear();
        masks.AddStrings({QStringLiteral("%b"), QStringLiteral("%a/%b"), QStringLiteral("%a - %b")});
        // nullptr drops the masks, so the candidate list used without masks is checked as well.
        lookup.SetMasks(withMasks ? &masks : nullptr);
        EXPECT_EQ(Relative(lookup.FindCoverFile(*up)), QStringLiteral("music/AC_DC - x.jpg"))
            << withMasks;  // the folder's first jpg
        EXPECT_EQ(Relative(lookup.FindCoverFile(*slash)), QStringLiteral("music/AC_DC - x.jpg")) << withMasks;
    }
    EXPECT_EQ(TcoverArtLookup::SafeName(QStringLiteral("a*b:c<d>e?f\\g|h\"i")),
              QStringLiteral("a_b_c_d_e_f_g_h_i"));
}

TEST_F(CoverArt, WithoutMasksTriesTheCandidatesInOrder) {
    struct PlainCase {
        QStringList files;
        bool coverFolderOnly;
        const char* want;
    };
    // Expected order: in case one, "Artist - Album" in the track folder beats "Album - Artist" in
    // the cover folder. In case two, with the same name in both folders, the cover folder's bmp
    // beats the track folder's jpg. Parenthesised forms and "Soundtrack - (Album)" also match, and
    // with no names matching, a jpg is taken before a bmp.
    const PlainCase cases[] = {
        {{"covers/Moon Safari - Air.jpg", "music/Air - Moon Safari.jpg"},
         false,
         "music/Air - Moon Safari.jpg"},
        {{"covers/Air - Moon Safari.bmp", "music/Air - Moon Safari.jpg"},
         false,
         "covers/Air - Moon Safari.bmp"},
        {{"music/(Moon Safari) - (Air).jpg"}, false, "music/(Moon Safari) - (Air).jpg"},
        {{"covers/Soundtrack - (Moon Safari).jpg"}, true, "covers/Soundtrack - (Moon Safari).jpg"},
        {{"music/Folder.jpg"}, true, "music/Folder.jpg"},  // only the first-picture fallback looks there
        {{"music/zz.bmp", "music/yy.jpg"}, false, "music/yy.jpg"},
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        Fresh();
        for (const QString& f : c.files) Touch(f);
        Touch(QStringLiteral("music/track.mp3"));
        QDir().mkpath(Path(QStringLiteral("covers")));
        TcoverArtLookup lookup;
        lookup.SetCoverFolder(Path(QStringLiteral("covers")));
        lookup.SetCoverFolderOnly(c.coverFolderOnly);
        const auto track =
            Track(QStringLiteral("Air"), QStringLiteral("Moon Safari"), QStringLiteral("music/track.mp3"));
        EXPECT_EQ(Relative(lookup.FindCoverFile(*track)), QString::fromUtf8(c.want))
            << c.files.join(',').toStdString();
    }
}

TEST_F(CoverArt, CachedListingsSeeFilesAddedLater) {
    Touch(QStringLiteral("music/track.mp3"));
    TcoverArtLookup lookup;
    TcoverArtMaskList masks;
    lookup.SetMasks(&masks);
    const auto track =
        Track(QStringLiteral("Air"), QStringLiteral("Moon Safari"), QStringLiteral("music/track.mp3"));
    // This first lookup finds nothing and leaves a cached listing of "music" behind.
    EXPECT_EQ(lookup.FindCoverFile(*track), QString());
    // A new file changes the folder's time; the listing is read again. Wait for a visibly
    // newer time stamp rather than sleeping a fixed time.
    const QDateTime before = QFileInfo(Path(QStringLiteral("music"))).lastModified();
    QFile f(Path(QStringLiteral("music/FOLDER.JPG")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Moves the folder's time five seconds past its old value, so the change is seen even when the
    // clock's tick would give the new file the same time; the upper-case name must still match,
    // since letter case is ignored.
    SetFolderTime(Path(QStringLiteral("music")), before.addSecs(5));
    EXPECT_EQ(Relative(lookup.FindCoverFile(*track)), QStringLiteral("music/FOLDER.JPG"));

    TaudioTagList album;
    // An empty album has no track to search from and gives an empty path; with one track it gives
    // that track's cover.
    EXPECT_EQ(lookup.AlbumCoverFile(album), QString());
    album.Add(track);
    EXPECT_EQ(Relative(lookup.AlbumCoverFile(album)), QStringLiteral("music/FOLDER.JPG"));
}

TEST_F(CoverArt, MaskFileIsCreatedWithTheDefaults) {
    const QString file = Path(QStringLiteral("coverartmasks.txt"));
    TcoverArtMaskList masks;
    masks.Clear();
    // The file does not exist yet: loading fills in the defaults and writes them out.
    masks.LoadFromFile(file);
    EXPECT_EQ(masks.ToStringList(), TcoverArtMaskList::DefaultMasks());
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(TcoverArtMaskList::DefaultMasks().size(), 19);
    EXPECT_EQ(TcoverArtMaskList::DefaultMasks().first(), QStringLiteral("%t"));
    EXPECT_EQ(TcoverArtMaskList::DefaultMasks().last(), QStringLiteral("Folder"));

    // The blank line is dropped and the "\r" of the Windows line ending is stripped, leaving two
    // masks.
    vjtest::WriteFile(file, "front\r\n\r\n%a\n");
    masks.LoadFromFile(file);
    EXPECT_EQ(masks.ToStringList(), (QStringList{"front", "%a"}));
}

// --- embedded pictures ---

TEST_F(CoverArt, EmbeddedPicturesAreFoundInID3Tags) {
    const QByteArray jpeg = vjtest::Encoded("JPEG", Qt::red);
    const QByteArray png = vjtest::Encoded("PNG", Qt::blue);
    // Guards the fixture: the cases below rely on the encoded JPEG starting with these four bytes.
    ASSERT_TRUE(jpeg.startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4)));
    struct EmbeddedCase {
        const char* name;
        QByteArray file;
        bool found;
        QRgb colour;
    };
    const QByteArray wholeJpeg = vjtest::Id3WithPicture("image/jpeg", jpeg);
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The last three cases expect nothing found. Plain RIFF data has no ID3 tag at all. The two
    // cut copies lose 4096 bytes and all but 40 bytes, so the tag's size no longer fits the data.
    const EmbeddedCase cases[] = {
        {"jpeg", wholeJpeg, true, qRgb(255, 0, 0)},
        {"jpg mime", vjtest::Id3WithPicture("image/jpg", jpeg), true, qRgb(255, 0, 0)},
        {"exif jpeg", vjtest::Id3WithPicture("image/jpeg", vjtest::ExifJpeg(red)), true, qRgb(255, 0, 0)},
        {"png", vjtest::Id3WithPicture("image/png", png), true, qRgb(0, 0, 255)},
        {"footer flag", vjtest::Id3WithPicture("image/png", png, 1), true, qRgb(0, 0, 255)},
        {"other mime", vjtest::Id3WithPicture("image/gif", png), false, 0},
        {"no tag", QByteArray("RIFF") + jpeg, false, 0},
        {"tag as long as the file", wholeJpeg.left(wholeJpeg.size() - 4096), false, 0},
        // The size claims more than the file holds: nothing is read past the end.
        {"truncated tag", wholeJpeg.left(40), false, 0},
    };
    for (const auto& c : cases) {
        const QString file = Path(QStringLiteral("track.mp3"));
        vjtest::WriteFile(file, c.file);
        const QImage picture = TcoverArtLookup::EmbeddedPicture(file);
        EXPECT_EQ(!picture.isNull(), c.found) << c.name;
        if (c.found && !picture.isNull()) {
            EXPECT_EQ(picture.size(), QSize(4, 3)) << c.name;
            const QRgb px = picture.pixel(1, 1);
            // A tolerance of 8 per channel absorbs JPEG's lossy colours; PNG is exact anyway.
            EXPECT_NEAR(qRed(px), qRed(c.colour), 8) << c.name;
            EXPECT_NEAR(qBlue(px), qBlue(c.colour), 8) << c.name;
        }
    }
    // A scan over bytes that end inside the MIME name or the signature finds nothing.
    EXPECT_TRUE(TcoverArtLookup::PictureFromTag("xximage/jp").isNull());
    // "image/jpeg" takes 10 bytes, the NUL and the two signature bytes 3 more; a length of 12
    // drops the last of them, so the signature is cut in half.
    EXPECT_TRUE(TcoverArtLookup::PictureFromTag(QByteArray("image/jpeg\0\xFF\xD8", 12)).isNull());
    EXPECT_TRUE(TcoverArtLookup::PictureFromTag(QByteArray("image/png")).isNull());
}

TEST_F(CoverArt, LoadCoverPictureHonoursThePreferredOrder) {
    const QString music = Path(QStringLiteral("music"));
    QDir().mkpath(music);
    vjtest::WriteFile(Path(QStringLiteral("music/track.mp3")),
                      vjtest::Id3WithPicture("image/png", vjtest::Encoded("PNG", Qt::blue)));
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Path(QStringLiteral("music/Folder.jpg")), "JPEG"));
    TcoverArtLookup lookup;
    const auto track = Track(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("music/track.mp3"));
    struct OrderCase {
        bool preferFile, useEmbedded;
        QSize want;
    };
    // Folder.jpg is 2x2 and the embedded PNG is 4x3. A preferred file wins; without that
    // preference the embedded picture wins; with embedded pictures off, only the file is left.
    const OrderCase cases[] = {
        {true, true, QSize(2, 2)},
        {false, true, QSize(4, 3)},
        {false, false, QSize(2, 2)},
    };
    for (const auto& c : cases) {
        // Starting at 9x9 shows whether the call replaced the picture, since neither source has
        // that size.
        QImage picture(9, 9, QImage::Format_RGB32);
        EXPECT_TRUE(lookup.LoadCoverPicture(*track, picture, c.preferFile, c.useEmbedded));
        EXPECT_EQ(picture.size(), c.want) << c.preferFile << c.useEmbedded;
    }
    // A cover file that is no picture leaves the picture empty; the embedded one is the fallback.
    vjtest::WriteFile(Path(QStringLiteral("music/Folder.jpg")), "not a picture");
    // The folder time is moved ahead so that any cached data for the folder counts as stale after
    // Folder.jpg is rewritten.
    SetFolderTime(music, QDateTime::currentDateTime().addSecs(10));
    QImage picture;
    // With embedded pictures off, an unreadable cover file means failure and a null picture.
    EXPECT_FALSE(lookup.LoadCoverPicture(*track, picture, true, false));
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(lookup.LoadCoverPicture(*track, picture, true, true));
    EXPECT_EQ(picture.size(), QSize(4, 3));
}

}  // namespace
