/*
 * Builds the concrete touch-screen main window. The constructor places a TtouchLayout as the
 * central widget, puts the Search, Menu, logo and Exit controls in its strip, and registers the
 * window and the layout's font containers with FSkin. The jukebox core is wired in only at the
 * ConnectJukeboxEvents creation step, which attaches the queue controls, search frame, menus,
 * sequencer listener and stacker panel. FormDestroy clears those hooks before the objects they
 * point at go. Settings are read base layers first, then the Main layer, the layout and the skin
 * from [Skins] SkinFile. The view style is kept in Settings().View.Kind and mirrored by the layout
 * and three checkable actions.
 */
#include "core/ui/frm_main.h"

#include "common/error_log.h"
#include "common/paths.h"
#include "common/startup_clock.h"
#include "core/ui/cover_grid_panel.h"
#include "core/ui/credit_displays.h"
#include "core/ui/frame_search.h"
#include "core/ui/frm_party_play.h"
#include "core/ui/frm_vj_about.h"
#include "core/ui/main_menu.h"
#include "core/ui/main_window_queue.h"
#include "core/ui/party_play_window_hooks.h"
#include "core/ui/stacker_panel.h"
#include "core/ui/touch_layout.h"
#include "core/ui/touch_party_play.h"
#include "platform/dialog_service.h"
#include "skin/default_skin.h"
#include "skin/my_skin_button.h"
#include "skin/skin_window.h"
#include "skin/touch_tree_view.h"

#include <QFileInfo>

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

