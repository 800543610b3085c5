/*
 * Tests the database rule list that a jukebox list reads from and writes to dbrules.dat, and the
 * station and alarm calls the list passes to objects set on it. The first test loads rules from a
 * hand-written file, changes them through lookups that ignore case, saves them and loads them
 * again. It also checks that a missing file leaves the list empty. The second test plugs in
 * recording objects and checks which calls reach them and which results come back.
 */
#include "jukebox/db_rules.h"

#include "jukebox_fixture.h"
#include "support/test_support.h"

#include <QFile>

namespace {

using JukeboxListRules = JukeboxFixture;

// Joins each rule as "Name: line | line" in list order, so one comparison checks names, order and
// lines together; Zed with lines "Year > 1990" and "Genre = 'Rock'" becomes "Zed: Year > 1990 |
// Genre = 'Rock'".
QStringList Describe(const TdbRulesList& rules) {
    QStringList out;
    for (int i = 0; i < rules.Count(); ++i)
        out << rules.Rules(i).Name + QStringLiteral(": ") + rules.Rules(i).Lines.join(QStringLiteral(" | "));
    return out;
}

// A rule's lines come from the keys numbered from their fifth character on, in file order; the
// name key and other keys give none, and the list keeps its rules in name order.
TEST_F(JukeboxListRules, DatabaseRulesLoadFromTheirNumberedKeysAndSaveInNameOrder) {
    // The folder is made here because this test writes its file directly rather than through
    // WriteLibrary, which is the helper that makes it.
    QDir().mkpath(Data());
    vjtest::WriteFile(Path(QStringLiteral("dbrules.dat")),
                      "[Zed]\nRule1=Year > 1990\nRuleName=Zed\nRule0=Genre = 'Rock'\n"
                      "[alpha]\nOther=x\nRule7=Artist like 'A%'\nRuleX=y\n");
    Load();
    // "alpha" sorts before "Zed", so name order ignores case. Zed keeps file order (Rule1 before
    // Rule0), and RuleName, RuleX and Other add no lines.
    EXPECT_EQ(Describe(List->DBRules()),
              (QStringList{"alpha: Artist like 'A%'", "Zed: Year > 1990 | Genre = 'Rock'"}));
    // "ZED" finds the rule named "Zed".
    ASSERT_NE(List->DBRules().Find(QStringLiteral("ZED")), nullptr);

    List->DBRules().SetRule(QStringLiteral("Mid"), {QStringLiteral("Rating >= 4")});
    // "zed" replaces the existing Zed rule instead of adding a third one, and the saved name stays
    // "Zed".
    List->DBRules().SetRule(QStringLiteral("zed"), {QStringLiteral("Year < 1970")});
    EXPECT_TRUE(List->DBRules().DeleteRule(QStringLiteral("ALPHA")));
    EXPECT_FALSE(List->DBRules().DeleteRule(QStringLiteral("none")));
    List->SaveRules();
    // Each saved rule's lines are numbered again from Rule0, and Alpha, deleted above, is gone.
    EXPECT_EQ(QString::fromUtf8(vjtest::ReadFile(Path(QStringLiteral("dbrules.dat"))))
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"[Mid]", "Rule0=Rating >= 4", "[Zed]", "Rule0=Year < 1970"}));

    // Read back as saved; a missing file leaves no rules.
    Load();
    EXPECT_EQ(Describe(List->DBRules()), (QStringList{"Mid: Rating >= 4", "Zed: Year < 1970"}));
    QFile::remove(Path(QStringLiteral("dbrules.dat")));
    List->LoadRules();
    EXPECT_EQ(List->DBRules().Count(), 0);
}

// Records each call as "name=url" or "-name" in call order, so a single list comparison checks
// both the arguments and the sequence.
struct TrecordingStations : IstationList {
    QStringList Calls;
    void SetStation(const QString& name, const QString& url) override {
        Calls << name + QLatin1Char('=') + url;
    }
    bool RemoveStation(const QString& name) override {
        Calls << QStringLiteral("-") + name;
        return true;
    }
};

// Counts how often the alarm dialog is shown and returns whatever Answer holds, so the test can
// see EditAlarms pass that result through.
struct TanswerAlarms : IalarmSettings {
    int Shown = 0;
    bool Answer = true;
    bool Edit() override {
        ++Shown;
        return Answer;
    }
};

TEST_F(JukeboxListRules, StationsAndAlarmsAreEditedThroughTheirOwnParts) {
    WriteLibrary(2);
    Load();
    // Without the parts nothing is shown or kept.
    EXPECT_FALSE(List->EditAlarms());
    // Added before any station object is set, so this call never reaches the recorder; the
    // expected Calls list holds only the later Jazz.
    List->AddURL(QStringLiteral("Jazz"), QStringLiteral("http://127.0.0.1/jazz"));

    TrecordingStations stations;
    TanswerAlarms alarms;
    List->SetStations(&stations);
    List->SetAlarmSettings(&alarms);
    List->AddURL(QStringLiteral("Jazz"), QStringLiteral("http://127.0.0.1/jazz"));
    List->DeleteURL(QStringLiteral("Talk"));
    EXPECT_EQ(stations.Calls, (QStringList{"Jazz=http://127.0.0.1/jazz", "-Talk"}));
    EXPECT_TRUE(List->EditAlarms());
    alarms.Answer = false;
    EXPECT_FALSE(List->EditAlarms());
    EXPECT_EQ(alarms.Shown, 2);
    // The list is a fixture member that outlives these locals, so the pointers to them are cleared
    // before the test returns.
    List->SetStations(nullptr);
    List->SetAlarmSettings(nullptr);
}

}  // namespace
