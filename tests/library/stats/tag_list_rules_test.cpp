/*
 * Tests tag-list rules that keep tracks by genre, year, artist and path, as well as the named
 * collection that stores many rule sets in one file. Apply copies the tracks that pass every
 * active filter into a target list. It runs one pass per filter in a fixed order and reports
 * start, progress and finish events. Each rule set saves under a section named after it, which is
 * why names that could break that section are refused.
 */
#include "library/stats/tag_list_rules.h"
#include "library/stats/tag_list_rules_collection.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using TagPtr = std::shared_ptr<TaudioTag>;

struct TrackData {
    const char* file;
    const char* genre;
    const char* date;
    const char* artist;
};

// Tracks a..f: the letter is the title, so results read as a string of letters.
const TrackData kTracks[] = {
    {"/music/Jazz/a.mp3", "Jazz", "1995", "Miles"},
    {"/music/JazzFunk/b.mp3", "Funk", "1998-07-14", "Jamiroquai"},
    {"/music/Rock/c.mp3", "rock", "1975", "Queen"},
    {"/music/Rock/d.mp3", "", "", "queen"},
    {"/music/Pop/e.mp3", "Pop", "199x", "Abba"},
    {"/Music/jazz/f.mp3", "Rock", "2001", "Air"},
};

void FillSource(TaudioTagList& list) {
    for (const TrackData& s : kTracks) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(QString::fromUtf8(s.file));
        tag->SetGenreString(QString::fromUtf8(s.genre));
        tag->SetDate(QString::fromUtf8(s.date));
        tag->SetArtist(QString::fromUtf8(s.artist));
        // The title is the first letter of the file name, so "/music/Jazz/a.mp3" gets title "a".
        tag->SetTitle(tag->Filename().section(QLatin1Char('/'), -1).left(1));
        list.Add(tag);
    }
}

QString Titles(const TaudioTagList& list) {
    QString out;
    for (const auto& tag : list) out += tag->Title();
    return out;
}

enum Filter { fGenre, fYear, fArtist, fPath };

struct FilterCase {
    Filter filter;
    QStringList entries;  // genres, artists or paths
    int from, to;
    bool negated;
    const char* want;
};

// Turns on one filter with the given entries or year range; the other filters stay off.
void UseFilter(TtagListRules& rules, const FilterCase& c) {
    switch (c.filter) {
        case fGenre:
            rules.UseGenres = true;
            rules.NotGenres = c.negated;
            rules.Genres().AddStrings(c.entries);
            break;
        case fYear:
            rules.UseYear = true;
            rules.NotYear = c.negated;
            rules.FromYear = c.from;
            rules.ToYear = c.to;
            break;
        case fArtist:
            rules.UseArtists = true;
            rules.NotArtist = c.negated;
            rules.Artists().AddStrings(c.entries);
            break;
        case fPath:
            rules.UsePaths = true;
            rules.NotPaths = c.negated;
            rules.Paths().AddStrings(c.entries);
            break;
    }
}

TEST(TtagListRules, EachFilterAloneAndTurnedRound) {
    // Genre and artist matching ignores letter case, while a path is a case-sensitive prefix. For
    // example, "/music/Jazz" keeps a and b (JazzFunk) but not f under "/Music/jazz". A full date
    // such as "1998-07-14" counts as 1998, while an empty date or "199x" counts as 0, so the range
    // 0 to 1999 keeps d and e too.
    const FilterCase cases[] = {
        {fGenre, {"Rock"}, 0, 0, false, "cf"},   // letter case ignored
        {fGenre, {"Rock"}, 0, 0, true, "abde"},  // turned round keeps tracks without a genre
        {fYear, {}, 1990, 1999, false, "ab"},    // a full date counts by its year; empty and
                                                 // non-numeric dates count as year 0
        {fYear, {}, 1990, 1999, true, "cdef"},
        {fYear, {}, 0, 1999, false, "abcde"},
        {fArtist, {"QUEEN"}, 0, 0, false, "cd"},
        {fArtist, {"Queen"}, 0, 0, true, "abef"},
        {fPath, {"/music/Jazz"}, 0, 0, false, "ab"},  // a plain prefix: JazzFunk too; folders keep their
                                                      // letter case
        {fPath, {"/music/Jazz"}, 0, 0, true, "cdef"},
        {fPath, {"/music/Pop/", "/Music/"}, 0, 0, false, "ef"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "filter " << c.filter << " negated " << c.negated << " want " << c.want);
        TaudioTagList source, target;
        FillSource(source);
        TtagListRules rules;
        UseFilter(rules, c);
        EXPECT_TRUE(rules.IsActive());
        rules.Apply(source, target, false);
        EXPECT_EQ(Titles(target).toStdString(), c.want);
    }
}