// The about window is made here, before anything else, so ProgressWindow can hand it out as soon
// as start-up begins.
TfrmMain::TfrmMain(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent)
    : TfrmCustomKestrune(commandLine, std::move(folders), parent), FAbout(std::make_unique<TfrmVJAbout>()) {
    setObjectName(MainWindowName());
    setWindowTitle(Title());

    auto* central = new QWidget(this);
    // This has to be a QVBoxLayout: RunCreationStep later finds it with qobject_cast and appends
    // the stacker panel under the touch layout. Stretch 1 keeps the spare height with the layout.
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    FLayout = new TtouchLayout(central);
    layout->addWidget(FLayout, 1);
    setCentralWidget(central);
    // The exit button sits at the end of the control strip.
    auto* exitButton = new TmySkinButton(FLayout->ControlPanel());
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    exitButton->SetPanelButtonSkin(true);
    exitButton->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    exitButton->SetCaption(QStringLiteral("Exit"));
    exitButton->setToolTip(QStringLiteral("Exit ") + Title());
    exitButton->setMinimumSize(120, 60);
    // The song search opens over the browsing lists.
    auto* searchButton = new TmySkinButton(FLayout->ControlPanel());
    searchButton->setObjectName(QStringLiteral("SearchButton"));
    searchButton->SetPanelButtonSkin(true);
    searchButton->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    searchButton->SetCaption(QStringLiteral("Search"));
    searchButton->setMinimumSize(120, 60);
    // The frame is built on the layout. When it closes, focus goes back to the tree so the
    // browsing lists take input again.
    FSearch = new TframeSearch(*FLayout);
    FSearch->OnClosed = [this] { FLayout->Tree()->setFocus(); };
    // One button both opens and closes the frame, depending on whether it is open now.
    searchButton->OnClick = [this](TObject*) { FSearch->IsOpen() ? FSearch->Close() : FSearch->Open(); };
    FLayout->AddControl(searchButton);
    // The main menu; its Menu button is the way out of party play on a touch screen.
    FMainMenu = new TmainMenu(*this, *menuBar(), FLayout->ControlPanel());
    // A modal skins dialog on this window's skin; exec returns only when it is closed.
    FMainMenu->ShowSkins = [this] {
        TfrmSkins skins(FSkin, this);
        skins.exec();
    };
    FLayout->AddControl(FMainMenu->MenuButton());
    // Holding the logo is the owner's way out of party play when the Menu button is hidden.
    auto* logo = new TlogoPanel(FLayout);
    // Holding the logo does nothing outside party play.
    logo->OnHeld = [this] {
        if (PartyPlayOn()) SetPartyPlay(false, false);
    };
    // The order of the AddControl calls (search, Menu, then Exit) sets the order in the strip; the
    // logo goes to the title area instead.
    FLayout->AddTitleControl(logo, true);
    FLayout->AddControl(exitButton);

    FSkin.RegisterWindow(this);
    FSkin.RegisterFontContainer(&FLayout->ListFonts());
    FSkin.RegisterFontContainer(&FLayout->ScreenFonts());
    FSkin.RegisterFontContainer(&FLayout->CreditDisplays().Fonts());
    // The credit displays follow the party-play credit counter and the options' OnChange.
    // FormDestroy detaches them before the options go.
    FLayout->CreditDisplays().Attach(&PartyPlay().State().CreditCounter(), &PartyPlay().Options().OnChange);
    // Each applied skin is pushed into the layout and the menu's item height. The handler is keyed
    // by this window, and the destructor removes it.
    FSkin.OnSkinApplied.Add(this, [this](TObject*) {
        FLayout->ApplySkin(FSkin);
        FMainMenu->SetItemHeight(FSkin.MenuSize);
    });
    // The owner's sizes win over what the controls would like: a kiosk rectangle may be small.
    setMinimumSize(100, 100);

    auto* actnFileExit = new QAction(QStringLiteral("E&xit"), this);
    actnFileExit->setObjectName(QStringLiteral("actnFileExit"));
    actnFileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(actnFileExit);
    connect(actnFileExit, &QAction::triggered, this, &TfrmBaseJukebox::RequestExit);
    // The button only triggers the action, so whatever disables actnFileExit also makes the Exit
    // button do nothing.
    exitButton->OnClick = [actnFileExit](TObject*) {
        if (actnFileExit->isEnabled()) actnFileExit->trigger();
    };

    // The view styles, ticked to match; the layout's style button switches them too.
    auto* styles = new QActionGroup(this);
    // The array index is the view-style number 0 to 2. SetViewStyle's names array must list the
    // same names in the same order, or the wrong action is ticked.
    const std::pair<const char*, const char*> styleActions[] = {
        {"actnViewJukeboxList", "&Jukebox List View"},
        {"actnViewCoverArt", "&Cover Art View"},
        {"actnViewArtistsCovers", "&Artists with Covers"}};
    for (int style = 0; style < 3; ++style) {
        auto* action = new QAction(QString::fromLatin1(styleActions[style].second), this);
        styles->addAction(action);
        action->setObjectName(QString::fromLatin1(styleActions[style].first));
        action->setCheckable(true);
        addAction(action);
        // The style is captured by value, so each action sets its own index.
        connect(action, &QAction::triggered, this, [this, style] { SetViewStyle(style); });
    }
    // The layout's own style button goes through SetViewStyle too, so the setting and the ticks
    // follow it.
    FLayout->OnViewStyleChanged = [this](int style) { SetViewStyle(style); };
}

// Stores the style, brings the layout to it, then ticks the action whose index is the style the
// layout actually shows, not the stored one. A stored 3 or 4 therefore leaves the ticks on
// whatever the layout displays.
void TfrmMain::SetViewStyle(int style) {
    Settings().View.Kind = style;
    // The layout is told only when its stored style differs. A change that came from the layout
    // itself is therefore not sent back to it.
    if (FLayout->StoredViewStyle() != style) FLayout->SetViewStyle(style);
    const char* names[] = {"actnViewJukeboxList", "actnViewCoverArt", "actnViewArtistsCovers"};
    const int shown = FLayout->ViewStyle();
    for (int i = 0; i < 3; ++i)
        if (QAction* action = FindWindowAction(this, QString::fromLatin1(names[i])))
            action->setChecked(i == shown);
}

// The qualified call clears the core hooks while the members still exist. The skin handler and
// window registration added in the constructor are then taken back.
TfrmMain::~TfrmMain() {
    TfrmMain::FormDestroy();
    FSkin.OnSkinApplied.RemoveObject(this);
    FSkin.UnregisterWindow(this);
}

// Fonts are reset before loading, so a skin that names only some fonts starts from the designed
// ones. Problems are logged and do not stop the load. Exceptions from LoadSkin reach the caller,
// and ReadSettings catches them.
void TfrmMain::LoadSkin(const QString& fileName) {
    FLayout->ResetFonts();
    FSkin.LoadSkin(fileName);
    for (const QString& problem : FSkin.Problems) qWarning("Skin: %s", qUtf8Printable(problem));
    StartupMark("skin loaded");
}

