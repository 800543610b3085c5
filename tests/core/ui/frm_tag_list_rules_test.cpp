// The random-play filters window in the real main window: what it confirms is what random play
// draws from, a cancel changes nothing, and the stored rule sets are kept.
#include "core/ui/frm_tag_list_rules.h"

#include "core/ui/main_window_queue.h"
#include "jukebox/jukebox_list.h"
#include "real_main_window.h"
#include "skin/my_skin_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTabWidget>

namespace {

class RulesWindow : public vjtest::RealMainWindow {
protected:
    void SetUp() override {
        MakeLibrary(80, false);
        WriteSettings({});
        Frm = Start();
        ASSERT_TRUE(Frm->Ready());
        Action = Frm->QueueControls()->Actions().Action(QStringLiteral("actnRandomPlayFilters"));
        ASSERT_TRUE(Action);
    }
    void TearDown() override {
        if (Frm) Frm->CloseForTermination();
    }
    TcustomJukebox& Jukebox() { return Frm->Core().JukeboxList().Jukebox(); }
    // The genres of what random play draws in 40 turns.
    QSet<QString> DrawnGenres() {
        QSet<QString> genres;
        for (int i = 0; i < 40; ++i) {
            const TaudioTagPtr tag = Jukebox().GetNextTag();
            if (tag) genres.insert(tag->GenreString());
        }
        return genres;
    }
    std::unique_ptr<TfrmMain> Frm;
    QAction* Action = nullptr;
};

TEST_F(RulesWindow, ConfirmedFiltersAreWhatRandomPlayDrawsFromAndCancelChangesNothing) {
    ASSERT_TRUE(Action->isEnabled());
    const int all = Jukebox().CustomGlobal().Count();
    ASSERT_EQ(all, 80);

    // Cancel after editing: the rules in force stay as they were.
    vjtest::WhenModal<TfrmTagListRules>([](TfrmTagListRules* w) {
        w->UseBox(TfrmTagListRules::gGenres)->setChecked(true);
        w->ChooseMany = [](const QString&, const QString&, const QStringList&, QStringList* chosen) {
            *chosen = {QStringLiteral("Genre 3")};
            return true;
        };
        w->AddToGroup(TfrmTagListRules::gGenres);
        w->CancelButton()->OnClick(nullptr);
    });
    Action->trigger();
    EXPECT_FALSE(Jukebox().Rules().IsActive());
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), all);

    // Genres 3 and 7, years 1960 to 1999, confirmed: only those tracks are drawn.
    vjtest::WhenModal<TfrmTagListRules>([](TfrmTagListRules* w) {
        QStringList offered;
        w->ChooseMany = [&offered](const QString& title, const QString&, const QStringList& items,
                                   QStringList* chosen) {
            EXPECT_EQ(title, QStringLiteral("Select Genres"));
            offered = items;
            *chosen = {QStringLiteral("Genre 7"), QStringLiteral("genre 3"), QStringLiteral("Genre 7")};
            return true;
        };
        w->UseBox(TfrmTagListRules::gGenres)->setChecked(true);
        w->AddToGroup(TfrmTagListRules::gGenres);
        EXPECT_EQ(offered.size(), 40);  // every genre of the library, once
        EXPECT_EQ(w->GroupEntries(TfrmTagListRules::gGenres),
                  QStringList({QStringLiteral("genre 3"), QStringLiteral("Genre 7")}));
        w->UseYearBox()->setChecked(true);
        w->ToYearEdit()->setText(QStringLiteral("1999"));
        vjtest::SaveShot(w, QStringLiteral("stackerui-rules-window"));
        w->OKButton()->OnClick(nullptr);
    });
    Action->trigger();
    const TtagListRules& rules = Jukebox().Rules();
    EXPECT_TRUE(rules.UseGenres && rules.UseYear && !rules.UseArtists);
    EXPECT_EQ(rules.FromYear, 0);
    EXPECT_EQ(rules.ToYear, 1999);
    // Track i has genre i % 40 and year 1960 + i % 60: of 3, 7, 43 and 47 the last two are from
    // the 2000s.
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), 2);
    QSet<QString> drawn = DrawnGenres();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(drawn.subtract({QStringLiteral("Genre 3"), QStringLiteral("Genre 7")}).isEmpty());

    // The window opens on the rules in force; turning the genre rule round is confirmed too.
    vjtest::WhenModal<TfrmTagListRules>([](TfrmTagListRules* w) {
        EXPECT_TRUE(w->UseBox(TfrmTagListRules::gGenres)->isChecked());
        EXPECT_EQ(w->ToYearEdit()->text(), QStringLiteral("1999"));
        w->UseYearBox()->setChecked(false);
        w->NotBox(TfrmTagListRules::gGenres)->setChecked(true);
        w->OKButton()->OnClick(nullptr);
    });
    Action->trigger();
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), 76);
    EXPECT_FALSE(DrawnGenres().contains(QStringLiteral("Genre 3")));
}