TEST(TtagListRules, FiltersTogetherKeepOnlyTracksPassingAll) {
    TaudioTagList source, target;
    FillSource(source);
    TtagListRules rules;
    rules.UseGenres = true;
    rules.Genres().Add(QStringLiteral("Rock"));
    rules.UseArtists = true;
    // Only c is both Rock and by Queen. Track d is by queen but has no genre, so it fails the
    // genre filter.
    rules.Artists().Add(QStringLiteral("Queen"));
    rules.Apply(source, target, false);
    EXPECT_EQ(Titles(target), QStringLiteral("c"));

    TtagListRules inactive;
    EXPECT_FALSE(inactive.IsActive());
    // With no filter turned on, every source track passes.
    inactive.Apply(source, target, false);
    EXPECT_EQ(Titles(target), QStringLiteral("abcdef"));
}

TEST(TtagListRules, PassesRunGenreYearArtistPathAndReport) {
    TaudioTagList source, target;
    FillSource(source);
    target.Add(std::make_shared<TaudioTag>());  // replaced, not kept
    TtagListRules rules;
    // A factor of 1 reports every track, so the first index of each pass can mark where that pass
    // starts.
    rules.SetProgressFactor(1);
    rules.UsePaths = true;
    rules.Paths().Add(QStringLiteral("/music/"));  // c d e b a
    rules.UseArtists = true;
    rules.NotArtist = true;
    rules.Artists().Add(QStringLiteral("Abba"));
    rules.UseYear = true;
    rules.FromYear = 1970;  // drops d, e
    rules.UseGenres = true;
    rules.NotGenres = true;
    rules.Genres().Add(QStringLiteral("Jazz"));  // drops a

    QStringList log;
    rules.OnStart = [&](TObject*, const QString& text) { log << text; };
    rules.OnProgress = [&](TtagListRules*, int index, TaudioTag*, int count) {
        if (index == 0) log << QStringLiteral("pass of %1").arg(count);
    };
    rules.OnFinish = [&](TObject*) { log << QStringLiteral("finished"); };
    int changes = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    // The passes run genre, year, artist, then path. Dropping Jazz leaves b, c, d, e and f. From
    // 1970 drops the year-0 tracks d and e. Not Abba keeps b, c and f. The prefix "/music/" then
    // drops f, which sits under "/Music/".
    rules.Apply(source, target, true);
    // genre sees all six, year the five without Jazz, artist the three dated 1970 or later,
    // path what is left.
    EXPECT_EQ(
        log, (QStringList{"Applying Rules", "pass of 6", "pass of 5", "pass of 3", "pass of 3", "finished"}));
    EXPECT_EQ(Titles(target), QStringLiteral("bc"));
    // The target's old entry is replaced and the new tracks are added, all reported as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_NE(target.Items(0), source.Items(1));  // copies were asked for
    EXPECT_EQ(target.Items(0)->Filename(), source.Items(1)->Filename());
}

TEST(TtagListRules, ProgressOfALargeLibraryIsThrottled) {
    struct Case {
        int tracks, factor;
        int wantEvents;
    };
    // The factor 10 cases report at most every tenth track, or a hundredth of the tracks for large
    // lists, plus the last one. So 25 tracks report at indices 0, 10, 20 and 24, and 100000 tracks
    // give 100 events plus the last.
    const Case cases[] = {
        {25, 10, 4},  // 0, 10, 20 and the last
        {25, 1, 25},
        {100000, 10, 101},  // a hundredth of the tracks at most, and the last
    };
    for (const Case& c : cases) {
        TaudioTagList source, target;
        source.BeginUpdate();
        for (int i = 0; i < c.tracks; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetDate(QStringLiteral("2000"));
            source.Add(tag);
        }
        source.EndUpdate();
        TtagListRules rules;
        rules.SetProgressFactor(c.factor);
        // The default year range keeps every track dated 2000, so the target receives all of them.
        rules.UseYear = true;
        int events = 0, last = -1;
        rules.OnProgress = [&](TtagListRules*, int index, TaudioTag*, int) {
            ++events;
            last = index;
        };
        rules.Apply(source, target, false);
        EXPECT_EQ(events, c.wantEvents) << c.tracks;
        EXPECT_EQ(last, c.tracks - 1);
        EXPECT_EQ(target.Count(), c.tracks);
    }
}

