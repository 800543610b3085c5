/*
 * Checks jukebox slots: each slot is "Type:Name" text, and a TjukeboxSlotList holds the slots and
 * passes each activation to an optional IjukeboxSlotTarget. ActivateSlot takes a zero-based index
 * and returns success. ActivateSlotNumber takes a one-based number and returns a report string.
 * The first tests drive the list against a recording target and an ini file. The fixture tests
 * load slots with the real jukebox's settings and check that activating them changes the preloaded
 * playlist, random play, rules, pool and player.
 */
#include "jukebox/jukebox_slots.h"

#include "common/ini_file.h"
#include "jukebox_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Records what a slot asked of the jukebox, in order.
struct RecordingJukebox : IjukeboxSlotTarget {
    // Each call that changes something is appended as text, in call order. The query methods
    // return fixed answers and are not recorded.
    QStringList Calls;
    void ActivatePlaylist(const QString& name) override { Calls << "ActivatePlaylist(" + name + ")"; }
    void PlayNext() override { Calls << QStringLiteral("PlayNext"); }
    void SelectRuleSet(const QString& name) override { Calls << "SelectRuleSet(" + name + ")"; }
    void RebuildRandomList() override { Calls << QStringLiteral("RebuildRandomList"); }
    // QString::arg formats a bool as 1 or 0, so random play switched on reads "SetRandomPlay(1)".
    void SetRandomPlay(bool on) override { Calls << QStringLiteral("SetRandomPlay(%1)").arg(on); }
    // Only "Radio One" resolves. Any other name gets an empty address, and the list treats that as
    // a failed activation with no call made (the "Unknown FM" case).
    QString StationAddress(const QString& name) const override {
        return name == QStringLiteral("Radio One") ? QStringLiteral("http://radio.one/stream") : QString();
    }
    void PlayFile(const QString& address) override { Calls << "PlayFile(" + address + ")"; }
    // These fixed titles, rule sets and stations are what Choices is expected to echo after its
    // own entries.
    QStringList PlaylistTitles() const override { return {"Party", "Chill"}; }
    QStringList RuleSetNames() const override { return {"Eighties"}; }
    QStringList StationNames() const override { return {"Radio One"}; }
};

TEST(TjukeboxSlot, ParsesTypeTextAndName) {
    struct Case {
        const char* text;
        int type;
        const char* name;
    };
    // Type text matches without regard to case and must match exactly: a plural, a leading space
    // or a missing colon each yields unassigned. Only the first colon splits, so a URL keeps its
    // port. An unassigned type drops whatever name followed it.
    const Case cases[] = {
        {"Playlist:Party Mix", jstPlaylist, "Party Mix"},
        {"pLAYLIST:Party Mix", jstPlaylist, "Party Mix"},
        {"Activate Playlist:Chill", jstActivatePlaylist, "Chill"},
        {"random play filter:Eighties", jstRandomPlayFilter, "Eighties"},
        {"Play URL:http://a.b/c:8000", jstPlayURL, "http://a.b/c:8000"},  // only the first colon splits
        {"Playlist:", jstPlaylist, ""},
        {"Unassigned:leftover", jstUnassigned, ""},
        {"Playlists:Party", jstUnassigned, ""},
        {"Playlist Party", jstUnassigned, ""},
        {"", jstUnassigned, ""},
        {" Playlist:Party", jstUnassigned, ""},
    };
    for (const Case& c : cases) {
        // Each slot starts as a named Play URL slot, so a failed parse must reset both type and
        // name rather than keep the old values.
        TjukeboxSlot slot(jstPlayURL, QStringLiteral("old"));
        slot.ParseSlot(QString::fromUtf8(c.text));
        EXPECT_EQ(slot.SlotType(), c.type) << c.text;
        EXPECT_EQ(slot.SlotName(), QString::fromUtf8(c.name)) << c.text;
    }
    // FormatSlot writes the canonical capitalisation, whatever case was parsed.
    EXPECT_EQ(TjukeboxSlot(jstRandomPlayFilter, QStringLiteral("Eighties")).FormatSlot(),
              QStringLiteral("Random Play Filter:Eighties"));
    // A default slot is unassigned with an empty name, so the text ends at the colon.
    EXPECT_EQ(TjukeboxSlot().FormatSlot(), QStringLiteral("Unassigned:"));

    TjukeboxSlot slot(jstPlaylist, QStringLiteral("Party"));
    // Switching a slot to unassigned clears its name.
    slot.SetSlotType(jstUnassigned);
    EXPECT_EQ(slot.SlotName(), QString());
    // 9 is outside the known types, so the slot falls back to unassigned.
    slot.SetSlotType(9);
    EXPECT_EQ(slot.SlotType(), jstUnassigned);
}

