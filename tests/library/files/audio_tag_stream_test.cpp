#include "library/files/audio_tag_stream.h"

#include "common/errors.h"
#include "common/my_string_list.h"
#include "library/files/audio_tag_list_files.h"
#include "library/files/damaged_copy.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"
#include "library/scan/library_scan.h"

#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray Name(const char* name) { return QByteArray(1, static_cast<char>(std::strlen(name))) + name; }

// A property entry holding a one-byte integer.
QByteArray Int8(const char* name, std::int8_t v) {
    return Name(name) + QByteArray("\x02", 1) + QByteArray(1, static_cast<char>(v));
}

QByteArray RecordHead() { return QByteArray("TPF0") + Name("TaudioTag") + QByteArray(1, '\0'); }

using vjtest::Track;

QByteArray ListFile(const TaudioTagList& list) {
    TbinaryWriter out;
    AudioTagStream::WriteList(out, list);
    return out.Bytes();
}

}  // namespace

TEST(AudioTagStream, EmptyRecordIsTheAlwaysWrittenIntegers) {
    const QByteArray want = RecordHead() + Int8("TrackNo", 0) + Int8("GenreID", 0) + Int8("BitRate", 0) +
                            Int8("Duration", 0) + Int8("SampleRate", 0) + Int8("Channels", 0) +
                            Int8("MediaType", 0) + Int8("Data", 0) + QByteArray(2, '\0');
    EXPECT_EQ(AudioTagStream::EncodeTag(TaudioTag()), want);
}

TEST(AudioTagStream, IntegersTakeTheSmallestTag) {
    const std::pair<std::uint32_t, QByteArray> cases[] = {
        {100, QByteArray("\x02\x64", 2)},
        {200, QByteArray("\x03\xC8\x00", 3)},
        {70000, QByteArray("\x04\x70\x11\x01\x00", 5)},
        {4000000000u, QByteArray("\x04\x00\x28\x6B\xEE", 5)},  // the negative 32-bit pattern
        {static_cast<std::uint32_t>(-129), QByteArray("\x03\x7F\xFF", 3)},
    };
    for (const auto& [value, bytes] : cases) {
        TaudioTag tag;
        tag.SetTrackNo(value);
        const QByteArray encoded = AudioTagStream::EncodeTag(tag);
        EXPECT_TRUE(encoded.contains(Name("TrackNo") + bytes)) << value;
        TbinaryReader in(encoded);
        TaudioTag read;
        ASSERT_TRUE(AudioTagStream::ReadTag(in, read));
        EXPECT_EQ(read.TrackNo(), value);
    }
}

