/*
 * Builds the "Random Play Filters" dialog and moves a rule set between its widgets and the jukebox
 * list. SetRules fills the widgets through DetailsFrom, and GetRules reads them back through
 * DetailsTo into a fresh rule set that is then assigned to the caller's. The collection buttons
 * work directly on FList.RulesCollection() and save each change at once. FLoadedName is shared by
 * these paths: it is set when a stored set is loaded, added or updated, and cleared when that set
 * is deleted or a query is chosen. Edit is the usual entry: it constructs the dialog, calls
 * SetRules, runs exec, and calls GetRules only on OK.
 */
#include "core/ui/frm_tag_list_rules.h"

#include "common/error_log.h"
#include "common/paths.h"
#include "core/ui/dialog_size.h"
#include "jukebox/jukebox_list.h"
#include "library/groupings/group_names.h"
#include "platform/dialog_service.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/skinned_ok_cancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScroller>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lists that scroll under a finger, with rows a finger can hit.
void MakeTouchList(QListWidget* list) {
    // ExtendedSelection lets several rows be marked, so one "Delete" removes them all;
    // DefaultChooseMany later replaces this mode with MultiSelection.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 36px; }"));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A press-and-drag with the left button or a finger scrolls the viewport instead of dragging
    // out a selection.
    QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
}

TmySkinButton* SmallButton(QWidget* parent, const QString& caption, const QString& name) {
    // The button is created with an empty name, and the real object name is set on the next line.
    TmySkinButton* button = MakeDialogButton(parent, caption, "");
    button->setObjectName(name);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(font);
    button->setMinimumSize(100, 48);
    return button;
}

// Empty or non-numeric text gives the fallback. The validator allows at most four digits, so a
// parsed value lies in 0..9999; for example, "" gives 0 for From and 9999 for To.
int YearOf(const QLineEdit* edit, int empty) {
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : empty;
}

// Copies the entries by index into a QStringList, keeping their order.
QStringList ToStringList(const TmyStringList& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list[i];
    return out;
}

}  // namespace

// ChooseMany starts out bound to the built-in touch chooser; a caller may replace it after
// construction, and AddToGroup always calls the current one.
TfrmTagListRules::TfrmTagListRules(TcustomJukeboxList& list, QWidget* parent) : QDialog(parent), FList(list) {
    ChooseMany = [this](const QString& title, const QString& prompt, const QStringList& items,
                        QStringList* chosen) { return DefaultChooseMany(title, prompt, items, chosen); };
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(this, QStringLiteral("frmTagListRules"));
    setWindowTitle(QStringLiteral("Random Play Filters"));
    frame.Caption->setText(QStringLiteral("Random Play Filters"));
    frame.Layout->addWidget(frame.Caption);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 28px; height: 28px; }"
                       "QTabBar::tab { min-height: 44px; min-width: 140px; }"
                       "QComboBox { min-height: 40px; } QLineEdit { min-height: 36px; }"));

    FPages = new QTabWidget(frame.Panel);
    FPages->setObjectName(QStringLiteral("pgRules"));
    FPages->addTab(BuildFiltersPage(), QStringLiteral("Filters"));
    // The query page is always built, so FQuery and FQueryLines exist even without the database;
    // SetRules, GetRules and ShowQueryLines use them unconditionally.
    FQueryPage = BuildQueryPage();
    if (FList.Database().Available())
        FPages->addTab(FQueryPage, QStringLiteral("Filter Queries"));
    else {
        FQueryPage->setParent(frame.Panel);  // owned, so it goes with the window
        FQueryPage->hide();
    }
    frame.Layout->addWidget(FPages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOK = MakeDialogButton(frame.Panel, QStringLiteral("&OK"), "btnOK");
    FCancel = MakeDialogButton(frame.Panel, QStringLiteral("&Cancel"), "btnCancel");
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    frame.Layout->addLayout(buttons);
    // OK only closes the dialog; the widgets are read afterwards by GetRules.
    FOK->OnClick = [this](TObject*) { accept(); };
    FCancel->OnClick = [this](TObject*) { reject(); };
    MatchTextToPanel(frame.Panel, {frame.Caption});
    resize(1000, 720);
    FitDialogToScreen(this);
}

