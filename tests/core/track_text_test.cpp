/*
 * Tests how tracks become display text. Format strings are expanded with ExpandFormat and then
 * rendered by RenderTrackText with a font callback. FillTrackTags fills tags from a track's fields
 * and statistics. Helpers convert durations to text and look up font masks. TformatStringContainer
 * holds the named format strings, and TtagListDisplaySettings holds the list display options; both
 * are loaded from and saved to ini files and raise OnChange.
 */
#include "core/track_text.h"
#include "core/format_strings.h"
#include "core/tag_list_display_settings.h"

#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "library/stats/dynamic_tag_info.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

namespace {

// Each font shows as «MASK», so the expected rows read as the fonts they switch to.
QString FakeFont(const QString& mask) { return QStringLiteral("«") + mask + QStringLiteral("»"); }

// One rendering case; the defaults cover most rows, so only the star and track-number cases set
// the last two fields.
struct RowCase {
    const char* name;
    const char* format;
    const char* want;
    bool noStars = false;
    // Digits the track number is padded to: display number 7 renders as "07" at 2 and "007" at 3.
    int width = 3;
};

TEST(TrackText, RendersFormatsThroughAllThreeStages) {
    const RowCase cases[] = {
        {"default row", "%2 <FDU:[>%t<FDU:]> %*%c%1",
         "«FTI»Talisman«FCH» «FDU»[«FDU»3:07«FCH»«FDU»] <stars:x>\r\n«FAR»Air«FCH»"},
        {"repeated title stays unfilled", "%2/%2", "«FTI»Talisman«FCH»/«FTI»<TI>«FCH»"},
        {"no stars", "%2 %*", "«FTI»Talisman«FCH» ", true},
        {"track number two digits", "%6 : %2", "«FTN»07«FCH» : «FTI»Talisman«FCH»", false, 2},
        {"track number three digits", "%6", "«FTN»007«FCH»", false, 3},
        {"comment tag FCOM takes the comment font", "%9", "«FCO»Live at <lt>home<gt>«FCH»"},
        {"year", "%4", "«FDU»1998«FCH»"},
        {"genre and album", "%5|%3", "«FGE»Electronic«FCH»|«FAL»Moon Safari«FCH»"},
        {"upper-case C is no line break", "%2%C", "«FTI»Talisman«FCH»%C"},
        {"CR tag", "a<CR>b", "a\rb"},
        {"extra field", "%2 <X:TPUB>", "«FTI»Talisman«FCH» «FXT»Source «gt» Sink«FCH»"},
        {"missing extra field", "<X:NONE>", "«FXT»«FCH»"},
        {"unclosed tag ends the tags", "%2 <FDU:[", "«FTI»Talisman«FCH» <FDU:["},
        {"unknown tags stay", "<b>%2</b>", "<b>«FTI»Talisman«FCH»</b>"},
        {"tag names ignore case", "<fdu:(><ti>", "«FDU»(Talisman"},
    };
    auto track = vjtest::Track(QStringLiteral("/m/t.mp3"), QStringLiteral("Air"), QStringLiteral("Talisman"));
    // 187 seconds is 3 minutes 7 seconds, the "3:07" in the default row.
    track->SetDuration(187);
    // The track number 12 never appears in the expected rows; only the display number 7 does.
    track->SetTrackNo(12);
    track->SetDisplayTrackNo(7);
    track->SetDate(QStringLiteral("1998-05-06"));
    track->SetComment(QStringLiteral("Live at <home>"));
    track->SetGenreString(QStringLiteral("Electronic"));
    track->SetAlbum(QStringLiteral("Moon Safari"));
    // The value holds a '>', so the extra-field row checks that it comes out as the <gt> escape.
    track->ExtraFields().Add(QStringLiteral("TPUB=Source > Sink"));
    for (const auto& c : cases) {
        // Stage one turns the %-codes into tags; noStars decides whether %* keeps a star tag, as
        // the "no stars" row shows.
        const QString tmpl = ExpandFormat(QString::fromUtf8(c.format), c.noStars);
        const QString got = RenderTrackText(track.get(), tmpl, FakeFont, true, c.width, QString());
        QString want = QString::fromUtf8(c.want);
        // The expected rows write the escape as «gt»; it becomes the literal <gt> before the
        // comparison.
        want.replace(QStringLiteral("«gt»"), QStringLiteral("<gt>"));
        EXPECT_EQ(got, want) << c.name;
    }
}

// Field values are escaped: each '<' becomes <lt> and each '>' becomes <gt>, including the
// unknown-artist text used for an empty artist.
TEST(TrackText, FieldValuesEnterAsTextWhateverTheyHold) {
    struct Case {
        const char* name;
        QString artist, title, unknown, want;
    };
    // 2000 characters are passed through whole, with no truncation.
    const QString longTitle(2000, QLatin1Char('x'));
    const Case cases[] = {
        {"markup in a title", "A", "1 < 2 <b>bold</b>", "", "1 <lt> 2 <lt>b<gt>bold<lt>/b<gt>/A"},
        {"emoji", "😀 Band", "Smile 🎵", "", "Smile 🎵/😀 Band"},
        {"long title", "A", longTitle, "", longTitle + "/A"},
        {"empty title", "A", "", "", "/A"},
        {"unknown artist", "", "T", "<Unknown>", "T/<lt>Unknown<gt>"},
    };
    for (const auto& c : cases) {
        auto track = vjtest::Track(QStringLiteral("/m/t.mp3"), c.artist, c.title);
        EXPECT_EQ(FillTrackTags(*track, QStringLiteral("<TI>/<AR>"), false, 3, c.unknown), c.want) << c.name;
    }
}

TEST(TrackText, StarsFollowTheRatingOfThePlayStatistics) {
    auto track = vjtest::Track(QStringLiteral("/m/t.mp3"), QStringLiteral("A"), QStringLiteral("T"));
    // With no statistics attached, the rating tag renders as the x placeholder.
    EXPECT_EQ(FillTrackTags(*track, QStringLiteral("<RA>"), false, 3, {}), QStringLiteral("<stars:x>"));
    auto stats = std::make_shared<TdynamicTagInfo>();
    track->SetStatistics(stats);
    // A fresh statistics object with no rating set still gives x, while an explicit rating of 0
    // gives 0.
    EXPECT_EQ(FillTrackTags(*track, QStringLiteral("<RA>"), false, 3, {}), QStringLiteral("<stars:x>"));
    for (int rating : {0, 3, 5}) {
        stats->SetRating(rating);
        EXPECT_EQ(FillTrackTags(*track, QStringLiteral("<RA>"), false, 3, {}),
                  QStringLiteral("<stars:%1>").arg(rating));
    }
}

TEST(TrackText, DurationsAndFontMasks) {
    // 3725 seconds is 62 minutes 5 seconds; minutes are not rolled into hours here, and negative
    // input clamps to zero.
    EXPECT_EQ(MinutesSecondsText(3725), QStringLiteral("62:05"));
    EXPECT_EQ(MinutesSecondsText(-4), QStringLiteral("0:00"));
    EXPECT_EQ(HoursMinutesSecondsText(3725), QStringLiteral("1:02:05"));
    EXPECT_EQ(TrackFontMask(QStringLiteral("duration/details")), QStringLiteral("FDU"));
    EXPECT_EQ(TrackFontMask(QStringLiteral("Track Index")), QStringLiteral("FTN"));
    // A name with no font mapping gives an empty mask.
    EXPECT_EQ(TrackFontMask(QStringLiteral("Heading")), QString());
}

TEST(TformatStringContainer, KeysLookupsAndTheSkinsLinesWin) {
    TformatStringContainer formats;
    // Keys are matched without regard to case, as the lower-case lookup below shows; an unknown
    // key gives an empty string.
    EXPECT_EQ(formats.Items(fsSongTitleFull).Key(), QStringLiteral("SongTitlefull"));
    EXPECT_EQ(formats.ByKey(QStringLiteral("songtitlefull")),
              QStringLiteral("%1 - %2 [%3 - <FTN:Track> %6]"));
    EXPECT_EQ(formats.ByKey(QStringLiteral("NoSuchKey")), QString());
    EXPECT_EQ(formats.IndexOfNiceName(QStringLiteral("cover art")), fsCoverArt);

    int changes = 0;
    formats.OnChange.Add(&changes, [&](TObject*) { ++changes; });
    TiniFile settings, skin;
    settings.LoadFromText(QStringLiteral("[FormatStrings]\nQueueList=%1\nCoverArt=%2\nNoSuchItem=%9\n"));
    skin.LoadFromText(QStringLiteral("[FormatStrings]\nQueueList=%3\n"));
    // Each load raises OnChange once, so the two loads give a count of 2. The later file wins for
    // QueueList, and the unknown NoSuchItem key is ignored.
    formats.LoadFromIni(settings);
    formats.LoadFromIni(skin);
    EXPECT_EQ(formats.Format(fsQueueList), QStringLiteral("%3"));
    EXPECT_EQ(formats.Format(fsCoverArt), QStringLiteral("%2"));
    EXPECT_EQ(formats.Format(fsAlphabeticalTrackList), TformatStringContainer::DefaultFormat(0));
    EXPECT_EQ(changes, 2);

    formats.Reset();  // items 0..12 only
    EXPECT_EQ(formats.Format(fsQueueList), TformatStringContainer::DefaultFormat(fsQueueList));
    EXPECT_EQ(formats.Format(fsCoverArt), QStringLiteral("%2"));

    TiniFile out;
    formats.SaveToIni(out);
    // Saving writes every one of the fsCount formats, defaults included.
    EXPECT_EQ(out.ReadSection(QStringLiteral("FormatStrings")).size(), fsCount);
    EXPECT_EQ(out.ReadRawString(QStringLiteral("FormatStrings"), QStringLiteral("TrackNumbers")),
              QStringLiteral("%6 : "));
}

// Settings loads raise a single OnChange each, and sort-order values are mapped to a valid order.
TEST(TtagListDisplaySettings, ReadsInOneUpdateAndKeepsSaneSortOrders) {
    TtagListDisplaySettings s;
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);
    int changes = 0;
    s.OnChange.Add(&changes, [&](TObject*) { ++changes; });
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[TrackListDisplaySettings]\nUnknownArtistString=Nobody\n"
                       "SortNoTrackNumbers=12\nDisplayTrackNumbers=0\n"));
    // All three values change, yet OnChange fires only once for the whole load.
    s.LoadFromIni(ini, TtagListDisplaySettings::TrackListSection());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.UnknownArtistString(), QStringLiteral("Nobody"));
    // The stored 12 is read as tstTrackFilename.
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackFilename);
    EXPECT_FALSE(s.DisplayTrackNumbers());

    ini.LoadFromText(QStringLiteral("[QueueListDisplaySettings]\nSortNoTrackNumbers=99\n"));
    s.LoadFromIni(ini, TtagListDisplaySettings::QueueListSection());
    // 99 in the queue-list section falls back to tstTrackTitle.
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);

    TiniFile out;
    s.SetUnknownArtistString(QStringLiteral("?"));
    // The count is 3: one from each of the two loads plus one from the setter.
    EXPECT_EQ(changes, 3);
    s.SaveToIni(out, QStringLiteral("X"));
    EXPECT_EQ(out.ReadString(QStringLiteral("X"), QStringLiteral("UnknownArtistString")),
              QStringLiteral("?"));
    // The saved 3 is the tstTrackTitle left by the second load.
    EXPECT_EQ(out.ReadInteger(QStringLiteral("X"), QStringLiteral("SortNoTrackNumbers"), -1), 3);
}

}  // namespace