TEST(AudioTagStream, StringsTakeTheirTagAndReadBackEqual) {
    struct Case {
        QString title;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {QStringLiteral("Plain"), 6},
        {QString(300, QLatin1Char('x')), 12},
        {QStringLiteral("Café del Mar"), 20},
        {QStringLiteral("東京"), 18},  // three UTF-8 bytes a character: UTF-16 is shorter
    };
    for (const auto& c : cases) {
        TaudioTag tag;
        tag.SetTitle(c.title);
        const QByteArray encoded = AudioTagStream::EncodeTag(tag);
        const qsizetype at = encoded.indexOf(Name("Title"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(static_cast<std::uint8_t>(encoded[at + 6]), c.kind) << c.title.toStdString();
        TbinaryReader in(encoded);
        TaudioTag read;
        ASSERT_TRUE(AudioTagStream::ReadTag(in, read));
        EXPECT_EQ(read.Title(), c.title);
        EXPECT_EQ(read.TitleKey(), c.title.toUpper());
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(AudioTagStream, WholeRecordRoundTrips) {
    TaudioTag tag;
    vjtest::FillAll(tag);
    tag.SetFilename(QStringLiteral("/music/Æon/01.flac"));
    tag.SetDuration(-5);
    tag.SetModDate(45123.625);
    tag.ExtraFields().Add(QStringLiteral("TIT3=Ünïcode"));
    tag.SetTrackIndex(77);
    const QByteArray encoded = AudioTagStream::EncodeTag(tag);
    TbinaryReader in(encoded);
    TaudioTag read;
    ASSERT_TRUE(AudioTagStream::ReadTag(in, read));
    EXPECT_EQ(AudioTagStream::EncodeTag(read), encoded);
    EXPECT_EQ(read.MainArtist(), QStringLiteral("Air"));
    EXPECT_EQ(read.ModDate(), 45123.625);
    EXPECT_EQ(read.Duration(), -5);
    EXPECT_EQ(read.ExtraFields().ToStringList(), tag.ExtraFields().ToStringList());
}

TEST(AudioTagStream, ReaderAcceptsEveryTagOfAKind) {
    QByteArray wide = Name("Artist") + QByteArray("\x12\x02\x00\x00\x00", 5) + QByteArray("A\0B\0", 4);
    QByteArray record = RecordHead() + Name("Title") + QByteArray("\x0C\x03\x00\x00\x00", 5) + "abc" + wide +
                        Name("Album") + QByteArray("\x14\x02\x00\x00\x00", 5) + "\xC3\xA9" + Name("Comment") +
                        QByteArray("\x06\x01\xE9", 3) +  // Windows-1252 e acute
                        Name("Duration") + QByteArray("\x04\x10\x00\x00\x00", 5);
    double day = 40000.5;
    QByteArray date(reinterpret_cast<const char*>(&day), 8);
    record += Name("ModDate") + QByteArray("\x11", 1) + date + QByteArray(2, '\0');
    TbinaryReader in(record);
    TaudioTag read;
    QString error;
    ASSERT_TRUE(AudioTagStream::ReadTag(in, read, &error)) << error.toStdString();
    EXPECT_EQ(read.Title(), QStringLiteral("abc"));
    EXPECT_EQ(read.Artist(), QStringLiteral("AB"));
    EXPECT_EQ(read.Album(), QStringLiteral("é"));
    EXPECT_EQ(read.Comment(), QStringLiteral("é"));
    EXPECT_EQ(read.Duration(), 16);
    EXPECT_EQ(read.ModDate(), 40000.5);
}

TEST(AudioTagStream, InvalidUnicodeReadsWithoutLoss) {
    // UTF-8 that is not valid reads as Windows-1252; a lone UTF-16 surrogate is kept as it is.
    const QByteArray record = RecordHead() + Name("Title") + QByteArray("\x14\x02\x00\x00\x00", 5) +
                              "\xE9\x80" + Name("Album") + QByteArray("\x12\x01\x00\x00\x00", 5) +
                              QByteArray("\x00\xD8", 2) + QByteArray(2, '\0');
    TbinaryReader in(record);
    TaudioTag read;
    ASSERT_TRUE(AudioTagStream::ReadTag(in, read));
    EXPECT_EQ(read.Title(), QString::fromUtf8("é€"));
    ASSERT_EQ(read.Album().size(), 1);
    EXPECT_EQ(read.Album()[0].unicode(), 0xD800);
}

TEST(AudioTagStream, UndecodableRecordsAreRefused) {
    const QByteArray good = AudioTagStream::EncodeTag(*Track("/a.mp3", "A", "T"));
    QByteArray unknown = good;
    unknown.insert(RecordHead().size(), Int8("Rating", 3));
    QByteArray tooLong = RecordHead() + Name("Title") + QByteArray("\x0C\x01\x20\x00\x00", 5) +
                         QByteArray(8193, 'x') + QByteArray(2, '\0');
    QByteArray wrongKind = RecordHead() + Name("TrackNo") + QByteArray("\x06\x01x", 3) + QByteArray(2, '\0');
    QByteArray wrongClass = QByteArray("TPF0") + Name("TOther") + QByteArray(3, '\0');
    QByteArray hugeWide = RecordHead() + Name("Title") + QByteArray("\x12\xFF\xFF\xFF\x7F", 5);
    for (const QByteArray& bad :
         {unknown, tooLong, wrongKind, wrongClass, hugeWide, good.left(good.size() - 1)}) {
        TbinaryReader in(bad);
        TaudioTag read;
        QString error;
        EXPECT_FALSE(AudioTagStream::ReadTag(in, read, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AudioTagListFile, SavesAndLoadsAList) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("jukebox.dat"));
    TaudioTagList list;
    list.Add(Track("/m/a.mp3", "Air", "Talisman"));
    list.Add(Track("/m/b.mp3", "Moby", "Porcelain"));
    list.SetTitle(QStringLiteral("Library"));
    list.SetPlayMode(TaudioTagListMode{lmRandom, lmLoop});
    list.SetActive(true);
    ASSERT_TRUE(list.SaveToFile(file));
    EXPECT_EQ(list.LastFileSize(), QFileInfo(file).size());

    TaudioTagList read;
    std::vector<int> progress;
    read.OnListProcess = [&](TObject*, int i, int, TaudioTag*) { progress.push_back(i); };
    ASSERT_TRUE(read.LoadFromFile(file));
    EXPECT_TRUE(read.LoadDamage().isEmpty());
    EXPECT_EQ(read.Title(), QStringLiteral("Library"));
    EXPECT_TRUE(read.Active());
    EXPECT_EQ(read.PlayMode().ToByte(), 3);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(1)->Title(), QStringLiteral("Porcelain"));
    EXPECT_EQ(read.Items(1)->RecordId(), 1);
    EXPECT_EQ(progress, std::vector<int>{0});  // every 10th record
    EXPECT_EQ(ListFile(read), ListFile(list));

    EXPECT_TRUE(read.LoadFromFile(file, true));  // appending keeps what was there
    EXPECT_EQ(read.Count(), 4);
    EXPECT_FALSE(read.LoadFromFile(dir.filePath(QStringLiteral("missing.dat")), false));
    EXPECT_EQ(read.Count(), 4);
    EXPECT_THROW(list.SaveToFile(QString()), EvjError);
    EXPECT_FALSE(list.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.dat"))));
}

TEST(AudioTagListFile, DamagedFileKeepsWhatWasReadAndTheFileItself) {
    QTemporaryDir dir;
    TaudioTagList list;
    for (int i = 0; i < 3; ++i)
        list.Add(Track(QStringLiteral("/m/%1.mp3").arg(i), "A", QStringLiteral("T%1").arg(i)));
    const QByteArray whole = ListFile(list);
    std::vector<qsizetype> starts;
    for (qsizetype at = whole.indexOf("TPF0"); at >= 0; at = whole.indexOf("TPF0", at + 1))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), 3u);
    const std::vector<qsizetype> ends{starts[1], starts[2], whole.size()};
    const qsizetype secondRecord = starts[1];

    // Every possible truncation loads cleanly: the header or nothing, then whole records only.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const QString file = dir.filePath(QStringLiteral("cut.dat"));
        vjtest::WriteFile(file, whole.left(cut));
        TaudioTagList read;
        const bool header = read.LoadFromFile(file);
        EXPECT_EQ(header, cut >= starts[0]) << cut;
        const auto complete =
            std::count_if(ends.begin(), ends.end(), [cut](qsizetype end) { return end <= cut; });
        EXPECT_EQ(read.Count(), complete) << cut;
        EXPECT_EQ(read.LoadDamage().isEmpty(), cut < 4)
            << cut;  // a list cut short is damage, a few bytes are no list
    }

    QByteArray broken = whole;
    broken.replace(secondRecord + 5, 9, "TaudioTXX");  // the second record's class name
    const QString file = dir.filePath(QStringLiteral("jukebox.dat"));
    vjtest::WriteFile(file, broken);
    TaudioTagList read;
    EXPECT_TRUE(read.LoadFromFile(file));
    EXPECT_EQ(read.Count(), 1);
    EXPECT_TRUE(read.LoadDamage().contains(QStringLiteral("jukebox.dat.damaged")));
    EXPECT_EQ(vjtest::ReadFile(file + QStringLiteral(".damaged")), broken);

    const QByteArray badHeaders[] = {
        QByteArray("XXXX") + whole.mid(4),
        whole.left(whole.indexOf("TPF0") - 4) + QByteArray("\xFF\xFF\xFF\xFF", 4)};
    for (const QByteArray& bad : badHeaders) {
        vjtest::WriteFile(file, bad);
        TaudioTagList none;
        none.Add(Track("/keep.mp3", "K", "K"));
        none.LoadFromFile(file, true);
        EXPECT_EQ(none.Count(), 1);  // nothing added, nothing lost
    }
}

TEST(AudioTagListFile, EveryDamagedLoadKeepsItsOwnCopyUpToAHandful) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("jukebox.dat"));
    // Version k: k whole records, then one cut short.
    const auto damaged = [](int k) {
        TaudioTagList list;
        for (int i = 0; i <= k; ++i) list.Add(Track(QStringLiteral("/m/%1.mp3").arg(i), "A", "T"));
        QByteArray bytes = ListFile(list);
        bytes.chop(3);
        return bytes;
    };
    const auto load = [&](const QByteArray& bytes) {
        vjtest::WriteFile(file, bytes);
        TaudioTagList read;
        read.LoadFromFile(file);
        return read.LoadDamage();
    };
    const auto copies = [&] {
        std::vector<QByteArray> held;
        for (int n = 1; QFile::exists(DamagedCopy::CopyName(file, n)); ++n)
            held.push_back(vjtest::ReadFile(DamagedCopy::CopyName(file, n)));
        return held;
    };
    EXPECT_EQ(DamagedCopy::CopyName(file, 1), file + QStringLiteral(".damaged"));
    EXPECT_EQ(DamagedCopy::CopyName(file, 2), file + QStringLiteral(".damaged.2"));

    for (int k = 1; k <= 7; ++k) {
        const QString report = load(damaged(k));
        const int newest = std::min(k, DamagedCopy::kMaxCopies);
        EXPECT_TRUE(report.endsWith(DamagedCopy::CopyName(file, newest) + QLatin1Char('.')))
            << report.toStdString();
    }
    // The oldest went; the others are numbered from the oldest up.
    EXPECT_EQ(copies(),
              (std::vector<QByteArray>{damaged(3), damaged(4), damaged(5), damaged(6), damaged(7)}));

    // The same damaged file read again (nothing saved in between) pushes no older copy out.
    load(damaged(7));
    EXPECT_EQ(copies().front(), damaged(3));

    // A copy deleted by hand leaves a gap; the others close up behind the new one.
    ASSERT_TRUE(QFile::remove(DamagedCopy::CopyName(file, 2)));
    load(damaged(8));
    EXPECT_EQ(copies(),
              (std::vector<QByteArray>{damaged(3), damaged(5), damaged(6), damaged(7), damaged(8)}));
}

