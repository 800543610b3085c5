// TfrmTagListRules: the "Random Play Filters" window. Page "Filters" edits a rule set (genres,
// year range, artists, folders, each with its "Not Rule") and the stored sets of the jukebox
// list's collection (load one into the details, add, update, delete; the collection is saved with
// each change). Page "Filter Queries", shown while the library database is in use, chooses the
// database query rule random play draws from. The window works on what it is given: nothing
// reaches the jukebox before the caller takes the result of an OK. Touch-sized on a skinned panel.
// UI thread only.
#pragma once

#include "library/stats/tag_list_rules.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TcustomJukeboxList;
class TmySkinButton;
class IdialogService;

class TfrmTagListRules : public QDialog {
    Q_OBJECT
public:
    static inline const QString ChooseRuleText = QStringLiteral("Choose a rule to load...");
    static inline const QString DisabledQueryText = QStringLiteral("[Disabled]");

    explicit TfrmTagListRules(TcustomJukeboxList& list, QWidget* parent = nullptr);
    ~TfrmTagListRules() override;

    // The details and the active query from a rule set and a query rule name (empty: none).
    void SetRules(const TtagListRules& rules, const QString& dbQueryRule);
    // The details as a rule set (the name of the set last loaded from the collection), and the
    // query rule in force: none while the filters are in use, as filters and queries exclude
    // each other.
    void GetRules(TtagListRules& rules, QString& dbQueryRule) const;

    // Shows the window modally on a copy of rules and dbQueryRule; on OK both are replaced, on
    // Cancel neither is touched. True on OK.
    static bool Edit(TcustomJukeboxList& list, TtagListRules& rules, QString& dbQueryRule,
                     QWidget* parent = nullptr);

    // Several entries chosen from items under a title and a prompt; false when cancelled. A
    // touch list with a tick per row unless replaced.
    std::function<bool(const QString& title, const QString& prompt, const QStringList& items,
                       QStringList* chosen)>
        ChooseMany;
    // The dialog service in use (the installed one unless set).
    void SetDialogs(IdialogService* dialogs) noexcept { FDialogs = dialogs; }

    // The filter groups: the "Add" buttons offer what the library has.
    enum Tgroup { gGenres, gArtists, gPaths };
    void AddToGroup(Tgroup group);
    void DeleteFromGroup(Tgroup group);
    void ClearGroup(Tgroup group);
    QStringList GroupEntries(Tgroup group) const;
    // What "Add" offers: the library's genres without "[Undefined]", the artists' names, the
    // scanned folders.
    QStringList GroupChoices(Tgroup group) const;

    // The collection: "Select Filter:" loads a stored set into the details; "&Add" stores the
    // details under a new name (an existing name is updated after a confirmation); "&Update"
    // stores them into the selected set; "&Delete" removes it.
    void SelectStoredRule(const QString& name);
    bool AddStoredRule();
    bool UpdateStoredRule();
    bool DeleteStoredRule();
    // The stored sets' names as the drop-down lists them (after its heading).
    QStringList StoredRuleNames() const;

    // "Active Query:" (DisabledQueryText for none): choosing a query clears the filter details.
    void SelectQuery(const QString& name);

    QTabWidget* Pages() const noexcept { return FPages; }
    QCheckBox* UseBox(Tgroup group) const;
    QCheckBox* NotBox(Tgroup group) const;
    QListWidget* GroupList(Tgroup group) const;
    QCheckBox* UseYearBox() const noexcept { return FUseYear; }
    QCheckBox* NotYearBox() const noexcept { return FNotYear; }
    QLineEdit* FromYearEdit() const noexcept { return FFromYear; }
    QLineEdit* ToYearEdit() const noexcept { return FToYear; }
    QComboBox* StoredRuleBox() const noexcept { return FStored; }
    QComboBox* QueryBox() const noexcept { return FQuery; }
    QWidget* QueryPage() const noexcept { return FQueryPage; }
    TmySkinButton* OKButton() const noexcept { return FOK; }
    TmySkinButton* CancelButton() const noexcept { return FCancel; }

private:
    struct TgroupWidgets {
        QCheckBox* Use = nullptr;
        QCheckBox* Not = nullptr;
        QListWidget* List = nullptr;
    };
    QWidget* BuildFiltersPage();
    QWidget* BuildQueryPage();
    QWidget* BuildGroup(Tgroup group, const QString& caption);
    void SetEntries(Tgroup group, QStringList entries);
    void DetailsFrom(const TtagListRules& rules);
    void DetailsTo(TtagListRules& rules) const;
    void RefreshStoredRules(const QString& select);
    void StoredRulesChanged();
    void ShowHelp();
    void ShowQueryLines();
    bool DefaultChooseMany(const QString& title, const QString& prompt, const QStringList& items,
                           QStringList* chosen);
    IdialogService& Dialogs() const;

    TcustomJukeboxList& FList;
    IdialogService* FDialogs = nullptr;
    QString FLoadedName;  // the stored set last loaded into the details
    TgroupWidgets FGroups[3];
    QTabWidget* FPages = nullptr;
    QCheckBox* FUseYear = nullptr;
    QCheckBox* FNotYear = nullptr;
    QLineEdit* FFromYear = nullptr;
    QLineEdit* FToYear = nullptr;
    QComboBox* FStored = nullptr;
    QComboBox* FQuery = nullptr;
    QPlainTextEdit* FQueryLines = nullptr;
    QWidget* FQueryPage = nullptr;
    TmySkinButton* FOK = nullptr;
    TmySkinButton* FCancel = nullptr;
};
