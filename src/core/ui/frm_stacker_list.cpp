/*
 * Builds a touch-sized stacker window: a library tree on the left from which albums are added, and
 * on the right the stacker's CDs, the tracks of the selected CD and the cartridge controls. Every
 * action goes through Run, which performs the change on the jukebox list or the stacker commands,
 * logs a thrown std::exception under the action's description, and then rebuilds the CD rows,
 * check boxes and status line with Refresh. FRefreshing is raised while the window sets its own
 * check boxes or rows, so their handlers do not fire actions back. The rows hold raw pointers into
 * the library and the stacker, which the destructor empties first.
 */
#include "core/ui/frm_stacker_list.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "common/markup_escape.h"
#include "common/paths.h"
#include "core/ui/album_tree.h"
#include "core/ui/dialog_size.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/stacker_commands.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/skinned_ok_cancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Formats as hours, then two-digit minutes and seconds, with hours unwrapped: 3725 gives 1:02:05
// and 90061 gives 25:01:01.
QString Duration(std::int64_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Makes a tree view in touch mode with rows 44 pixels high; both the CD list and the track list
// use it.
TyorvTreeView* MakeTouchRows(QWidget* parent, const char* name) {
    auto* view = new TyorvTreeView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetTouchMode(true);
    view->SetItemHeight(44);
    return view;
}

}  // namespace