TEST(AudioTagListFile, BlockNamingAnExistingPlaylistMirrorsIt) {
    QTemporaryDir dir;
    auto index = std::make_shared<TmyStringList>();
    index->SetSorted(true);
    index->SetCaseSensitive(true);
    TaudioTagList library;
    library.SetFileNameIndex(index);
    library.Add(Track(dir.filePath(QStringLiteral("a.mp3")), "Air", "Talisman"));
    library.Add(Track(dir.filePath(QStringLiteral("b.mp3")), "Moby", "Porcelain"));

    const QString m3u = dir.filePath(QStringLiteral("party.m3u"));
    vjtest::WriteFile(m3u, "#EXTM3U\r\n\r\nb.mp3\r\n#EXTINF:1,x\r\nmissing.mp3\r\n" +
                               dir.filePath("a.mp3").toUtf8() + "\r\n");
    TaudioTagList stored;
    stored.Add(Track("/old/stale.mp3", "Old", "Stale"));
    stored.SetFilename(m3u);
    const QString file = dir.filePath(QStringLiteral("playlist.dat"));
    ASSERT_TRUE(stored.SaveToFile(file));

    TaudioTagList read;
    read.SetLibraryIndex(index);
    ASSERT_TRUE(read.LoadFromFile(file));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->Title(), QStringLiteral("Porcelain"));
    EXPECT_EQ(read.Items(1)->Title(), QStringLiteral("Talisman"));
    EXPECT_NE(read.Items(0), library.Items(1));  // copies of the library records
    EXPECT_EQ(read.Filename(), m3u);
    EXPECT_TRUE(read.LoadDamage().isEmpty());

    TaudioTagList withoutIndex;  // no library index: the stored records
    ASSERT_TRUE(withoutIndex.LoadFromFile(file));
    ASSERT_EQ(withoutIndex.Count(), 1);
    EXPECT_EQ(withoutIndex.Items(0)->Title(), QStringLiteral("Stale"));
}