TfrmTagListRules::~TfrmTagListRules() = default;

// Uses the service passed to SetDialogs when there is one, otherwise the global DialogService().
IdialogService& TfrmTagListRules::Dialogs() const { return FDialogs ? *FDialogs : DialogService(); }

QWidget* TfrmTagListRules::BuildFiltersPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* collection = new QGroupBox(QStringLiteral("Filter Collection"), page);
    auto* row = new QHBoxLayout(collection);
    row->addWidget(new QLabel(QStringLiteral("Select Filter:"), collection));
    FStored = new QComboBox(collection);
    FStored->setObjectName(QStringLiteral("cbxRules"));
    FStored->setMinimumWidth(260);
    row->addWidget(FStored, 1);
    TmySkinButton* add = SmallButton(collection, QStringLiteral("&Add"), QStringLiteral("btnRuleAdd"));
    TmySkinButton* update =
        SmallButton(collection, QStringLiteral("&Update"), QStringLiteral("btnRuleUpdate"));
    TmySkinButton* remove =
        SmallButton(collection, QStringLiteral("&Delete"), QStringLiteral("btnRuleDelete"));
    TmySkinButton* help = SmallButton(collection, QStringLiteral("Help!"), QStringLiteral("btnRuleHelp"));
    for (TmySkinButton* b : {add, update, remove, help}) row->addWidget(b);
    add->OnClick = [this](TObject*) { AddStoredRule(); };
    update->OnClick = [this](TObject*) { UpdateStoredRule(); };
    remove->OnClick = [this](TObject*) { DeleteStoredRule(); };
    help->OnClick = [this](TObject*) { ShowHelp(); };
    // Index 0 is the ChooseRuleText heading and loads nothing. activated fires only on a user's
    // choice, so RefreshStoredRules calling setCurrentIndex does not trigger SelectStoredRule
    // again.
    connect(FStored, &QComboBox::activated, this, [this](int index) {
        if (index > 0) SelectStoredRule(FStored->itemText(index));
    });
    column->addWidget(collection);

    auto* details = new QGroupBox(QStringLiteral("Filter Details"), page);
    auto* grid = new QGridLayout(details);
    grid->addWidget(BuildGroup(gGenres, QStringLiteral("Genres")), 0, 0);
    grid->addWidget(BuildGroup(gArtists, QStringLiteral("Artists")), 0, 1);
    grid->addWidget(BuildGroup(gPaths, QStringLiteral("Paths")), 1, 1);

    auto* year = new QWidget(details);
    auto* yearGrid = new QGridLayout(year);
    FUseYear = new QCheckBox(QStringLiteral("Year"), year);
    FUseYear->setObjectName(QStringLiteral("chkYear"));
    FFromYear = new QLineEdit(QStringLiteral("0"), year);
    FFromYear->setObjectName(QStringLiteral("edtFromYear"));
    FToYear = new QLineEdit(QStringLiteral("9999"), year);
    FToYear->setObjectName(QStringLiteral("edtToYear"));
    // Digits only; editing keys pass as they always do.
    const QRegularExpression digits(QStringLiteral("\\d{0,4}"));
    // Each edit gets its own validator, parented to that edit so it is freed with it.
    for (QLineEdit* edit : {FFromYear, FToYear}) {
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        edit->setMaximumWidth(120);
    }
    FNotYear = new QCheckBox(QStringLiteral("Not Rule"), year);
    FNotYear->setObjectName(QStringLiteral("chkNotYear"));
    yearGrid->addWidget(FUseYear, 0, 0, 1, 2);
    yearGrid->addWidget(new QLabel(QStringLiteral("From :"), year), 1, 0);
    yearGrid->addWidget(FFromYear, 1, 1);
    yearGrid->addWidget(new QLabel(QStringLiteral("To :"), year), 2, 0);
    yearGrid->addWidget(FToYear, 2, 1);
    yearGrid->addWidget(FNotYear, 3, 0, 1, 2);
    yearGrid->setRowStretch(4, 1);
    // From, To and Not Rule can be edited only while Year is ticked, and they follow the box
    // whenever it toggles, including when DetailsFrom ticks it.
    const auto enableYear = [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(FFromYear), static_cast<QWidget*>(FToYear),
                           static_cast<QWidget*>(FNotYear)})
            w->setEnabled(on);
    };
    connect(FUseYear, &QCheckBox::toggled, this, enableYear);
    // The box starts unchecked and emits no toggled signal, so the disabled state is set by this
    // direct call.
    enableYear(false);
    grid->addWidget(year, 1, 0);
    column->addWidget(details, 1);
    // This must run after FStored has been created; it fills the combo with the heading and the
    // stored names.
    RefreshStoredRules(QString());
    return page;
}

