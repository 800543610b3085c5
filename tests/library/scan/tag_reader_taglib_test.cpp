// The shipped TagLib reader through the loader: tags and properties of every format it claims,
// extra frames and lyrics, and files that are not what their name says.
#include "library/records/audio_tag.h"
#include "library/scan/cover_art.h"
#include "library/scan/tagger_loader.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

namespace {

// One row per format: the extension picks the encoder and the reader, and the rest are the values
// the read must report; sampleRate is only checked for audio rows, and tagTypePrefix only has to
// begin TagType.
struct FormatCase {
    const char* ext;
    std::uint32_t mediaType;
    std::uint32_t sampleRate;
    const char* tagTypePrefix;
};

// Each test gets its own temporary folder and a loader over the shipped readers from the build
// tree; SetUp stops the test when no reader loaded and prints the loader's errors.
class TagReaderTaglib : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        vjtest::LoadShippedReaders(loader);
        ASSERT_GE(loader.Count(), 1) << loader.LoadErrors().join("\n").toStdString();
    }
    QTemporaryDir dir;
    TtaggerLoader loader;
};

TEST_F(TagReaderTaglib, ReadsTagsAndPropertiesOfEveryFormat) {
    // Opus expects 48000 because Opus decodes at that rate whatever the source; the mp4 row is
    // video, so its rate of 0 is never compared.
    const FormatCase cases[] = {
        {"mp3", 1, 44100, "ID3v2"},   {"ogg", 1, 44100, "Vorbis"}, {"opus", 1, 48000, "Vorbis"},
        {"flac", 1, 44100, "Vorbis"}, {"m4a", 1, 44100, "MP4"},    {"wma", 1, 44100, "ASF"},
        {"wav", 1, 44100, "ID3v2"},   {"aiff", 1, 44100, "ID3v2"}, {"mp4", 2, 0, "MP4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        const QString templ = vjtest::TemplateMedia(c.ext);
        // A missing encoder fails only that format and the loop goes on with the rest.
        if (templ.isEmpty()) {
            ADD_FAILURE() << "no encoder for " << c.ext;
            continue;
        }
        const QString file = dir.filePath(QStringLiteral("t.") + c.ext);
        ASSERT_TRUE(vjtest::CopyTagged(templ, file,
                                       {{"ARTIST", "Ärtist Ω"},
                                        {"TITLE", "Tïtle"},
                                        {"ALBUM", "Album"},
                                        {"TRACKNUMBER", "7"},
                                        {"DATE", "1999"},
                                        {"GENRE", "Blues"},
                                        {"COMMENT", "a comment"},
                                        {"LYRICS", "line one\nline two"}}));
        TtagReadResult r;
        // Level 3 is asked here, where the other tests ask 1; this list holds the mp4 video case,
        // expected as MediaType 2.
        ASSERT_TRUE(loader.ReaderForFile(file, 3, r));
        EXPECT_EQ(r.Artist, QStringLiteral("Ärtist Ω"));
        EXPECT_EQ(r.Title, QStringLiteral("Tïtle"));
        EXPECT_EQ(r.Album, "Album");
        EXPECT_EQ(r.TrackNo, 7u);
        EXPECT_EQ(r.Date, "1999");
        EXPECT_EQ(r.GenreString, "Blues");
        EXPECT_EQ(r.GenreID, 0u);  // "Blues" is genre 0
        EXPECT_EQ(r.MediaType, c.mediaType);
        EXPECT_TRUE(r.TagType.startsWith(c.tagTypePrefix)) << r.TagType.toStdString();
        if (c.mediaType == 1) {
            // The template holds 1 s of tone, and a tolerance of 1 accepts anything from 0 to 2.
            EXPECT_NEAR(r.Duration, 1, 1);
            EXPECT_EQ(r.SampleRate, c.sampleRate);
            EXPECT_EQ(r.Channels, 2u);
            EXPECT_GT(r.BitRate, 0u);
        }
        // Formats whose tags hold free-form lyrics carry them as "USLT".
        if (QByteArray("mp3 ogg opus flac m4a wma").contains(c.ext)) {
            // The list is searched as a substring, so wav, aiff and mp4 skip this check; the two
            // lyric lines must come back joined by their newline.
            EXPECT_TRUE(r.ExtraFields.contains(QStringLiteral("USLT=line one\nline two")))
                << r.ExtraFields.join('|').toStdString();
        }
    }
}

// An MP3 tagged as ID3v2.3 taggers write a date: the year in TYER, day and month in TDAT.
bool WriteId3v23Date(const QString& path, const QString& date) {
    // The second argument skips reading audio properties, since only the tags are rewritten.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid()) return false;
    TagLib::PropertyMap map;
    map.replace("TITLE", TagLib::String("v2.3"));
    // An empty date writes no DATE key at all, so the file has no date frame.
    if (!date.isEmpty()) map.replace("DATE", TagLib::String(date.toUtf8().constData(), TagLib::String::UTF8));
    file.setProperties(map);
    // StripOthers drops any other tag types, and saving as ID3v2 version 3 splits DATE into the
    // v2.3 frames.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3);
}

TEST_F(TagReaderTaglib, FullDatesKeepTheirTextAndGiveTheirYear) {
    const struct {
        const char* date;
        int year;
    } dates[] = {{"2001-05-06", 2001}, {"2001-05", 2001}, {"2001", 2001}, {"05/06/2001", 0}, {"", 0}};
    // mp3 is ID3v2.4 (TDRC); "mp3-v2.3" the same template saved as ID3v2.3 (TYER, TDAT).
    for (const char* format : {"mp3", "mp3-v2.3", "ogg", "flac", "m4a"}) {
        const bool v23 = QByteArray(format) == "mp3-v2.3";
        const QString ext = v23 ? QStringLiteral("mp3") : QString::fromLatin1(format);
        const QString templ = vjtest::TemplateMedia(ext);
        ASSERT_FALSE(templ.isEmpty()) << "no encoder for " << format;
        for (const auto& d : dates) {
            // ID3v2.3 has no place for a date that is not one.
            if (v23 && d.year == 0 && d.date[0]) continue;
            SCOPED_TRACE(testing::Message() << format << " " << d.date);
            const QString file = dir.filePath(QStringLiteral("d.") + ext);
            const QString date = QString::fromLatin1(d.date);
            if (v23) {
                // The same file name serves every date, so the previous one is removed first; a
                // file that never existed also passes.
                ASSERT_TRUE(QFile::remove(file) || !QFile::exists(file));
                ASSERT_TRUE(QFile::copy(templ, file));
                // The copy may keep a read-only mode from the template, so the owner gets write
                // permission before TagLib saves.
                QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                ASSERT_TRUE(WriteId3v23Date(file, date));
            } else {
                std::map<QString, QString> tags{{"TITLE", "t"}};
                if (!date.isEmpty()) tags["DATE"] = date;
                ASSERT_TRUE(vjtest::CopyTagged(templ, file, tags));
            }
            TtagReadResult r;
            ASSERT_TRUE(loader.ReaderForFile(file, 1, r));
            TaudioTag tag;
            r.CopyTo(tag);
            EXPECT_EQ(tag.Year(), d.year);
            if (v23) {
                // v2.3 frames may not give the text back as written, so only the year's four
                // characters are compared, e.g. "2001-05" must begin with "2001".
                EXPECT_TRUE(tag.Date().startsWith(date.left(4))) << tag.Date().toStdString();
            } else {
                EXPECT_EQ(tag.Date(), date);  // kept as the tag holds it
            }
        }
    }
}

TEST_F(TagReaderTaglib, GenresAreNumberedAndNamedByTheJukeboxTable) {
    const QString mp3 = vjtest::TemplateMedia("mp3"), ogg = vjtest::TemplateMedia("ogg");
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_FALSE(ogg.isEmpty());
    // How the genre is stored: as Vorbis text in an ogg, as ID3v2 text in an mp3, or as the ID3v1
    // genre number alone.
    enum Store { VorbisText, Id3v2Text, Id3v1Number };
    const struct {
        Store store;
        const char* genre;
        const char* wantText;
        std::uint32_t wantId;
    } cases[] = {
        {VorbisText, "jazz", "jazz", 8},  // letter case ignored
        {VorbisText, "Ethinic", "Ethinic", 48},
        {VorbisText, "Chillwave", "Chillwave", 255},
        {Id3v2Text, "Jazz", "Jazz", 8},
        {Id3v2Text, "48", "Ethinic", 48},  // a genre stored by number takes the table's name
        {Id3v1Number, "48", "Ethinic", 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.store << " " << c.genre);
        // Each store reuses one file name, made anew from a template in every case.
        const QString file = dir.filePath(c.store == VorbisText ? "g.ogg" : "g.mp3");
        if (c.store == VorbisText) {
            ASSERT_TRUE(vjtest::CopyTagged(ogg, file, {{"TITLE", "t"}, {"GENRE", c.genre}}));
        } else {
            ASSERT_TRUE(vjtest::CopyTagged(mp3, file, {{"TITLE", "t"}}));
            TagLib::MPEG::File f(QFile::encodeName(file).constData(), false);
            if (c.store == Id3v2Text) {
                // Passing true creates the ID3v2 tag when the file has none.
                f.ID3v2Tag(true)->setGenre(c.genre);
                ASSERT_TRUE(f.save(TagLib::MPEG::File::ID3v2));
            } else {
                f.ID3v1Tag(true)->setTitle("t");
                // The genre text is turned into its number, since ID3v1 keeps only the number.
                f.ID3v1Tag()->setGenreNumber(static_cast<unsigned>(QByteArray(c.genre).toInt()));
                // StripOthers removes the ID3v2 tag that CopyTagged wrote, so the reader sees only
                // the ID3v1 tag.
                ASSERT_TRUE(f.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers));
            }
        }
        TtagReadResult r;
        ASSERT_TRUE(loader.ReaderForFile(file, 1, r));
        EXPECT_EQ(r.GenreString, QString::fromLatin1(c.wantText));
        // A name the table lacks, such as "Chillwave", keeps its text and gets 255.
        EXPECT_EQ(r.GenreID, c.wantId);
    }
}