TEST(TjukeboxSlotList, ActivatesEachTypeOnTheJukebox) {
    struct Case {
        int type;
        const char* name;
        bool result;
        QStringList calls;
    };
    // Playlist only activates. Activate Playlist also asks for the next track. Random Play Filter
    // selects the rule set, rebuilds the pool, turns random play on and then activates an empty
    // name. "[Deactivate]" is passed through unchanged as a playlist name.
    const Case cases[] = {
        {jstUnassigned, "", true, {}},
        {jstPlaylist, "Party", true, {"ActivatePlaylist(Party)"}},
        {jstPlaylist, "[Deactivate]", true, {"ActivatePlaylist([Deactivate])"}},
        {jstActivatePlaylist, "Chill", true, {"ActivatePlaylist(Chill)", "PlayNext"}},
        {jstRandomPlayFilter,
         "Eighties",
         true,
         {"SelectRuleSet(Eighties)", "RebuildRandomList", "SetRandomPlay(1)", "ActivatePlaylist()"}},
        {jstPlayURL, "Radio One", true, {"PlayFile(http://radio.one/stream)"}},
        {jstPlayURL, "Unknown FM", false, {}},
    };
    for (const Case& c : cases) {
        RecordingJukebox jukebox;
        TjukeboxSlotList slotList(&jukebox);
        slotList.AddSlot(TjukeboxSlot(c.type, QString::fromUtf8(c.name)));
        EXPECT_EQ(slotList.ActivateSlot(0), c.result) << c.name;
        EXPECT_EQ(jukebox.Calls, c.calls) << c.name;
        // Number 1 addresses the same slot as index 0, and the report text follows that slot's
        // result.
        EXPECT_EQ(slotList.ActivateSlotNumber(1), (c.result ? QStringLiteral("Activated Slot 1")
                                                            : QStringLiteral("Couldn't Activate Slot 1")));
    }
}

TEST(TjukeboxSlotList, ANumberWithoutASlotOnlyReports) {
    RecordingJukebox jukebox;
    TjukeboxSlotList slotList(&jukebox);
    // Twelve slots give valid numbers 1 to 12.
    for (int i = 0; i < 12; ++i) slotList.AddSlot(TjukeboxSlot(jstPlaylist, QStringLiteral("Party")));
    // 13 is past the end, and 0 and the negatives come before the first slot. The integer extremes
    // must also be reported as failures and must not reach any slot.
    for (const int number : {13, 0, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(slotList.ActivateSlotNumber(number),
                  QStringLiteral("Couldn't Activate Slot %1").arg(number));
    // None of the refused numbers caused a call on the jukebox.
    EXPECT_TRUE(jukebox.Calls.isEmpty());
    // Index 12 is past the end, yet number 12 is the last slot, so the two calls give opposite
    // results.
    EXPECT_FALSE(slotList.ActivateSlot(12));
    EXPECT_EQ(slotList.ActivateSlotNumber(12), QStringLiteral("Activated Slot 12"));

    // Without a target, even a valid playlist slot cannot be activated.
    TjukeboxSlotList detached;
    detached.AddSlot(TjukeboxSlot(jstPlaylist, QStringLiteral("Party")));
    EXPECT_FALSE(detached.ActivateSlot(0));
}

TEST(TjukeboxSlotList, SavesAfterErasingTheSectionAndLoadsInFileOrder) {
    TjukeboxSlotList slotList;
    int changes = 0;
    // OnChange fires once per mutation: five adds plus one delete make 6.
    slotList.OnChange = [&] { ++changes; };
    for (const char* name : {"One", "Two", "Three", "Four", "Five"})
        slotList.AddSlot(TjukeboxSlot(jstPlaylist, QString::fromUtf8(name)));
    // Deleting index 1 removes "Two", leaving One, Three, Four and Five.
    slotList.DeleteSlot(1);
    EXPECT_EQ(changes, 6);

    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Slots]\nSlot0=Playlist:Old\nSlot4=Playlist:Five\nStray=1\n[Other]\nA=1\n"));
    // SaveSlots erases the section before writing. The stale Slot4 and Stray keys disappear, the
    // slots are renumbered Slot0 to Slot3, and "Three" moves to Slot1. Other sections are left
    // alone.
    slotList.SaveSlots(ini, QStringLiteral("Slots"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Slots")), (QStringList{"Slot0", "Slot1", "Slot2", "Slot3"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Slots"), QStringLiteral("Slot1")),
              QStringLiteral("Playlist:Three"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("A")), QStringLiteral("1"));

    // Keys are read in the order they stand, whatever their names.
    ini.LoadFromText(QStringLiteral("[Slots]\nSlot9=Play URL:Radio One\nSlot0=playlist:Party\nx=nonsense\n"));
    changes = 0;
    // Loading replaces the list (3 slots, not 7) and raises one change for the whole load. The
    // unparsable "x=nonsense" entry still becomes an unassigned slot.
    slotList.LoadSlots(ini, QStringLiteral("Slots"));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(slotList.Count(), 3);
    EXPECT_EQ(slotList.Slots(0), TjukeboxSlot(jstPlayURL, QStringLiteral("Radio One")));
    EXPECT_EQ(slotList.Slots(1), TjukeboxSlot(jstPlaylist, QStringLiteral("Party")));
    EXPECT_EQ(slotList.Slots(2), TjukeboxSlot());
}