// The widgets are stored in FGroups[group], which relies on the enum values gGenres, gArtists and
// gPaths being 0, 1 and 2.
QWidget* TfrmTagListRules::BuildGroup(Tgroup group, const QString& caption) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    TgroupWidgets& g = FGroups[group];
    g.Use = new QCheckBox(caption, box);
    // Object names come from the caption, so "Genres" gives "chkGenres", "lstGenres",
    // "chkNotGenres" and "btnAddGenres".
    g.Use->setObjectName(QStringLiteral("chk") + caption);
    g.List = new QListWidget(box);
    g.List->setObjectName(QStringLiteral("lst") + caption);
    MakeTouchList(g.List);
    g.Not = new QCheckBox(QStringLiteral("Not Rule"), box);
    g.Not->setObjectName(QStringLiteral("chkNot") + caption);
    auto* buttons = new QHBoxLayout;
    TmySkinButton* add = SmallButton(box, QStringLiteral("Add"), QStringLiteral("btnAdd") + caption);
    TmySkinButton* del = SmallButton(box, QStringLiteral("Delete"), QStringLiteral("btnDelete") + caption);
    TmySkinButton* clear = SmallButton(box, QStringLiteral("Clear"), QStringLiteral("btnClear") + caption);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(clear);
    buttons->addWidget(g.Not);
    layout->addWidget(g.Use);
    layout->addWidget(g.List, 1);
    layout->addLayout(buttons);
    add->OnClick = [this, group](TObject*) { AddToGroup(group); };
    del->OnClick = [this, group](TObject*) { DeleteFromGroup(group); };
    clear->OnClick = [this, group](TObject*) { ClearGroup(group); };
    // The lambda captures a copy of g after its three pointers are set, together with the three
    // buttons, so it does not depend on FGroups afterwards.
    const auto enable = [g, add, del, clear](bool on) {
        for (QWidget* w :
             {static_cast<QWidget*>(g.List), static_cast<QWidget*>(g.Not), static_cast<QWidget*>(add),
              static_cast<QWidget*>(del), static_cast<QWidget*>(clear)})
            w->setEnabled(on);
    };
    connect(g.Use, &QCheckBox::toggled, this, enable);
    // Disables the group's list, Not box and buttons until Use is ticked, for the same reason as
    // the year row.
    enable(false);
    return box;
}

QWidget* TfrmTagListRules::BuildQueryPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Active Query:"), page));
    FQuery = new QComboBox(page);
    FQuery->setObjectName(QStringLiteral("cbxQuery"));
    FQuery->setMinimumWidth(300);
    // Row 0 always means no query; the names follow in DBRules order, so any index above 0 is a
    // real query.
    FQuery->addItem(DisabledQueryText);
    for (int i = 0; i < FList.DBRules().Count(); ++i) FQuery->addItem(FList.DBRules().Rules(i).Name);
    row->addWidget(FQuery, 1);
    column->addLayout(row);
    FQueryLines = new QPlainTextEdit(page);
    FQueryLines->setObjectName(QStringLiteral("memQuery"));
    FQueryLines->setReadOnly(true);
    column->addWidget(FQueryLines, 1);
    connect(FQuery, &QComboBox::activated, this, [this](int index) { SelectQuery(FQuery->itemText(index)); });
    return page;
}