// For a skins folder "/x/Skins" this checks "/x/Skins/Dark/skin.usk". An empty result tells
// AfterPostInitialise to skip the offer.
QString TfrmMain::DarkSkinFile() const {
    const QString file = Paths::IncludeTrailingSlash(FSkin.SkinsFolder()) + QStringLiteral("Dark/skin.usk");
    return QFileInfo::exists(file) ? file : QString();
}

bool TfrmMain::FormCreate() { return TfrmCustomKestrune::FormCreate(); }

// Each hook is cleared before its target goes. Sequencer hooks are touched only when a sequencer
// exists, so this also runs after a start-up that stopped before the core was complete.
void TfrmMain::FormDestroy() {
    if (FAbout) FAbout->hide();
    if (Core().HasSequencer()) Core().QueueOperations().Hooks.SearchFrameView = nullptr;
    if (FSearch) {
        FSearch->Close();
        FSearch->SetQueue(nullptr);
        FSearch->SetAddAllAction(nullptr);
        // Attaching null lets the frame go of the jukebox list it was given at
        // ConnectJukeboxEvents.
        FSearch->Attach(nullptr);
    }
    if (Core().HasSequencer()) Core().Sequencer().Hooks.RefreshStackerDisplay = nullptr;
    Core().JukeboxEvents().OnStackerChange = nullptr;
    Core().JukeboxEvents().OnStackerCurrentCDChange = nullptr;
    // Reset only after the search frame has dropped its add-all action, which belongs to these
    // controls' action set.
    FQueueControls.reset();
    if (FLayout) {
        FLayout->CreditDisplays().Detach();
        FLayout->Detach();
    }
    // This undoes the TimeChanged subscription from RunCreationStep before the base layers release
    // the core.
    if (Core().HasSequencer()) Core().Sequencer().Listeners().Unsubscribe(NamedEvents::TimeChanged, this);
    TfrmCustomKestrune::FormDestroy();
}

// Layers are read in order: base layers, then this window's Main layer, then the layout's display
// formats and the track-number and menu-visibility choices drawn from them.
void TfrmMain::ReadSettings(const TiniFile& ini) {
    TfrmCustomKestrune::ReadSettings(ini);
    Settings().Read(ini, TsettingsLayer::Main, false);
    FLayout->ReadSettings(ini);
    FLayout->SetTrackNumbers(Settings().View.TrackNumbers);
    // MainMenu/Visible (off at start while the menu is password protected).
    FMainMenu->ShowMenu(MainMenuVisible());
    // A missing or broken skin leaves the built-in look; the jukebox starts all the same.
    FSkin.SetSkinsFolder(Folders().SkinsFolder());
    // A failing skin is logged and the built-in look stays, as the comment above says, so start-up
    // goes on.
    try {
        LoadSkin(
            ini.ReadString(QStringLiteral("Skins"), QStringLiteral("SkinFile"), FSkin.DefaultSkinFile()));
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Applying the skin"));
    }
}

// The late pass runs in the same base-first order as the early one.
void TfrmMain::ReadLateSettings(const TiniFile& ini) {
    TfrmCustomKestrune::ReadLateSettings(ini);
    Settings().Read(ini, TsettingsLayer::Main, true);
}

// The queue controls store their state first, so the layer writes that follow save current values.
// The display formats and the skin are written after the Main layer.
void TfrmMain::WriteSettings(TiniFile& ini) {
    if (FQueueControls) FQueueControls->StoreSettings();
    TfrmCustomKestrune::WriteSettings(ini);
    GuardedWrite(QStringLiteral("the main window"), [&] { Settings().Write(ini, TsettingsLayer::Main); });
    GuardedWrite(QStringLiteral("the display formats"), [&] { FLayout->WriteSettings(ini); });
    GuardedWrite(QStringLiteral("the skin"), [&] { FSkin.SaveToSettings(ini); });
}