TEST(TjukeboxSlotList, EditingStaysInsideTheList) {
    TjukeboxSlotList slotList;
    for (const char* name : {"A", "B", "C"})
        slotList.AddSlot(TjukeboxSlot(jstPlaylist, QString::fromUtf8(name)));
    auto names = [&] {
        QString out;
        for (int i = 0; i < slotList.Count(); ++i) out += slotList.Slots(i).SlotName();
        return out;
    };
    // Moving the first slot up, moving the last slot down, deleting index 3 and setting index -1
    // are all out of range and change nothing.
    slotList.MoveSlotUp(0);
    slotList.MoveSlotDown(2);
    slotList.DeleteSlot(3);
    slotList.SetSlot(-1, TjukeboxSlot());
    EXPECT_EQ(names(), QStringLiteral("ABC"));
    // Moving index 0 down gives BAC, then moving index 2 up gives BCA.
    slotList.MoveSlotDown(0);
    slotList.MoveSlotUp(2);
    EXPECT_EQ(names(), QStringLiteral("BCA"));
    slotList.SetSlot(1, TjukeboxSlot(jstPlayURL, QStringLiteral("Z")));
    EXPECT_EQ(names(), QStringLiteral("BZA"));
    // ClearSlots empties the list.
    slotList.ClearSlots();
    EXPECT_EQ(slotList.Count(), 0);
}

TEST(TjukeboxSlotList, OffersTheChoicesOfEachType) {
    RecordingJukebox jukebox;
    TjukeboxSlotList slotList(&jukebox);
    // Both playlist types lead with "[Deactivate]" and then list the playlist titles. The filter
    // type does the same with rule set names. Play URL offers only station names, and unassigned
    // offers nothing.
    EXPECT_EQ(slotList.Choices(jstPlaylist), (QStringList{"[Deactivate]", "Party", "Chill"}));
    EXPECT_EQ(slotList.Choices(jstActivatePlaylist), (QStringList{"[Deactivate]", "Party", "Chill"}));
    EXPECT_EQ(slotList.Choices(jstRandomPlayFilter), (QStringList{"[Deactivate]", "Eighties"}));
    EXPECT_EQ(slotList.Choices(jstPlayURL), QStringList{"Radio One"});
    EXPECT_EQ(slotList.Choices(jstUnassigned), QStringList());
    // SlotTypeText gives the same canonical text FormatSlot writes before the colon.
    EXPECT_EQ(SlotTypeText(jstRandomPlayFilter), QStringLiteral("Random Play Filter"));
}

// Stations by name, as the station list will answer.
struct TnamedStations : IstationList {
    // Only "Radio One" resolves, so "Nowhere" must fail to play.
    QString StationAddress(const QString& name) const override {
        return name == QStringLiteral("Radio One") ? QStringLiteral("http://radio.example/one") : QString();
    }
    QStringList StationNames() const override { return {QStringLiteral("Radio One")}; }
};

using JukeboxSlots = JukeboxFixture;