TEST(AudioTagListFile, CatalogueMovesUnderTheDiscsMountPoint) {
    QTemporaryDir dir;
    TaudioTagList disc;
    disc.Add(Track("D:\\Album\\01.mp3", "A", "1"));
    disc.Add(Track("/media/other/02.mp3", "A", "2"));
    const QString file = dir.filePath(QStringLiteral("0A1B2C3D.dat"));
    ASSERT_TRUE(disc.SaveToFile(file));
    TaudioTagList read;
    ASSERT_TRUE(read.LoadFromFile(file, false, QStringLiteral("/media/cdrom")));
    EXPECT_EQ(read.Items(0)->Filename(), QStringLiteral("/media/cdrom/Album/01.mp3"));
    EXPECT_EQ(read.Items(1)->Filename(), QStringLiteral("/media/other/02.mp3"));
}

TEST(AudioTagListFile, ListOfListsRoundTripsAndStopsAtADamagedList) {
    QTemporaryDir dir;
    TaudioTagListList lists;
    for (const char* title : {"Party", "Chill"}) {
        auto list = std::make_shared<TaudioTagList>();
        list->SetTitle(QString::fromLatin1(title));
        list->Add(Track(QStringLiteral("/m/%1.mp3").arg(title), "A", QString::fromLatin1(title)));
        lists.AddList(list, lists.Count());
    }
    const QString file = dir.filePath(QStringLiteral("playlists.dat"));
    ASSERT_TRUE(AudioTagListFiles::SaveLists(file, lists));
    TaudioTagListList read;
    ASSERT_TRUE(AudioTagListFiles::LoadLists(file, read, nullptr));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Lists(1)->Title(), QStringLiteral("Chill"));
    EXPECT_EQ(read.Lists(1)->Items(0)->Title(), QStringLiteral("Chill"));

    QByteArray bytes = vjtest::ReadFile(file);
    bytes.chop(3);
    vjtest::WriteFile(file, bytes);
    TaudioTagListList partial;
    QString damage;
    EXPECT_FALSE(AudioTagListFiles::LoadLists(file, partial, nullptr, &damage));
    EXPECT_EQ(partial.Count(), 1);
    EXPECT_TRUE(damage.endsWith(file + QStringLiteral(".damaged.")));
    EXPECT_EQ(vjtest::ReadFile(file + QStringLiteral(".damaged")), bytes);
    // A second, different damage keeps the first copy.
    bytes.chop(3);
    vjtest::WriteFile(file, bytes);
    TaudioTagListList less;
    EXPECT_FALSE(AudioTagListFiles::LoadLists(file, less, nullptr, &damage));
    EXPECT_TRUE(damage.endsWith(file + QStringLiteral(".damaged.2.")));
    EXPECT_EQ(vjtest::ReadFile(file + QStringLiteral(".damaged.2")), bytes);
}

