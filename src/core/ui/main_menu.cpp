/*
 * Builds the window's menu bar, a pop-up with the same menus, and the two list pop-ups from tables
 * of action object names, and styles them for touch. The constructor makes the Menu button and the
 * few actions the menus need when the window lacks them. Build must run after the window's other
 * actions exist, because Fill looks up each name and leaves out any that is missing. SetItemHeight
 * restyles every menu. The event filter sends right clicks on the two lists to their pop-ups,
 * which PopupListMenu refuses in party play.
 */
#include "core/ui/main_menu.h"

#include "core/ui/frm_base_jukebox.h"
#include "core/ui/party_play_window_hooks.h"
#include "skin/default_skin.h"
#include "skin/my_skin_button.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace {

// The menus and the window actions in them, by object name; a name the window lacks is left out.
struct TmenuDef {
    const char* Title;
    // A null entry stands for a separator.
    std::vector<const char*> Actions;
};

// Build adds the bar menus in this order, from Queue through View.
const TmenuDef kQueueMenu{
    "&Queue",
    {"actnQueueAddSelected", "actnQueueAddAll", "actnQueueAlbum", "actnQueueAddToTop", nullptr,
     "actnQueueMoveTop", "actnQueueMoveUp", "actnQueueMoveDown", "actnQueueDelete", "actnQueueClear", nullptr,
     "actnQueueRandomize", "actnQueueLoop", "actnQueueNoDuplicates", "actnQueueKeepTrackCount", nullptr,
     "actnQueueMakePlaylist", "actnQueuePreviousTrack"}};
const TmenuDef kPlayMenu{
    "&Play",
    {"actnControlPlay", "actnControlPause", "actnControlStop", "actnControlNext", "actnControlRestartTrack",
     nullptr, "actnControlRepeatPlay", "actnControlAutoAdvance", nullptr, "actnControlRaiseVolume",
     "actnControlLowerVolume"}};
const TmenuDef kRandomMenu{"&Random Play",
                           {"actnRandomPlayEnabled", "actnRandomPlayFilters", "actnRandomPlayClearFilters",
                            nullptr, "actnPlaylistsActivate", "actnPlaylistEnabled"}};
const TmenuDef kStackerMenu{"S&tacker",
                            {"actnStackerEnabled", "actnStackerRandom", "actnStackerConfigure", nullptr,
                             "actnStackerNextCD", "actnStackerPreviousCD"}};
const TmenuDef kPartyMenu{"Party Pla&y",
                          {"actnPartyPlayEnabled", "actnPartyPlayConfigure", "actnSettingsMenuByPassword"}};
const TmenuDef kViewMenu{"&View",
                         {"actnViewMainMenu", "actnViewMinimize", "actnViewFullScreen", nullptr,
                          "actnViewJukeboxList", "actnViewCoverArt", "actnViewArtistsCovers", nullptr,
                          "actnSettingsShowTimeRemaining", "actnSettingsScrollSongTitle"}};
// The list pop-ups have no title because Build fills them directly and never adds them to the bar.
const TmenuDef kTrackListMenu{"",
                              {"actnQueueAddSelected", "actnQueueAddToTop", "actnQueueQueueAndPlay",
                               "actnQueueAlbum", "actnQueueAddAll"}};
const TmenuDef kQueueListMenu{"",
                              {"actnQueuePlayNow", nullptr, "actnQueueMoveTop", "actnQueueMoveUp",
                               "actnQueueMoveDown", "actnQueueDelete", "actnQueueClear", nullptr,
                               "actnQueueRandomize", "actnQueueLoop", "actnQueueMakePlaylist"}};

}  // namespace