TEST_F(TagReaderTaglib, EmbeddedCoversOfEveryFormatReachTheCoverLookup) {
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray exif = vjtest::ExifJpeg(red);
    ASSERT_FALSE(exif.isEmpty());
    // Saves the global reader and puts it back when the test leaves, even when an ASSERT returns
    // early.
    struct Restore {
        TaudioTagReader* const Reader = AudioTagReader::Current();
        ~Restore() { AudioTagReader::SetCurrent(Reader); }
    } restore;
    // The cover lookup reads through the global reader, so it is pointed at this loader for the
    // test.
    AudioTagReader::SetCurrent(&loader);
    for (const char* ext : {"mp3", "flac", "ogg", "m4a", "wma"}) {
        SCOPED_TRACE(ext);
        const QString templ = vjtest::TemplateMedia(ext);
        ASSERT_FALSE(templ.isEmpty()) << "no encoder";
        const QString file = dir.filePath(QStringLiteral("cover.") + ext);
        ASSERT_TRUE(vjtest::CopyTagged(templ, file, {{"TITLE", "t"}}));
        // Before a picture is embedded, the lookup must find none.
        EXPECT_TRUE(TcoverArtLookup::EmbeddedPicture(file).isNull());
        ASSERT_TRUE(vjtest::EmbedPicture(file, exif));
        const QImage picture = TcoverArtLookup::EmbeddedPicture(file);
        EXPECT_EQ(picture.size(), QSize(8, 6));
        if (!picture.isNull()) {
            // The picture is a JPEG and so lossy; a red channel above 200 accepts small colour
            // drift where an exact 255 would not.
            EXPECT_GT(qRed(picture.pixel(2, 2)), 200);
        }
        // The tags read as before.
        TtagReadResult r;
        ASSERT_TRUE(loader.ReaderForFile(file, 1, r));
        EXPECT_EQ(r.Title, "t");
    }
}