TEST(AudioTagListM3U, WritesExtendedInformationAndReadsItBack) {
    QTemporaryDir dir;
    TaudioTagList list;
    auto a = Track(dir.filePath(QStringLiteral("a.mp3")), "Air", "Talisman");
    a->SetDuration(187);
    list.Add(a);
    list.Add(Track(dir.filePath(QStringLiteral("b.mp3")), "", "Untitled"));
    const QString m3u = dir.filePath(QStringLiteral("list.m3u"));
    ASSERT_TRUE(list.SaveToM3U(m3u, true, true, false));
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(m3u)).split(QLatin1Char('\n')),
              (QStringList{"#EXTM3U", "#EXTINF:0,Dummy Entry", "DoesNotExist", "#EXTINF:187,Air - Talisman",
                           a->Filename(), "#EXTINF:0,Untitled", dir.filePath("b.mp3"), ""}));
    EXPECT_EQ(list.Filename(), m3u);
    ASSERT_TRUE(list.SaveToM3U(m3u, false, false, true));
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(m3u)).count(QLatin1Char('\n')), 9);

    const auto index = TlibraryScan::MakeIndex(list);
    vjtest::WriteFile(dir.filePath("win.m3u"), "sub\\..\\a.mp3\r\n#comment\r\n\r\nnone.mp3\r\n");
    TaudioTagList read;
    read.SetLibraryIndex(index);
    ASSERT_TRUE(read.LoadFromM3U(dir.filePath("win.m3u"), false));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Items(0)->Filename(), a->Filename());
    EXPECT_EQ(read.Filename(), dir.filePath("win.m3u"));
}