// On a first run the Dark skin is offered only when DarkSkinFile finds it and the window is not
// closing.
void TfrmMain::AfterPostInitialise() {
    // Offered before the first-run prompt, so the library the prompt leads to shows in it.
    if (FirstRun() && !Closing()) {
        const QString dark = DarkSkinFile();
        if (!dark.isEmpty() &&
            DialogService().MessageBox(
                QStringLiteral("Would you like the Dark skin?\n\nIt has light text on dark panels and "
                               "larger rows, easier to read in a dim room. The skin is kept in "
                               "settings.ini under [Skins] SkinFile."),
                QStringLiteral("Choose a Skin"), TdialogIcon::Question,
                TdialogButtons::YesNo) == TdialogResult::Yes)
            LoadSkin(dark);
    }
    // The base layer then makes the coin-op controller and shows the first-run prompt and folder
    // scan.
    TfrmCustomKestrune::AfterPostInitialise();
}

// The base layers handle every step. This window adds its wiring only at ConnectJukeboxEvents,
// which is why the queue controls and stacker panel are null until then.
void TfrmMain::RunCreationStep(TcreationStep step) {
    TfrmCustomKestrune::RunCreationStep(step);
    if (step != TcreationStep::ConnectJukeboxEvents) return;
    FLayout->Attach(&Core());
    // The queue controls are made after the layout is attached, and before the search frame and
    // stacker panel. Those take actions from their set.
    FQueueControls = std::make_unique<TmainWindowQueue>(*this, *FLayout);
    // While the search frame is open, Add Selected and Add All take its results.
    Core().QueueOperations().Hooks.SearchFrameView = [this]() -> ItrackListView* {
        return FSearch->IsOpen() ? &FSearch->ResultsView() : nullptr;
    };
    FSearch->SetQueue(&Core().QueueOperations());
    FSearch->SetAddAllAction(FQueueControls->Actions().Action(QStringLiteral("actnQueueAddAll")));
    FSearch->Attach(&Core().JukeboxList());
    FMainMenu->Build();
    FMainMenu->AttachListMenus(FLayout->TrackList(), FLayout->QueueList());
    // State is refreshed on each sequencer time change. FormDestroy unsubscribes this.
    Core().Sequencer().Listeners().Subscribe(NamedEvents::TimeChanged, this,
                                             [this](TObject*) { FLayout->RefreshState(); });
    // A queue change redraws the queue list and then tells party play.
    Core().JukeboxEvents().OnQueueChange = [this](TObject*) {
        FLayout->QueueChanged();
        PartyPlayQueueChanged();
    };
    // The panel goes under the touch layout in the column the constructor made. If that cast
    // fails, the panel stays a child of the central widget but outside the column.
    FStackerPanel = new TstackerPanel(centralWidget());
    if (auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout()))
        column->addWidget(FStackerPanel);
    TqueueActions& actions = FQueueControls->Actions();
    FStackerPanel->SetActions(actions.Action(QStringLiteral("actnStackerPreviousCD")),
                              actions.Action(QStringLiteral("actnStackerNextCD")),
                              actions.Action(QStringLiteral("actnStackerRandom")),
                              actions.Action(QStringLiteral("actnStackerConfigure")));
    // Three sources lead to one refresh: a stacker change, a current-CD change and the sequencer's
    // own request. FormDestroy clears all three.
    Core().JukeboxEvents().OnStackerChange = [this](TObject*) { RefreshStacker(); };
    Core().JukeboxEvents().OnStackerCurrentCDChange = [this](TObject*) { RefreshStacker(); };
    Core().Sequencer().Hooks.RefreshStackerDisplay = [this] { RefreshStacker(); };
}

// Does nothing before the panel exists or without a jukebox list. The panel is locked only when
// party play is on and DisableStackerControl is set; the actions are then re-evaluated.
void TfrmMain::RefreshStacker() {
    if (!FStackerPanel || !Core().HasJukeboxList()) return;
    const bool locked = PartyPlayOn() && PartyPlay().Options().Get(TpartyPlaySetting::DisableStackerControl);
    FStackerPanel->Refresh(Core().JukeboxList().Jukebox().Stacker(), locked);
    if (FQueueControls) FQueueControls->Actions().Update();
}