TmainMenu::TmainMenu(TfrmBaseJukebox& window, QMenuBar& bar, QWidget* strip)
    : QObject(&window), FWindow(window), FBar(bar), FMenuButton(new TmySkinButton(strip)) {
    FMenuButton->setObjectName(QStringLiteral("MenuButton"));
    FMenuButton->SetPanelButtonSkin(true);
    FMenuButton->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    FMenuButton->SetCaption(QStringLiteral("Menu"));
    FMenuButton->setMinimumSize(120, 60);
    // A click only routes to MenuButtonClicked, which chooses the action when the button is
    // pressed.
    FMenuButton->OnClick = [this](TObject*) { MenuButtonClicked(); };

    // The window's own actions the menus need; the party-play table hides and disables them.
    QAction* mainMenu = MakeAction("actnViewMainMenu", QStringLiteral("&Main Menu"), true);
    // Qt has already flipped the tick when triggered fires, so the tick is put back first.
    // ShowMenu sets it again from what the bar really does.
    connect(mainMenu, &QAction::triggered, this, [this, mainMenu](bool want) {
        // The tick follows what happened: showing may be refused by the password.
        mainMenu->setChecked(!want);
        FWindow.SetMainMenuVisible(want);
    });
    QAction* minimize = MakeAction("actnViewMinimize", QStringLiteral("Minimi&ze"), false);
    minimize->setToolTip(QStringLiteral("Minimize ") + FWindow.Title());
    // Minimizing needs no state of its own, so the action goes straight to the window's slot.
    connect(minimize, &QAction::triggered, &FWindow, &QWidget::showMinimized);
    QAction* fullScreen = MakeAction("actnViewFullScreen", QStringLiteral("&Full Screen"), true);
    // The action stays in the menu tables but is hidden when the window reports no full-screen
    // support.
    fullScreen->setVisible(FWindow.SupportsFullScreen());
    // A trigger (the menu or window message 102) switches from what the window is now.
    connect(fullScreen, &QAction::triggered, this,
            [this] { FWindow.SetFullScreen(!FWindow.InFullScreen()); });
    QAction* skins = MakeAction("actnSkins", QStringLiteral("S&kins..."), false);
    // With no ShowSkins set, the action does nothing.
    connect(skins, &QAction::triggered, this, [this] {
        if (ShowSkins) ShowSkins();
    });
    // The bar starts hidden and is drawn inside the window rather than as a platform menu bar, so
    // ShowMenu and the style sheets act on it.
    FBar.setVisible(false);
    FBar.setNativeMenuBar(false);
}

TmainMenu::~TmainMenu() = default;

QAction* TmainMenu::Action(const char* name) const {
    // Returns null when the window has no action by that name.
    return FindWindowAction(&FWindow, QString::fromLatin1(name));
}

QAction* TmainMenu::MakeAction(const char* name, const QString& caption, bool checkable) {
    // An action the window already has under that name is reused as it is, keeping its caption and
    // checkability. A new one is parented to the window and added to it, so its shortcut works
    // there.
    if (QAction* existing = Action(name)) return existing;
    auto* action = new QAction(caption, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    FWindow.addAction(action);
    return action;
}

void TmainMenu::Fill(QMenu* menu, const std::vector<const char*>& names) {
    for (const char* name : names) {
        // A name with no matching action is skipped without a trace, so two separators can end up
        // next to each other or at an end.
        if (!name) {
            menu->addSeparator();
        } else if (QAction* action = Action(name)) {
            menu->addAction(action);
        }
    }
}

void TmainMenu::Build() {
    // The bar is cleared and the pop-ups are remade, so a second Build starts from the current
    // actions.
    FBar.clear();
    FPopup = std::make_unique<QMenu>();
    FPopup->setObjectName(QStringLiteral("MainPopupMenu"));
    for (const TmenuDef* def :
         {&kQueueMenu, &kPlayMenu, &kRandomMenu, &kStackerMenu, &kPartyMenu, &kViewMenu}) {
        QMenu* menu = FBar.addMenu(QString::fromLatin1(def->Title));
        Fill(menu, def->Actions);
        // The same QMenu object sits in both the bar and the pop-up, so a change to one shows in
        // the other.
        FPopup->addMenu(menu);
    }
    // Skins and Exit are top-level items rather than submenus, and each appears only if the window
    // has it.
    for (const char* name : {"actnSkins", "actnFileExit"}) {
        if (QAction* action = Action(name)) {
            FBar.addAction(action);
            FPopup->addAction(action);
        }
    }
    FTrackListMenu = std::make_unique<QMenu>();
    FTrackListMenu->setObjectName(QStringLiteral("TrackListPopupMenu"));
    Fill(FTrackListMenu.get(), kTrackListMenu.Actions);
    FQueueListMenu = std::make_unique<QMenu>();
    FQueueListMenu->setObjectName(QStringLiteral("QueueListPopupMenu"));
    Fill(FQueueListMenu.get(), kQueueListMenu.Actions);
    // The new menus did not exist at the last SetItemHeight, so the current height is applied to
    // them now.
    SetItemHeight(FItemHeight);
}

void TmainMenu::StyleMenu(QMenu* menu) const {
    QFont font = menu->font();
    font.setPointSize(16);
    menu->setFont(font);
    // Rows as high as the skin asks, but a long menu still fits the screen in one column.
    int rows = 0, separators = 0;
    // Counts rows and separators apart, because they take different room.
    for (const QAction* a : menu->actions()) (a->isSeparator() ? separators : rows) += 1;
    const QScreen* screen = FBar.screen() ? FBar.screen() : QGuiApplication::primaryScreen();
    // The room is the screen height minus 24 and minus 12 per separator, with 768 when there is no
    // screen. For example, 1080 with 2 separators gives 1032.
    const int room = (screen ? screen->availableGeometry().height() : 768) - 24 - separators * 12;
    // With room 1032 and height 60, 10 rows get min(60, 103) = 60. Forty rows would get 25, which
    // the floor raises to 30.
    const int height = std::max(30, std::min(FItemHeight, room / std::max(rows, 1)));
    // The padding is half the spare height above the font, at least 2: height 60 with a 27-pixel
    // font gives 16.
    const int pad = std::max(2, (height - QFontMetrics(font).height()) / 2);
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: %1px 32px %1px 24px; }"
                                       "QMenu::item:selected { background: #0060c0; color: white; }"
                                       "QMenu::item:disabled { color: #909090; }")
                            .arg(pad));
}