// Lays out a check box row, the splitter with tree and CD columns, and a status and cartridge
// button row. It then wires every handler, sizes the window to 1100 by 740 fitted to the screen,
// and fills the tree, cartridge box and CD rows.
TfrmStackerList::TfrmStackerList(TcustomlocalJukeboxList& list, TstackerCommands& commands, QWidget* parent)
    : QDialog(parent), FList(list), FCommands(commands) {
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(this, QStringLiteral("frmStackerList"));
    setWindowTitle(QStringLiteral("Stacker"));
    frame.Caption->setText(QStringLiteral("Stacker"));
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    // The indicators and combo boxes are enlarged for fingers.
    setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 28px; height: 28px; }"
                       "QComboBox { min-height: 40px; }"));
    QWidget* panel = frame.Panel;

    auto* top = new QHBoxLayout;
    top->addWidget(frame.Caption);
    top->addStretch(1);
    FEnabled = new QCheckBox(QStringLiteral("Stacker Enabled"), panel);
    FEnabled->setObjectName(QStringLiteral("chkEnabled"));
    FRandom = new QCheckBox(QStringLiteral("Random"), panel);
    FRandom->setObjectName(QStringLiteral("chkRandom"));
    FGenres = new QCheckBox(QStringLiteral("View Genres"), panel);
    FGenres->setObjectName(QStringLiteral("chkViewGenres"));
    top->addWidget(FGenres);
    top->addWidget(FRandom);
    top->addWidget(FEnabled);
    frame.Layout->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, panel);
    split->setObjectName(QStringLiteral("splStacker"));
    split->setChildrenCollapsible(false);
    auto* left = new QWidget(split);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    FTree = new TalbumTree(left);
    FTree->setObjectName(QStringLiteral("tvLibrary"));
    leftColumn->addWidget(FTree, 1);
    auto* treeButtons = new QHBoxLayout;
    TmySkinButton* add = Button(left, QStringLiteral("&Add"), QStringLiteral("btnAdd"));
    treeButtons->addWidget(add);
    treeButtons->addStretch(1);
    leftColumn->addLayout(treeButtons);

    auto* right = new QWidget(split);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto* cartridgeRow = new QHBoxLayout;
    cartridgeRow->addWidget(new QLabel(QStringLiteral("Load Cartridge :"), right));
    FCartridges = new QComboBox(right);
    FCartridges->setObjectName(QStringLiteral("cbxCartridges"));
    cartridgeRow->addWidget(FCartridges, 1);
    rightColumn->addLayout(cartridgeRow);
    FCDs = MakeTouchRows(right, "lstCDs");
    FTracks = MakeTouchRows(right, "lstCDTracks");
    rightColumn->addWidget(FCDs, 3);
    rightColumn->addWidget(FTracks, 2);
    auto* cdButtons = new QHBoxLayout;
    TmySkinButton* remove = Button(right, QStringLiteral("&Delete"), QStringLiteral("btnDelete"));
    TmySkinButton* empty = Button(right, QStringLiteral("&Empty Stacker"), QStringLiteral("btnEmpty"));
    TmySkinButton* up = Button(right, QStringLiteral("Move Up"), QStringLiteral("btnMoveUp"));
    TmySkinButton* down = Button(right, QStringLiteral("Move Down"), QStringLiteral("btnMoveDown"));
    for (TmySkinButton* b : {remove, empty, up, down}) cdButtons->addWidget(b);
    rightColumn->addLayout(cdButtons);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // The tree's rows carry an album's name and its count and length: they get nearly half the
    // width from the start (left to the size hints, the CD column's button row took most of it).
    FTree->setMinimumWidth(280);
    // The two values are taken as a 45 to 55 share of the splitter's width.
    split->setSizes({45, 55});
    frame.Layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    FStatus = new QLabel(panel);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    FStatus->setTextFormat(Qt::PlainText);
    bottom->addWidget(FStatus, 1);
    TmySkinButton* load =
        Button(panel, QStringLiteral("&Load Cartridge ..."), QStringLiteral("btnLoadCartridge"));
    TmySkinButton* append =
        Button(panel, QStringLiteral("&Add Cartridge ..."), QStringLiteral("btnAddCartridge"));
    TmySkinButton* save =
        Button(panel, QStringLiteral("&Save to File ..."), QStringLiteral("btnSaveCartridge"));
    TmySkinButton* close = MakeDialogButton(panel, QStringLiteral("&Close"), "btnClose");
    // Kept together so that SetPartyPlay can hide the three cartridge file buttons at once; Close
    // is not among them.
    FCartridgeButtons = {load, append, save};
    for (TmySkinButton* b : FCartridgeButtons) bottom->addWidget(b);
    bottom->addWidget(close);
    frame.Layout->addLayout(bottom);
    MatchTextToPanel(frame.Panel, {frame.Caption, FStatus});

    add->OnClick = [this](TObject*) { AddSelected(); };
    // Activating an album in the tree adds it just as the Add button does.
    FTree->OnActivate = [this] { AddSelected(); };
    remove->OnClick = [this](TObject*) { DeleteSelected(); };
    empty->OnClick = [this](TObject*) { EmptyStacker(); };
    up->OnClick = [this](TObject*) { MoveUp(); };
    down->OnClick = [this](TObject*) { MoveDown(); };
    load->OnClick = [this](TObject*) {
        Run(QStringLiteral("Loading a cartridge"), [this] { FCommands.LoadCartridge(); });
    };
    append->OnClick = [this](TObject*) {
        Run(QStringLiteral("Adding a cartridge"), [this] { FCommands.AddCartridge(); });
    };
    save->OnClick = [this](TObject*) {
        Run(QStringLiteral("Saving a cartridge"), [this] { FCommands.SaveCartridge(); });
    };
    close->OnClick = [this](TObject*) { accept(); };
    // A changed CD selection shows that CD's tracks, except during Refresh, which shows them
    // itself once it is done.
    FCDs->OnItemIndexChange = [this](TObject*) {
        if (!FRefreshing) ShowTracksOfSelectedCD();
    };
    // Only a user toggle switches the stacker. Refresh sets these boxes with FRefreshing raised,
    // so its own changes do not switch it again.
    connect(FEnabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!FRefreshing)
            Run(QStringLiteral("Switching the stacker"), [this, on] { FList.SetStackerActive(on); });
    });
    connect(FRandom, &QCheckBox::toggled, this, [this](bool on) {
        if (!FRefreshing)
            Run(QStringLiteral("Switching stacker random mode"), [this, on] { FList.SetStackerRandom(on); });
    });
    connect(FGenres, &QCheckBox::toggled, this, [this](bool on) {
        if (!FRefreshing) SetViewGenres(on);
    });
    // Activated fires only on a user choice, not on the setCurrentIndex in RefreshCartridges.
    connect(FCartridges, &QComboBox::activated, this, [this](int index) { CartridgeChosen(index); });

    resize(1100, 740);
    FitDialogToScreen(this);
    RebuildTree();
    RefreshCartridges();
    Refresh();
}

// The callbacks are detached first, so nothing the clearing triggers reaches the half-destroyed
// window.
TfrmStackerList::~TfrmStackerList() {
    FCDs->OnItemIndexChange = nullptr;
    FTree->OnActivate = nullptr;
    // The rows point into the library and the stacker.
    FCDs->Items().Clear();
    FTracks->Items().Clear();
    FTree->Clear();
}

// Makes a skin button with a 12-point caption and a minimum of 110 by 52 pixels; the object name
// is set afterwards from the QString.
TmySkinButton* TfrmStackerList::Button(QWidget* parent, const QString& caption, const QString& name) {
    TmySkinButton* button = MakeDialogButton(parent, caption, "");
    button->setObjectName(name);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(font);
    button->setMinimumSize(110, 52);
    return button;
}