TEST_F(RulesWindow, StoredRuleSetsAreAddedUpdatedOnlyAfterConfirmingAndKept) {
    TfrmTagListRules w(Frm->Core().JukeboxList());
    TfakeDialogs& dialogs = FDialogs.Dialogs;
    w.SetDialogs(&dialogs);
    w.ChooseMany = [](const QString&, const QString&, const QStringList& items, QStringList* chosen) {
        *chosen = items.mid(0, 2);
        return true;
    };
    w.UseBox(TfrmTagListRules::gArtists)->setChecked(true);
    w.AddToGroup(TfrmTagListRules::gArtists);
    ASSERT_EQ(w.GroupEntries(TfrmTagListRules::gArtists).size(), 2);

    dialogs.TextAnswer = QStringLiteral("  ");  // an empty name adds nothing
    EXPECT_FALSE(w.AddStoredRule());
    EXPECT_EQ(dialogs.Prompts.back(), QStringLiteral("Enter the rule name"));
    dialogs.TextAnswer = QStringLiteral("Two Artists");
    ASSERT_TRUE(w.AddStoredRule());
    EXPECT_EQ(w.StoredRuleNames(), QStringList{QStringLiteral("Two Artists")});
    EXPECT_EQ(w.StoredRuleBox()->itemText(0), TfrmTagListRules::ChooseRuleText);

    // The same name again: updated only after OK in the question.
    w.ClearGroup(TfrmTagListRules::gArtists);
    dialogs.TextAnswer = QStringLiteral("two artists");
    dialogs.BoxAnswers = {TdialogResult::Cancel};
    EXPECT_FALSE(w.AddStoredRule());
    EXPECT_EQ(dialogs.Boxes.back().Caption, QStringLiteral("Rule Exists"));
    TtagListRulesCollection& collection = Frm->Core().JukeboxList().RulesCollection();
    EXPECT_EQ(collection.FindRules(QStringLiteral("Two Artists"))->Artists().Count(), 2);
    dialogs.BoxAnswers = {TdialogResult::Ok};
    EXPECT_TRUE(w.AddStoredRule());
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.FindRules(QStringLiteral("Two Artists"))->Artists().Count(), 0);

    // Kept in rules.dat at once.
    TtagListRulesCollection reread;
    reread.LoadFromFile(Frm->Core().JukeboxList().RulesFile());
    EXPECT_TRUE(reread.HasRules(QStringLiteral("Two Artists")));

    // Loading a stored set fills the details; delete takes it away.
    w.AddToGroup(TfrmTagListRules::gArtists);
    ASSERT_TRUE(w.UpdateStoredRule());
    w.ClearGroup(TfrmTagListRules::gArtists);
    w.SelectStoredRule(QStringLiteral("TWO ARTISTS"));
    EXPECT_EQ(w.GroupEntries(TfrmTagListRules::gArtists).size(), 2);
    TtagListRules rules;
    QString query;
    w.GetRules(rules, query);
    EXPECT_EQ(rules.Name(), QStringLiteral("Two Artists"));
    EXPECT_TRUE(rules.UseArtists);
    EXPECT_TRUE(w.DeleteStoredRule());
    EXPECT_TRUE(w.StoredRuleNames().isEmpty());
    EXPECT_FALSE(w.DeleteStoredRule());  // nothing selected any more
}

TEST_F(RulesWindow, YearFieldsTakeDigitsOnlyAndEmptyFieldsMeanTheWholeRange) {
    TfrmTagListRules w(Frm->Core().JukeboxList());
    for (const auto& [typed, accepted] :
         std::vector<std::pair<QString, bool>>{{QStringLiteral("1999"), true},
                                               {QStringLiteral(""), true},
                                               {QStringLiteral("-5"), false},
                                               {QStringLiteral("19a9"), false},
                                               {QStringLiteral("20000"), false}}) {
        QString text = typed;
        int pos = 0;
        EXPECT_EQ(w.FromYearEdit()->validator()->validate(text, pos) == QValidator::Acceptable, accepted)
            << typed.toStdString();
    }
    w.UseYearBox()->setChecked(true);
    w.FromYearEdit()->clear();
    w.ToYearEdit()->clear();
    TtagListRules rules;
    QString query;
    w.GetRules(rules, query);
    EXPECT_EQ(rules.FromYear, 0);
    EXPECT_EQ(rules.ToYear, 9999);
    // Without a database the query page is not offered and no query comes back.
    EXPECT_EQ(w.Pages()->count(), 1);
    EXPECT_TRUE(query.isEmpty());
}

}  // namespace