// Only a GlobalPrefsChange with a jukebox list reapplies the preferences. Every other step is left
// to the base layers.
void TfrmMain::RunInitialiseStep(TinitialiseStep step) {
    TfrmCustomKestrune::RunInitialiseStep(step);
    if (step != TinitialiseStep::GlobalPrefsChange || !Core().HasJukeboxList()) return;
    if (FQueueControls) FQueueControls->ApplySettings();
    // The stored JukeboxList value is passed as the bit mask of tree nodes to show.
    FLayout->RebuildTree(static_cast<quint32>(Settings().View.JukeboxList));
    const auto& view = Settings().View;
    TcoverGridOptions covers;
    covers.CoverColumns = view.CoverArtMatrixHorizontal;
    covers.CoverRows = view.CoverArtMatrixVertical;
    covers.ArtistColumns = view.ArtistsCoversMatrixHorizontal;
    covers.ArtistRows = view.ArtistsCoversMatrixVertical;
    covers.ImageWidthPercent = view.CoverArtImageWidthPercentage;
    covers.ImageHeightPercent = view.CoverArtImageHeightPercentage;
    covers.ShowCaptions = view.CoverArtShowAlbumInfoText;
    covers.MinTracksInAlbum = view.MinTracksInAlbum;
    FLayout->SetCoverOptions(covers, Settings().Other.CoverArtPath);
    FSearch->SetPreferences(Settings().Prefs.KeyboardLayout, Settings().Prefs.SearchLineCount);
    // The layout is set directly first, so it shows the style even when its stored value already
    // matches. SetViewStyle then stores it and ticks the actions.
    FLayout->SetViewStyle(view.Kind);
    SetViewStyle(view.Kind);
    FLayout->RefreshQueue();
    FLayout->RefreshNowPlaying();
    FLayout->RefreshState();
    RefreshStacker();
}

// The cover panel hosts the engine's video. The base layer uses this at ConfigureVideoPlayer; it
// is null while there is no layout.
QWidget* TfrmMain::VideoPanelParent() const { return FLayout ? FLayout->CoverPanel() : nullptr; }

void TfrmMain::CurrentTrackChanged() {
    if (FLayout) FLayout->RefreshNowPlaying();
}

void TfrmMain::PlayerStateChanged() {
    if (FLayout) FLayout->RefreshState();
}

// Tree nodes are rebuilt from the View JukeboxList bits only while a jukebox list exists.
void TfrmMain::JukeboxListBitsChanged() {
    if (FLayout && Core().HasJukeboxList())
        FLayout->SetTreeNodes(static_cast<quint32>(Settings().View.JukeboxList));
}

// After the base layers, each control is hidden only when party play is on and its option is set.
// For example, on with HidePlayControls gives !(true && true), so PlayPause is hidden; turning
// party play off shows both again.
void TfrmMain::ApplyPartyPlay() {
    TfrmCustomKestrune::ApplyPartyPlay();
    const bool on = PartyPlayOn();
    const TpartyPlayOptions& o = PartyPlay().Options();
    using S = TpartyPlaySetting;
    // The volume bar is the touch layer's volume display, hidden and given back there.
    SetWidgetShown(this, QStringLiteral("PlayPause"), !(on && o.Get(S::HidePlayControls)));
    SetWidgetShown(this, QStringLiteral("NextTrack"), !(on && o.Get(S::DisableNextControl)));
    FMainMenu->ApplyPartyPlay(on);
    FLayout->CreditDisplays().Refresh();
    RefreshStacker();
}

void TfrmMain::ShowMainMenu(bool on) { FMainMenu->ShowMenu(on); }

void TfrmMain::DescribeWindow(TsettingsContext& context) const {
    TfrmCustomKestrune::DescribeWindow(context);
    // The touch window opens with its Menu button only; the menu bar is the owner's choice.
    context.HasMainMenu = true;
    context.DesignedMainMenuVisible = false;
}

// The pop-up opens only when the menu offers one and the policy is still the default. The event is
// accepted either way, so it never reaches the parent.
void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
    // The window's pop-up menu is the main menu; party play and menu protection turn it off.
    if (QMenu* popup = FMainMenu->PopupMenu(); popup && contextMenuPolicy() == Qt::DefaultContextMenu)
        popup->popup(event->globalPos());
    event->accept();
}

// The modal dialog edits the live options; changes apply as the boxes are ticked, not on close.
void TfrmMain::ShowPartyPlayOptions() {
    TfrmPartyPlay2 options(PartyPlay().Options(), this);
    options.exec();
}