TEST(AudioTagListM3U, ReadsFileUrlsWindowsPathsAndStreams) {
    QTemporaryDir dir;
    TaudioTagList library;
    for (const char* file : {"/srv/music/Pop/Abba/Gold/01.mp3", "/srv/music/Pop/Queen/Gold/01.mp3",
                             "/srv/music/Pop/Abba/Gold/02.mp3", "/srv/music/Über Alles.mp3"})
        library.Add(Track(QString::fromUtf8(file), "A", "T"));
    const auto index = TlibraryScan::MakeIndex(library);

    struct Case {
        const char* line;
        const char* want;  // the track's file name; empty: dropped
    };
    const Case cases[] = {
        {"file:///srv/music/%C3%9Cber%20Alles.mp3", "/srv/music/Über Alles.mp3"},
        {"FILE://localhost/srv/music/Pop/Abba/Gold/02.mp3", "/srv/music/Pop/Abba/Gold/02.mp3"},
        {"file://nas/music/Pop/Abba/Gold/02.mp3", ""},  // another machine's file
        // Windows paths: the record whose folders match the most trailing folders, letter case
        // ignored; at least the file's own folder must match, and only one record may match best.
        {"C:\\Music\\Pop\\Abba\\Gold\\01.mp3", "/srv/music/Pop/Abba/Gold/01.mp3"},
        {"c:/music/pop/queen/GOLD/01.MP3", "/srv/music/Pop/Queen/Gold/01.mp3"},
        {"\\\\nas\\share\\Abba\\Gold\\01.mp3", "/srv/music/Pop/Abba/Gold/01.mp3"},
        {"D:\\Other\\Gold\\01.mp3", ""},             // Abba's or Queen's: not guessed
        {"C:\\Music\\Elsewhere\\02.mp3", ""},        // the name alone is not enough
        {"C:\\Music\\Pop\\Abba\\Gold\\09.mp3", ""},  // not in the library
        {"http://radio.example/live", "http://radio.example/live"},
        {"https://radio.example/aac?x=1", "https://radio.example/aac?x=1"},
    };
    QByteArray m3u = "#EXTM3U\n";
    for (const auto& c : cases) {
        if (QByteArray(c.line).startsWith("http:")) m3u += "#EXTINF:-1 logo=\"a,b\",Radio, Example\n";
        m3u += QByteArray(c.line) + "\n";
    }
    const QString file = dir.filePath(QStringLiteral("linux.m3u"));
    vjtest::WriteFile(file, m3u);
    TaudioTagList read;
    read.SetLibraryIndex(index);
    ASSERT_TRUE(read.LoadFromM3U(file, false));
    QStringList want;
    for (const auto& c : cases)
        if (*c.want) want << QString::fromUtf8(c.want);
    QStringList got;
    for (const auto& tag : read) got << tag->Filename();
    EXPECT_EQ(got, want);

    ASSERT_EQ(read.Count(), want.size());
    const auto radio = read.Items(read.Count() - 2);
    const auto aac = read.Items(read.Count() - 1);
    EXPECT_EQ(radio->MediaType(), mtURL);
    EXPECT_EQ(radio->Title(), QStringLiteral("Radio, Example"));  // from the line before it
    EXPECT_EQ(aac->MediaType(), mtURL);
    EXPECT_EQ(aac->Title(), aac->Filename());
    EXPECT_NE(read.Items(0), library.Items(3));  // library records come as copies
}

TEST(AudioTagListCsv, ExportsHeaderPlaceholdersAndRows) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("jukebox.csv"));
    TaudioTagList list;
    list.Add(Track("/m/a;b.mp3", "Air", "Say \"hi\""));
    ASSERT_TRUE(list.ExportCsv(csv, QLatin1Char(';'), false, true, false, QStringLiteral("Lib")));
    QStringList lines = QString::fromUtf8(vjtest::ReadFile(csv)).split(QLatin1Char('\n'));
    lines.removeLast();
    ASSERT_EQ(lines.size(), 1 + 51 + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Filename;PathPart;FilePart;")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";[Dummy];[Dummy];[Dummy];")));
    EXPECT_TRUE(lines[52].startsWith(
        QStringLiteral("\"/m/a;b.mp3\";/m/;\"a;b.mp3\";mp3;/m/[No Album];Say \"\"hi\"\";Air;")));
    EXPECT_TRUE(lines[52].endsWith(QStringLiteral(";Lib")));

    ASSERT_TRUE(list.ExportCsv(csv, QLatin1Char(';'), true, false, true));
    lines = QString::fromUtf8(vjtest::ReadFile(csv)).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 55);  // one more row, no second header
    ASSERT_TRUE(list.ExportCsv(csv, QLatin1Char(','), false, false, false));
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(csv)).count(QLatin1Char('\n')), 2);
}