TEST_F(TagReaderTaglib, ExtraFramesAreNameValueLinesAndHugeValuesAreCut) {
    const QString templ = vjtest::TemplateMedia("mp3");
    ASSERT_FALSE(templ.isEmpty());
    const QString file = dir.filePath("extra.mp3");
    // 5000 characters are 10000 bytes; 4095 bytes hold 2047 whole characters (4094 bytes), and the
    // odd byte that would split one is dropped.
    const QString huge = QString(5000, QChar(0x00E9));  // two UTF-8 bytes each
    ASSERT_TRUE(vjtest::CopyTagged(templ, file, {{"TITLE", "T"}, {"ALBUMARTIST", "Band"}, {"LYRICS", huge}}));
    TtagReadResult r;
    ASSERT_TRUE(loader.ReaderForFile(file, 1, r));
    EXPECT_TRUE(r.ExtraFields.contains("ALBUMARTIST=Band"));
    // The lyrics come back as the only line starting with "USLT=", and mid(5) below strips that
    // prefix.
    const auto lyrics = std::find_if(r.ExtraFields.begin(), r.ExtraFields.end(),
                                     [](const QString& l) { return l.startsWith("USLT="); });
    ASSERT_NE(lyrics, r.ExtraFields.end());
    // Cut to the 4095 bytes the buffer holds, at a character boundary.
    EXPECT_EQ(lyrics->mid(5), QString(2047, QChar(0x00E9)));
}

TEST_F(TagReaderTaglib, RefusesOrReadsAsFarAsItGoesOnBadFiles) {
    const QString mp3 = vjtest::TemplateMedia("mp3");
    const QString flac = vjtest::TemplateMedia("flac");
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_FALSE(flac.isEmpty());
    // The broken FLAC is the good template with bytes 5 and 6 overwritten, so only that header is
    // damaged.
    QByteArray brokenFlac = vjtest::ReadFile(flac);
    brokenFlac[5] = '\xFF';  // inside the STREAMINFO header
    brokenFlac[6] = '\xFF';
    // Each case writes its bytes under its own name; readable says whether the reader must accept
    // the file.
    const struct {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"empty.mp3", QByteArray(), false},
        {"text.mp3", QByteArray("this is not an MPEG stream at all\n").repeated(20), false},
        {"truncated.flac", vjtest::ReadFile(flac).left(30), false},
        {"broken.flac", brokenFlac, false},
        {"truncated.mp3", vjtest::ReadFile(mp3).left(2000), true},
        {"noext", vjtest::ReadFile(mp3), false},
        {"cover.jpg", QByteArray("\xFF\xD8\xFF"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.name);
        // The same temporary folder collects every bad file, each under a different name.
        vjtest::WriteFile(file, c.bytes);
        TtagReadResult r;
        if (c.readable) {
            EXPECT_TRUE(loader.ReaderForFile(file, 1, r));
        } else {
            EXPECT_FALSE(loader.ReaderForFile(file, 1, r));
        }
    }
    TtagReadResult r;
    // A path that does not exist must also be refused rather than read.
    EXPECT_FALSE(loader.ReaderForFile(dir.filePath("missing.mp3"), 1, r));
}

}  // namespace