// The slots the jukebox reads with its settings act on the jukebox itself: its preloaded
// playlist, its player, its random-play rules and pool, and stations.
TEST_F(JukeboxSlots, EachTypeActsOnTheRealJukebox) {
    // The Eighties filter later leaves two tracks of this library, both by Artist 1.
    WriteLibrary(10, 5);
    WritePlaylists({QStringLiteral("Friday"), QStringLiteral("Saturday")});
    TnamedStations stations;
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Slots]\nSlot0=Playlist:Friday\nSlot1=Activate Playlist:Saturday\n"
                       "Slot2=Random Play Filter:Eighties\nSlot3=Play URL:Radio One\n"
                       "Slot4=Play URL:Nowhere\nSlot5=playlist:[Deactivate]\nSlot6=Unassigned:\n"));
    // Stations are set before LoadSettings. The slots come from the "Slots" section even though
    // the settings section is "Jukebox".
    Load([&](TlocalJukeboxList& l) {
        l.SetStations(&stations);
        l.LoadSettings(ini, QStringLiteral("Jukebox"));
    });
    // The rule set is added after loading, because a slot names a rule set and resolves it only
    // when activated.
    auto eighties = std::make_shared<TtagListRules>();
    eighties->SetName(QStringLiteral("Eighties"));
    eighties->UseArtists = true;
    eighties->Artists().Add(QStringLiteral("Artist 1"));
    List->RulesCollection().AddRules(eighties);
    TjukeboxSlotList& slotList = Jukebox().Slots();
    // All seven keys load, including the failing and the unassigned ones.
    ASSERT_EQ(slotList.Count(), 7);
    EXPECT_EQ(slotList.Choices(jstPlaylist), (QStringList{"[Deactivate]", "Friday", "Saturday"}));
    EXPECT_EQ(slotList.Choices(jstRandomPlayFilter), (QStringList{"[Deactivate]", "Eighties"}));
    EXPECT_EQ(slotList.Choices(jstPlayURL), QStringList{"Radio One"});
    const auto preloaded = [&] {
        return Jukebox().PreloadedList() ? Jukebox().PreloadedList()->Title() : QStringLiteral("none");
    };

    // Slot 1 only preloads Friday and asks for no next track. Slot 2 preloads Saturday and asks
    // once.
    EXPECT_EQ(slotList.ActivateSlotNumber(1), QStringLiteral("Activated Slot 1"));
    EXPECT_EQ(preloaded(), QStringLiteral("Friday"));
    EXPECT_EQ(NextRequests, 0);
    EXPECT_EQ(slotList.ActivateSlotNumber(2), QStringLiteral("Activated Slot 2"));
    EXPECT_EQ(preloaded(), QStringLiteral("Saturday"));
    EXPECT_EQ(NextRequests, 1);

    // Random play is switched off first so that slot 3 turning it on can be seen.
    Jukebox().SetRandomPlay(false);
    EXPECT_EQ(slotList.ActivateSlotNumber(3), QStringLiteral("Activated Slot 3"));
    EXPECT_EQ(Jukebox().Rules().Name(), QStringLiteral("Eighties"));
    EXPECT_TRUE(Jukebox().IsRandomPlay());
    // The filter slot deactivates the preloaded list, and the pool is rebuilt from the Eighties
    // rules.
    EXPECT_EQ(preloaded(), QStringLiteral("none"));
    ASSERT_EQ(Jukebox().CustomGlobal().Count(), 2);
    for (const auto& tag : Jukebox().CustomGlobal()) EXPECT_EQ(tag->Artist(), QStringLiteral("Artist 1"));

    EXPECT_EQ(slotList.ActivateSlotNumber(4), QStringLiteral("Activated Slot 4"));
    // Slot 5 names an unknown station, so only slot 4's address reaches the player.
    EXPECT_EQ(slotList.ActivateSlotNumber(5), QStringLiteral("Couldn't Activate Slot 5"));
    EXPECT_EQ(PlayedFiles, QStringList{"http://radio.example/one"});

    // Friday is preloaded again so that slot 6's "[Deactivate]" visibly clears it.
    slotList.ActivateSlot(0);
    EXPECT_EQ(slotList.ActivateSlotNumber(6), QStringLiteral("Activated Slot 6"));
    EXPECT_EQ(preloaded(), QStringLiteral("none"));
    // Unassigned slot 7 succeeds with no effect, and 13 is past the seven slots. Only slot 2 ever
    // asked for the next track.
    EXPECT_EQ(slotList.ActivateSlotNumber(7), QStringLiteral("Activated Slot 7"));
    EXPECT_EQ(slotList.ActivateSlotNumber(13), QStringLiteral("Couldn't Activate Slot 13"));
    EXPECT_EQ(NextRequests, 1);
}

// The slots go with the jukebox's settings: the section is written afresh and a restart reads
// them back.
TEST_F(JukeboxSlots, TheSettingsCarryTheSlots) {
    WriteLibrary(3);
    Load();
    for (const char* name : {"One", "Two", "Three", "Four", "Five"})
        Jukebox().Slots().AddSlot(TjukeboxSlot(jstPlaylist, QString::fromUtf8(name)));
    Jukebox().Slots().DeleteSlot(1);
    TiniFile ini;
    // The stale Slot4 key must not survive the save.
    ini.LoadFromText(QStringLiteral("[Slots]\nSlot4=Playlist:Stale\n"));
    List->SaveSettings(ini, QStringLiteral("Jukebox"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Slots")), (QStringList{"Slot0", "Slot1", "Slot2", "Slot3"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Slots"), QStringLiteral("Slot1")),
              QStringLiteral("Playlist:Three"));

    // A restart reads the four renumbered slots back, with "Five" last.
    Load([&](TlocalJukeboxList& l) { l.LoadSettings(ini, QStringLiteral("Jukebox")); });
    ASSERT_EQ(Jukebox().Slots().Count(), 4);
    EXPECT_EQ(Jukebox().Slots().Slots(3), TjukeboxSlot(jstPlaylist, QStringLiteral("Five")));
}

}  // namespace