TEST(TtagListRules, ClearAndAssign) {
    TtagListRules a;
    a.SetName(QStringLiteral("Seventies"));
    a.UseYear = a.NotYear = a.UsePaths = true;
    a.FromYear = 1970;
    a.Genres().Add(QStringLiteral("Rock"));
    TtagListRules b;
    b.AssignRules(&a);
    EXPECT_EQ(b.Name(), QStringLiteral("Seventies"));
    EXPECT_TRUE(b.NotYear && b.UsePaths);
    EXPECT_EQ(b.FromYear, 1970);
    EXPECT_EQ(b.Genres().Count(), 1);
    // Assigning from null resets to defaults: empty name, every flag off, ToYear 9999 and empty
    // lists.
    b.AssignRules(nullptr);
    EXPECT_TRUE(b.Name().isEmpty());
    EXPECT_FALSE(b.IsActive() || b.NotYear);
    EXPECT_EQ(b.ToYear, 9999);
    EXPECT_EQ(b.Genres().Count(), 0);
}

TEST(TtagListRules, NamesThatWouldBreakTheRulesFileAreRefused) {
    // Blanks around a name do not survive the file: "Party " would come back as "Party".
    for (const char* bad :
         {"Best]of", "=Rock", "two\nlines", "cr\rhere", "Party ", " Party", "\tParty", "  "}) {
        TtagListRules rules;
        EXPECT_THROW(rules.SetName(QString::fromUtf8(bad)), EvjError) << bad;
        EXPECT_TRUE(rules.Name().isEmpty());
    }
    TtagListRules ok;
    // A leading "[" and an "=" later in the name are accepted.
    ok.SetName(QStringLiteral("[Rock a=b"));
    EXPECT_EQ(ok.Name(), QStringLiteral("[Rock a=b"));
    ok.SetName(QStringLiteral("Party  Mix"));  // blanks inside stay
    EXPECT_EQ(ok.Name(), QStringLiteral("Party  Mix"));

    TtagListRulesCollection collection;
    // A rule set without a name cannot be stored, so adding one throws and the collection stays
    // empty.
    EXPECT_THROW(collection.AddRules(std::make_shared<TtagListRules>()), EvjError);  // no name: not storable
    EXPECT_EQ(collection.Count(), 0);
}

TtagListRulesPtr Named(const char* name) {
    auto rules = std::make_shared<TtagListRules>();
    rules->SetName(QString::fromUtf8(name));
    return rules;
}

TEST(TtagListRulesCollection, FindsByNameAndTellsOfChanges) {
    TtagListRulesCollection collection;
    int changes = 0;
    collection.OnChange = [&](TObject*) { ++changes; };
    const auto first = Named("Party");
    const auto chill = Named("chill");
    const auto second = Named("PARTY");
    collection.AddRules(first);
    collection.AddRules(chill);
    collection.AddRules(second);
    EXPECT_EQ(changes, 3);
    // Names match regardless of letter case; with two rule sets sharing a name, the one added last
    // is found.
    EXPECT_EQ(collection.FindRules(QStringLiteral("party")), second);  // the last of a shared name
    EXPECT_TRUE(collection.HasRules(QStringLiteral("Chill")));
    EXPECT_FALSE(collection.HasRules(QStringLiteral("Jazz")));

    TmyStringList names;
    collection.RuleNames(names);
    ASSERT_EQ(names.Count(), 3);
    // Names come out sorted regardless of letter case, and each name carries its rule set as its
    // object.
    EXPECT_EQ(names[0], QStringLiteral("chill"));
    EXPECT_EQ(names.Objects(0), chill);

    collection.RemoveRules(chill.get());
    EXPECT_EQ(collection.Count(), 2);
    collection.BeginUpdate();
    collection.RemoveRules(first.get());
    collection.ClearRules();
    // Inside BeginUpdate, removing and clearing raise no event. EndUpdate then raises exactly one.
    EXPECT_EQ(changes, 4);
    collection.EndUpdate();
    EXPECT_EQ(changes, 5);
}