// The refresh runs whether fn finished or threw, so the window shows the stacker as it was left.
// Exceptions not derived from std::exception skip both the log and the refresh.
void TfrmStackerList::Run(const QString& what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception&) {
        LogCaughtError(what);
    }
    Refresh();
}

void TfrmStackerList::ReadSettings(const TiniFile& ini) {
    const int w = ini.ReadInteger(SettingsSection, QStringLiteral("Width"), width());
    const int h = ini.ReadInteger(SettingsSection, QStringLiteral("Height"), height());
    // Missing keys keep the current size. Stored values are clamped first, so a stored width of
    // 100 becomes 400 and a height of 5000 becomes 3000.
    resize(std::clamp(w, 400, 4000), std::clamp(h, 300, 3000));
    FitDialogToScreen(this);
    SetViewGenres(ini.ReadBool(SettingsSection, QStringLiteral("ViewGenres"), false));
}

void TfrmStackerList::WriteSettings(TiniFile& ini) const {
    ini.WriteInteger(SettingsSection, QStringLiteral("Width"), width());
    ini.WriteInteger(SettingsSection, QStringLiteral("Height"), height());
    ini.WriteBool(SettingsSection, QStringLiteral("ViewGenres"), FViewGenres);
}

// The tree build runs on the UI thread without returning to the event loop, so repaint paints the
// note at once. The earlier status text is restored afterwards.
void TfrmStackerList::RebuildTree() {
    const QString before = FStatus->text();
    FStatus->setText(QStringLiteral("Updating Stacker Tree"));
    FStatus->repaint();
    FTree->Build(FList, FViewGenres);
    FStatus->setText(before);
}

// Called from code and from the check box alike. The box is synced under FRefreshing so its
// toggled handler does not call back here, and the tree is rebuilt only when the mode really
// changed.
void TfrmStackerList::SetViewGenres(bool on) {
    const bool changed = on != FViewGenres;
    FViewGenres = on;
    if (FGenres->isChecked() != on) {
        FRefreshing = true;
        FGenres->setChecked(on);
        FRefreshing = false;
    }
    if (changed) RebuildTree();
}

void TfrmStackerList::SetPartyPlay(bool on) {
    for (TmySkinButton* b : FCartridgeButtons) b->setVisible(!on);
}

// Row 0 is always the load entry and the cartridge names follow from row 1. Resetting to row 0
// leaves the box showing the entry text after each choice.
void TfrmStackerList::RefreshCartridges() {
    FCartridges->clear();
    FCartridges->addItem(LoadEntryText);
    FCartridges->addItems(FCommands.CartridgeNames());
    FCartridges->setCurrentIndex(0);
}

// A named row whose file exists, such as Rock as Rock.ctg in the cartridges folder, loads that
// file directly. Row 0 or a missing file falls back to LoadCartridge. The list is rebuilt
// afterwards, in either case.
void TfrmStackerList::CartridgeChosen(int index) {
    const QString name = FCartridges->itemText(index);
    const QString file =
        Paths::IncludeTrailingSlash(FCommands.CartridgesFolder()) + name + QStringLiteral(".ctg");
    if (index > 0 && QFileInfo::exists(file))
        Run(QStringLiteral("Loading a cartridge"),
            [this, file] { FCommands.LoadCartridgeFile(file, false); });
    else
        Run(QStringLiteral("Loading a cartridge"), [this] { FCommands.LoadCartridge(); });
    RefreshCartridges();
}

// Returns false when no album group is selected. Otherwise it adds the group with position -1 and
// selects the last CD row.
bool TfrmStackerList::AddSelected() {
    const TaudioTagList* group = FTree->SelectedList();
    if (!group) return false;
    Run(QStringLiteral("Adding a CD to the stacker"), [this, group] { FList.AddToStacker(*group, -1); });
    SelectCD(FList.Jukebox().Stacker().Count() - 1);
    return true;
}

// Any row outside the stacker's current count, including -1 for no selection, gives -1.
int TfrmStackerList::SelectedCD() const {
    const int row = FCDs->ItemIndex();
    return row >= 0 && row < FList.Jukebox().Stacker().Count() ? row : -1;
}

void TfrmStackerList::SelectCD(int row) {
    // Setting the current row adds it to the highlighted rows: the one the refresh kept goes.
    FCDs->ClearSelection();
    FCDs->SetItemIndex(row);
    ShowTracksOfSelectedCD();
}