// --- details ---

QCheckBox* TfrmTagListRules::UseBox(Tgroup group) const { return FGroups[group].Use; }
QCheckBox* TfrmTagListRules::NotBox(Tgroup group) const { return FGroups[group].Not; }
QListWidget* TfrmTagListRules::GroupList(Tgroup group) const { return FGroups[group].List; }

// Returns the entries in list order, which SetEntries keeps sorted.
QStringList TfrmTagListRules::GroupEntries(Tgroup group) const {
    QStringList out;
    const QListWidget* list = FGroups[group].List;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Takes the entries by value so it can sort and thin its own copy. For example, genres ["rock",
// "Pop", "Rock"] sort to Pop followed by the two rocks, and std::unique keeps one of the two
// rocks. Paths "/a/" and "/A/" both stay, because paths compare case-sensitively.
void TfrmTagListRules::SetEntries(Tgroup group, QStringList entries) {
    // Sorted, each once: genres and artists without regard to letter case, folders exactly.
    const Qt::CaseSensitivity cs = group == gPaths ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::sort(entries.begin(), entries.end(),
              [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [cs](const QString& a, const QString& b) { return a.compare(b, cs) == 0; }),
                  entries.end());
    QListWidget* list = FGroups[group].List;
    list->clear();
    list->addItems(entries);
}

// The choices are not checked against entries already in the list; SetEntries removes any repeats
// when they are merged.
QStringList TfrmTagListRules::GroupChoices(Tgroup group) const {
    QStringList out;
    switch (group) {
        case gGenres: {
            const TaudioTagGenreList& genres = FList.GenreList();
            for (int i = 0; i < genres.Count(); ++i) {
                const QString& name = genres.ListAt(i).Title();
                // Skips unnamed genres and the Undefined group name, whatever its letter case.
                if (!name.isEmpty() && name.compare(GroupNames::Undefined(), Qt::CaseInsensitive) != 0)
                    out << name;
            }
            break;
        }
        case gArtists: {
            const TaudioTagArtistList& artists = FList.ArtistList();
            for (int i = 0; i < artists.Count(); ++i)
                if (!artists.ListAt(i).Title().isEmpty()) out << artists.ListAt(i).Title();
            break;
        }
        case gPaths:
            // Audio folders come before video folders, each given a trailing slash;
            // removeDuplicates then drops exact repeats only.
            for (const QString& folder : FList.AudioFolders + FList.VideoFolders)
                if (!folder.isEmpty()) out << Paths::IncludeTrailingSlash(folder);
            out.removeDuplicates();
            break;
    }
    return out;
}

void TfrmTagListRules::AddToGroup(Tgroup group) {
    // The titles and prompts are indexed by the group's enum value.
    static const QString titles[] = {QStringLiteral("Select Genres"), QStringLiteral("Select Artists"),
                                     QStringLiteral("Select Paths")};
    static const QString prompts[] = {QStringLiteral("Select the Genres you require"),
                                      QStringLiteral("Select the Artists you require"),
                                      QStringLiteral("Select the Paths you require")};
    QStringList chosen;
    // A missing chooser or a cancel leaves the list untouched. Otherwise the picks are merged with
    // the current entries, then sorted and de-duplicated.
    if (!ChooseMany || !ChooseMany(titles[group], prompts[group], GroupChoices(group), &chosen)) return;
    SetEntries(group, GroupEntries(group) + chosen);
}

void TfrmTagListRules::DeleteFromGroup(Tgroup group) {
    QListWidget* list = FGroups[group].List;
    // selectedItems returns a separate list, so deleting each item, which also removes it from the
    // widget, does not disturb the loop.
    for (QListWidgetItem* item : list->selectedItems()) delete item;
}

void TfrmTagListRules::ClearGroup(Tgroup group) { FGroups[group].List->clear(); }

// setChecked emits toggled, so each group's widgets and the year row are enabled or disabled to
// match the loaded set.
void TfrmTagListRules::DetailsFrom(const TtagListRules& rules) {
    FGroups[gGenres].Use->setChecked(rules.UseGenres);
    FGroups[gGenres].Not->setChecked(rules.NotGenres);
    SetEntries(gGenres, ToStringList(rules.Genres()));
    FGroups[gArtists].Use->setChecked(rules.UseArtists);
    FGroups[gArtists].Not->setChecked(rules.NotArtist);
    SetEntries(gArtists, ToStringList(rules.Artists()));
    FGroups[gPaths].Use->setChecked(rules.UsePaths);
    FGroups[gPaths].Not->setChecked(rules.NotPaths);
    SetEntries(gPaths, ToStringList(rules.Paths()));
    FUseYear->setChecked(rules.UseYear);
    FNotYear->setChecked(rules.NotYear);
    FFromYear->setText(QString::number(rules.FromYear));
    FToYear->setText(QString::number(rules.ToYear));
}

// Each string list is cleared before it is filled, so writing into a set that was already filled
// replaces its entries instead of appending to them.
void TfrmTagListRules::DetailsTo(TtagListRules& rules) const {
    rules.Genres().Clear();
    rules.Genres().AddStrings(GroupEntries(gGenres));
    rules.Artists().Clear();
    rules.Artists().AddStrings(GroupEntries(gArtists));
    rules.Paths().Clear();
    rules.Paths().AddStrings(GroupEntries(gPaths));
    rules.UseGenres = FGroups[gGenres].Use->isChecked();
    rules.NotGenres = FGroups[gGenres].Not->isChecked();
    rules.UseArtists = FGroups[gArtists].Use->isChecked();
    rules.NotArtist = FGroups[gArtists].Not->isChecked();
    rules.UsePaths = FGroups[gPaths].Use->isChecked();
    rules.NotPaths = FGroups[gPaths].Not->isChecked();
    rules.UseYear = FUseYear->isChecked();
    rules.NotYear = FNotYear->isChecked();
    // An empty year box gives the full range limits: 0 for From and 9999 for To.
    rules.FromYear = YearOf(FFromYear, 0);
    rules.ToYear = YearOf(FToYear, 9999);
}

void TfrmTagListRules::SetRules(const TtagListRules& rules, const QString& dbQueryRule) {
    FLoadedName = rules.Name();
    DetailsFrom(rules);
    // MatchFixedString compares without regard to letter case. An empty or unknown name makes
    // findText return 0 or -1, and std::max turns either into row 0, "[Disabled]".
    const int query = dbQueryRule.isEmpty() ? 0 : FQuery->findText(dbQueryRule, Qt::MatchFixedString);
    FQuery->setCurrentIndex(std::max(query, 0));
    ShowQueryLines();
}

void TfrmTagListRules::GetRules(TtagListRules& rules, QString& dbQueryRule) const {
    // The result is built in a fresh set, so nothing from the caller's set carries over except
    // PathsSupported.
    TtagListRules result;
    result.PathsSupported = rules.PathsSupported;
    try {
        result.SetName(FLoadedName);
    } catch (const std::exception&) {
        // If SetName throws, the error is logged and the details are still returned, just without
        // the loaded name.
        LogCaughtError(QStringLiteral("Naming the random-play rules"));
    }
    DetailsTo(result);
    rules.AssignRules(&result);
    // A filter in use turns the query off: the two exclude each other.
    const QString query = FQuery->currentIndex() > 0 ? FQuery->currentText() : QString();
    // For example, if Genres is ticked (and IsActive therefore reports true) and query "X" is
    // chosen, dbQueryRule comes back empty and the filters win.
    dbQueryRule = result.IsActive() ? QString() : query;
}

bool TfrmTagListRules::Edit(TcustomJukeboxList& list, TtagListRules& rules, QString& dbQueryRule,
                            QWidget* parent) {
    // The window lives only for this call; the caller's rules and dbQueryRule change only after an
    // accepted exec.
    TfrmTagListRules window(list, parent);
    window.SetRules(rules, dbQueryRule);
    if (window.exec() != QDialog::Accepted) return false;
    window.GetRules(rules, dbQueryRule);
    return true;
}

// --- the collection ---

QStringList TfrmTagListRules::StoredRuleNames() const {
    TmyStringList names;
    FList.RulesCollection().RuleNames(names);
    return ToStringList(names);
}

// Rebuilds the combo with the heading at row 0 and the names after it. select is matched without
// regard to letter case, and a miss falls back to the heading.
void TfrmTagListRules::RefreshStoredRules(const QString& select) {
    FStored->clear();
    FStored->addItem(ChooseRuleText);
    FStored->addItems(StoredRuleNames());
    const int index = select.isEmpty() ? 0 : FStored->findText(select, Qt::MatchFixedString);
    FStored->setCurrentIndex(std::max(index, 0));
}

void TfrmTagListRules::StoredRulesChanged() {
    // A stored set is the owner's work: it is kept at once, not only at a later save.
    FList.SaveRules();
}

// An unknown name does nothing. The refresh selects the stored set's own spelling of its name.
void TfrmTagListRules::SelectStoredRule(const QString& name) {
    const TtagListRulesPtr stored = FList.RulesCollection().FindRules(name);
    if (!stored) return;
    FLoadedName = stored->Name();
    DetailsFrom(*stored);
    RefreshStoredRules(stored->Name());
}

bool TfrmTagListRules::AddStoredRule() {
    TtagListRulesCollection& collection = FList.RulesCollection();
    // Proposes the first free default name; for example, with "New Rule 1" and "New Rule 2"
    // stored, it suggests "New Rule 3".
    int n = 1;
    while (collection.HasRules(QStringLiteral("New Rule %1").arg(n))) ++n;
    QString name = QStringLiteral("New Rule %1").arg(n);
    if (!Dialogs().InputText(QStringLiteral("Enter the rule name"), &name)) return false;
    name = name.trimmed();
    // A cancelled prompt or a name made only of spaces stores nothing.
    if (name.isEmpty()) return false;
    if (collection.HasRules(name)) {
        if (Dialogs().MessageBox(QStringLiteral("A rule with that name already exists.  Would you like to "
                                                "update it?"),
                                 QStringLiteral("Rule Exists"), TdialogIcon::Question,
                                 TdialogButtons::OkCancel) != TdialogResult::Ok)
            return false;
        // The combo must select the existing set first, because UpdateStoredRule finds its target
        // through the combo's current text. If the name is not found there, the row is 0 and the
        // update returns false.
        RefreshStoredRules(name);
        return UpdateStoredRule();
    }
    auto rules = std::make_shared<TtagListRules>();
    try {
        // A name that SetName rejects is reported in a warning, and nothing is added to the
        // collection.
        rules->SetName(name);
    } catch (const std::exception& e) {
        Dialogs().MessageBox(QString::fromUtf8(e.what()), QStringLiteral("New Rule"), TdialogIcon::Warning,
                             TdialogButtons::Ok);
        return false;
    }
    DetailsTo(*rules);
    collection.AddRules(rules);
    FLoadedName = name;
    RefreshStoredRules(name);
    StoredRulesChanged();
    return true;
}

bool TfrmTagListRules::UpdateStoredRule() {
    // Row 0 is the heading, so no set is selected.
    if (FStored->currentIndex() <= 0) return false;
    const TtagListRulesPtr stored = FList.RulesCollection().FindRules(FStored->currentText());
    if (!stored) return false;
    // Overwrites the stored set in place with the current details.
    DetailsTo(*stored);
    FLoadedName = stored->Name();
    StoredRulesChanged();
    return true;
}

bool TfrmTagListRules::DeleteStoredRule() {
    if (FStored->currentIndex() <= 0) return false;
    const TtagListRulesPtr stored = FList.RulesCollection().FindRules(FStored->currentText());
    if (!stored) return false;
    FList.RulesCollection().RemoveRules(stored.get());
    // The details stay on screen, but GetRules no longer gives them the deleted set's name.
    if (FLoadedName.compare(stored->Name(), Qt::CaseInsensitive) == 0) FLoadedName.clear();
    RefreshStoredRules(QString());
    StoredRulesChanged();
    return true;
}

void TfrmTagListRules::ShowHelp() {
    Dialogs().MessageBox(
        QStringLiteral("The Filter Collection keeps rule sets by name. Choosing one copies it into the "
                       "Filter Details below; &Update stores the details into the chosen set, &Add "
                       "stores them under a new name.\n\nThe Filter Details are what random play uses "
                       "once you press OK, whether or not they are stored in the collection."),
        QStringLiteral("Help!"), TdialogIcon::Information, TdialogButtons::Ok);
}

// --- queries ---

void TfrmTagListRules::SelectQuery(const QString& name) {
    // An unknown name falls back to "[Disabled]". Only a real query clears the filters; choosing
    // "[Disabled]" leaves the details as they are.
    const int index = FQuery->findText(name, Qt::MatchFixedString);
    FQuery->setCurrentIndex(std::max(index, 0));
    if (index > 0) {
        // A query in force leaves no filter in force.
        TtagListRules none;
        // A default-constructed set resets every group, the year row and their Use boxes to what a
        // new set holds.
        DetailsFrom(none);
        FLoadedName.clear();
        // The combo goes back to its heading, since the details no longer come from a stored set.
        RefreshStoredRules(QString());
    }
    ShowQueryLines();
}

void TfrmTagListRules::ShowQueryLines() {
    // Row 0, or a name DBRules cannot find, leaves the read-only text empty.
    const TdbRules* rule = FQuery->currentIndex() > 0 ? FList.DBRules().Find(FQuery->currentText()) : nullptr;
    FQueryLines->setPlainText(rule ? rule->Lines.join(QLatin1Char('\n')) : QString());
}

// --- the multiple choice ---

bool TfrmTagListRules::DefaultChooseMany(const QString& title, const QString& prompt,
                                         const QStringList& items, QStringList* chosen) {
    // The chooser is a local modal dialog; its list and buttons belong to its panel and are
    // destroyed when the function returns.
    QDialog dialog(this);
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(&dialog, QStringLiteral("frmSelectMany"));
    dialog.setWindowTitle(title);
    frame.Caption->setText(prompt);
    frame.Layout->addWidget(frame.Caption);
    auto* list = new QListWidget(frame.Panel);
    list->setObjectName(QStringLiteral("lstChoices"));
    MakeTouchList(list);
    // With MultiSelection, each tap toggles one row without any modifier key, which suits a
    // finger.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->addItems(items);
    frame.Layout->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    TmySkinButton* ok = MakeDialogButton(frame.Panel, QStringLiteral("OK"), "btnOK");
    TmySkinButton* cancel = MakeDialogButton(frame.Panel, QStringLiteral("Cancel"), "btnCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    frame.Layout->addLayout(buttons);
    // The buttons capture the dialog by reference, which holds because exec blocks until it
    // closes.
    ok->OnClick = [&dialog](TObject*) { dialog.accept(); };
    cancel->OnClick = [&dialog](TObject*) { dialog.reject(); };
    MatchTextToPanel(frame.Panel, {frame.Caption});
    dialog.resize(520, 640);
    if (dialog.exec() != QDialog::Accepted) return false;
    // chosen is cleared only on OK, and the picks are returned in the order of items.
    chosen->clear();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) *chosen << list->item(i)->text();
    return true;
}