TEST(TtagListRulesCollection, RulesFileRoundTripInKeyOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rules.dat"));
    // Text already in the file must not survive a save.
    vjtest::WriteFile(path, "[Stale]\nUseYear=1\n");  // replaced entirely by a save

    TtagListRulesCollection collection;
    auto party = Named("Party");
    party->UseArtists = true;
    party->Artists().AddStrings(
        {QStringLiteral("Earth, Wind & Fire"), QStringLiteral("ABBA"), QStringLiteral("The \"Real\" Thing")});
    party->UseGenres = party->NotGenres = true;
    party->Genres().AddStrings(
        {QStringLiteral("Disco"), QStringLiteral("disco")});  // one entry: letter case ignored
    party->UsePaths = true;
    party->Paths().Add(QStringLiteral("/srv/music/party mix"));
    party->UseYear = true;
    party->FromYear = 1975;
    party->ToYear = 1985;
    collection.AddRules(party);
    collection.AddRules(Named("Everything"));
    collection.SaveToFile(path);

    // Each rule set is written under its name with keys in a fixed order. List entries are sorted
    // and joined by commas. An entry holding a comma, a blank or a quote is quoted, with inner
    // quotes doubled. A rule set left at its defaults still writes every key.
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(path)).toStdString(),
              "[Party]\n"
              "Artists=ABBA,\"Earth, Wind & Fire\",\"The \"\"Real\"\" Thing\"\n"
              "UseArtists=1\n"
              "Genres=Disco\n"
              "UseGenres=1\n"
              "Paths=\"/srv/music/party mix\"\n"
              "UsePaths=1\n"
              "UseYear=1\n"
              "FromYear=1975\n"
              "ToYear=1985\n"
              "NotArtist=0\n"
              "NotGenres=1\n"
              "NotYear=0\n"
              "NotPaths=0\n"
              "\n"
              "[Everything]\n"
              "Artists=\n"
              "UseArtists=0\n"
              "Genres=\n"
              "UseGenres=0\n"
              "Paths=\n"
              "UsePaths=0\n"
              "UseYear=0\n"
              "FromYear=0\n"
              "ToYear=9999\n"
              "NotArtist=0\n"
              "NotGenres=0\n"
              "NotYear=0\n"
              "NotPaths=0\n");

    TtagListRulesCollection back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Count(), 2);
    const auto read = back.FindRules(QStringLiteral("party"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name(), QStringLiteral("Party"));
    // Quoted entries read back exactly as they were added.
    EXPECT_EQ(read->Artists().ToStringList(), party->Artists().ToStringList());
    EXPECT_EQ(read->Genres().ToStringList(), QStringList{QStringLiteral("Disco")});
    EXPECT_EQ(read->Paths().ToStringList(), party->Paths().ToStringList());
    EXPECT_TRUE(read->UseArtists && read->UseGenres && read->NotGenres && read->UsePaths && read->UseYear);
    EXPECT_FALSE(read->NotArtist || read->NotYear || read->NotPaths);
    EXPECT_EQ(read->FromYear, 1975);
    EXPECT_EQ(read->ToYear, 1985);
}

TEST(TtagListRules, WithoutPathSupportOnlyNotPathsIsWritten) {
    TiniFile ini;
    TtagListRules rules;
    rules.PathsSupported = false;
    rules.UsePaths = true;
    rules.Paths().Add(QStringLiteral("/srv"));
    rules.WriteTo(ini, QStringLiteral("JukeboxRules"));
    // With paths unsupported, Paths and UsePaths are left out of the section, but NotPaths is
    // still written.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("JukeboxRules")),
              (QStringList{"Artists", "UseArtists", "Genres", "UseGenres", "UseYear", "FromYear", "ToYear",
                           "NotArtist", "NotGenres", "NotYear", "NotPaths"}));
    ini.WriteString(QStringLiteral("JukeboxRules"), QStringLiteral("UsePaths"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("JukeboxRules"), QStringLiteral("NotPaths"), QStringLiteral("1"));
    TtagListRules read;
    read.PathsSupported = false;
    // Paths are unsupported, so both path flags stay off even though the section sets them to 1.
    read.ReadFrom(ini, QStringLiteral("JukeboxRules"));
    EXPECT_FALSE(read.UsePaths || read.NotPaths);
}

}  // namespace