void TmainMenu::SetItemHeight(int itemHeight) {
    // The height is kept within 24..200, so 10 becomes 24.
    FItemHeight = std::clamp(itemHeight, 24, 200);
    QFont font = FBar.font();
    font.setPointSize(16);
    FBar.setFont(font);
    // The bar caps its own height at 80, so a setting of 120 with a 27-pixel font pads (80 - 27) /
    // 2 = 26.
    const int pad = std::max(4, (std::min(FItemHeight, 80) - QFontMetrics(font).height()) / 2);
    FBar.setStyleSheet(
        QStringLiteral("QMenuBar { background: #303030; }"
                       "QMenuBar::item { padding: %1px 20px; background: transparent; color: white; }"
                       "QMenuBar::item:selected, QMenuBar::item:pressed { background: #0060c0; }")
            .arg(pad));
    // The bar's menus are its children because addMenu made them there. The three pop-ups have no
    // parent, so each is styled separately.
    for (QMenu* menu : FBar.findChildren<QMenu*>()) StyleMenu(menu);
    if (FPopup) StyleMenu(FPopup.get());
    if (FTrackListMenu) StyleMenu(FTrackListMenu.get());
    if (FQueueListMenu) StyleMenu(FQueueListMenu.get());
}

void TmainMenu::ShowMenu(bool on) {
    FBar.setVisible(on);
    // Keeps the Main Menu tick in step with the bar.
    if (QAction* mainMenu = Action("actnViewMainMenu")) mainMenu->setChecked(on);
}

void TmainMenu::MenuButtonClicked() {
    const char* name = FWindow.PartyPlayOn() ? "actnPartyPlayEnabled" : "actnViewMainMenu";
    // A missing or disabled action makes the click do nothing.
    if (QAction* action = Action(name); action && action->isEnabled()) action->trigger();
}

void TmainMenu::ApplyPartyPlay(bool on) {
    FMenuButton->SetCaption(on ? QStringLiteral("Party Play") : QStringLiteral("Menu"));
    // The tooltip is copied at the time of the switch, so later tooltip changes on the action are
    // not followed.
    if (QAction* action = Action(on ? "actnPartyPlayEnabled" : "actnViewMainMenu"))
        FMenuButton->setToolTip(action->toolTip());
}

bool TmainMenu::PopupListMenu(QMenu* menu, const QPoint& globalPos) {
    // In party play, and for a null menu, nothing opens and the caller gets false. The popup call
    // does not wait for a choice.
    if (!menu || FWindow.PartyPlayOn()) return false;
    menu->popup(globalPos);
    return true;
}

void TmainMenu::AttachListMenus(QWidget* trackList, QWidget* queueList) {
    // Held as QPointer, so a destroyed list stops matching in eventFilter. Null lists are skipped
    // below.
    FTrackList = trackList;
    FQueueList = queueList;
    for (QWidget* list : {trackList, queueList}) {
        if (!list) continue;
        // This policy makes the list send ContextMenu events, which the filter catches.
        list->setContextMenuPolicy(Qt::DefaultContextMenu);
        list->installEventFilter(this);
    }
}

bool TmainMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == FTrackList || watched == FQueueList)) {
        const auto* e = static_cast<QContextMenuEvent*>(event);
        // The menu follows the list clicked; the result of PopupListMenu is ignored.
        PopupListMenu(watched == FTrackList ? FTrackListMenu.get() : FQueueListMenu.get(), e->globalPos());
        // Taken either way: in party play the window's own menu must not open in its place.
        return true;
    }
    // Every other event goes on unchanged.
    return QObject::eventFilter(watched, event);
}