bool TfrmStackerList::DeleteSelected() {
    const int row = SelectedCD();
    if (row < 0) return false;
    TaudioTagStacker& stacker = FList.Jukebox().Stacker();
    // The CD is taken before Run, so the removal names it by pointer rather than by a row that
    // Refresh rebuilds.
    const TaudioTagListPtr cd = stacker.Lists(row);
    Run(QStringLiteral("Deleting a CD from the stacker"), [this, cd] { FList.RemoveFromStacker(cd.get()); });
    // The same row is selected again, now holding the next CD, or else the new last row. Deleting
    // row 4 of rows 0 to 4 selects row 3, and deleting the only CD gives -1.
    SelectCD(std::min(row, stacker.Count() - 1));
    return true;
}

void TfrmStackerList::EmptyStacker() {
    Run(QStringLiteral("Emptying the stacker"), [this] { FList.EmptyStacker(); });
}

bool TfrmStackerList::MoveUp() {
    const int row = SelectedCD();
    // Row 0 cannot move up, and with no selection nothing moves. The selection follows the moved
    // CD.
    if (row <= 0) return false;
    Run(QStringLiteral("Moving a CD"), [this, row] { FList.Jukebox().Stacker().MoveCDUp(row); });
    SelectCD(row - 1);
    return true;
}

bool TfrmStackerList::MoveDown() {
    const int row = SelectedCD();
    TaudioTagStacker& stacker = FList.Jukebox().Stacker();
    // The last row cannot move down; the guard also covers no selection and an empty stacker.
    if (row < 0 || row >= stacker.Count() - 1) return false;
    Run(QStringLiteral("Moving a CD"), [&stacker, row] { stacker.MoveCDDown(row); });
    SelectCD(row + 1);
    return true;
}

// Three albums with 41 tracks lasting 9000 seconds read Albums : 3    Tracks : 41    Duration :
// 2:30:00.
QString TfrmStackerList::StatusText() const {
    const TaudioTagStacker& stacker = FList.Jukebox().Stacker();
    return QStringLiteral("Albums : %1    Tracks : %2    Duration : %3")
        .arg(stacker.Count())
        .arg(stacker.TrackCount())
        .arg(Duration(stacker.TotalDuration()));
}

// Rebuilds every CD row and reselects the previous row, clamped to the new count. It syncs the
// check boxes under FRefreshing, then fills the tracks and status line. In random mode current is
// -1, so no row is bold; otherwise the current CD is bold only while the stacker is active.
void TfrmStackerList::Refresh() {
    FRefreshing = true;
    TaudioTagStacker& stacker = FList.Jukebox().Stacker();
    const int row = FCDs->ItemIndex();
    const int current = stacker.Random() ? -1 : stacker.CurrentCDIndex();
    TmyNodeList& items = FCDs->Items();
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < stacker.Count(); ++i) {
        TaudioTagList& cd = stacker.ListAt(i);
        // Captions are rich text, so titles are escaped, and an empty title shows [No Title]. The
        // current second CD titled Blue with 12 tracks reads <b>2. Blue</b> <i>(12 Tracks)</i>.
        const QString title = EscapeMarkup(cd.Title().isEmpty() ? QStringLiteral("[No Title]") : cd.Title());
        const QString mark = i == current && stacker.Active() ? QStringLiteral("<b>") : QString();
        items.AddData(&cd, false)
            ->SetCaption(QStringLiteral("%1%2. %3%4 <i>(%5 Tracks)</i>")
                             .arg(mark)
                             .arg(i + 1)
                             .arg(title)
                             .arg(mark.isEmpty() ? QString() : QStringLiteral("</b>"))
                             .arg(cd.Count()));
    }
    items.EndUpdate();
    // An old row past the end moves to the new last row; -1 stays -1.
    FCDs->SetItemIndex(std::min(row, stacker.Count() - 1));
    FEnabled->setChecked(stacker.Active());
    FRandom->setChecked(stacker.Random());
    FRefreshing = false;
    ShowTracksOfSelectedCD();
    FStatus->setText(StatusText());
}

// Lists the selected CD's tracks, or nothing when no CD is selected. Numbers come from each
// track's position in the CD, so a skipped null tag leaves a gap in the numbering.
void TfrmStackerList::ShowTracksOfSelectedCD() {
    TmyNodeList& items = FTracks->Items();
    items.BeginUpdate();
    items.Clear();
    const int row = SelectedCD();
    if (row >= 0) {
        TaudioTagList& cd = FList.Jukebox().Stacker().ListAt(row);
        for (int i = 0; i < cd.Count(); ++i) {
            const TaudioTagPtr tag = cd.Items(i);
            if (!tag) continue;
            items.AddData(tag.get(), false)
                ->SetCaption(QStringLiteral("%1. %2 <i>- %3</i>")
                                 .arg(i + 1)
                                 .arg(EscapeMarkup(tag->Title()), EscapeMarkup(tag->Artist())));
        }
    }
    items.EndUpdate();
}
