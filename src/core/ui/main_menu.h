// The main window's menus for a touch screen: the main menu (a menu bar of the window's actions,
// shown and hidden by "&Main Menu"), the Menu button on the control strip that shows it or, while
// party play is on, runs party play's "&Enabled", the same menus as the window's pop-up menu, and
// the pop-up menus of the track list and the queue list, which stay shut in party play.
// The window owns it; the actions it lists are the window's (found by object name), so hiding or
// disabling an action for party play hides or disables its menu item too. UI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPoint;
class QWidget;
class TfrmBaseJukebox;
class TmySkinButton;

class TmainMenu : public QObject {
    Q_OBJECT
public:
    // bar is the window's menu bar; the Menu button is made on strip.
    TmainMenu(TfrmBaseJukebox& window, QMenuBar& bar, QWidget* strip);
    ~TmainMenu() override;

    // Fills the menus from the window's actions; run once the queue and transport actions exist.
    // Actions made after this do not appear.
    void Build();
    // Shows or hides the menu bar (the window's ShowMainMenu; the password is asked before).
    void ShowMenu(bool on);
    // Lays the menus out for fingers: items at least itemHeight pixels high.
    void SetItemHeight(int itemHeight);

    TmySkinButton* MenuButton() const noexcept { return FMenuButton; }
    // The Menu button's work: "&Enabled" in party play, "&Main Menu" otherwise.
    void MenuButtonClicked();
    // Follows a switch of party play: the Menu button's caption says what it does.
    void ApplyPartyPlay(bool on);

    // The menus as one pop-up (the window's right-click menu); null before Build.
    QMenu* PopupMenu() const noexcept { return FPopup.get(); }
    // The pop-up menus of the two lists.
    QMenu* TrackListMenu() const noexcept { return FTrackListMenu.get(); }
    QMenu* QueueListMenu() const noexcept { return FQueueListMenu.get(); }
    // Opens a list's pop-up menu at the global position; false (nothing opens) while party play
    // is on.
    bool PopupListMenu(QMenu* menu, const QPoint& globalPos);
    // Right clicks on the list open its pop-up menu.
    void AttachListMenus(QWidget* trackList, QWidget* queueList);

    // "S&kins...": the skin window; the main window sets what it opens.
    std::function<void()> ShowSkins;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Action(const char* name) const;
    QAction* MakeAction(const char* name, const QString& caption, bool checkable);
    void Fill(QMenu* menu, const std::vector<const char*>& names);
    void StyleMenu(QMenu* menu) const;

    TfrmBaseJukebox& FWindow;
    QMenuBar& FBar;
    TmySkinButton* FMenuButton;
    std::unique_ptr<QMenu> FPopup;
    std::unique_ptr<QMenu> FTrackListMenu;
    std::unique_ptr<QMenu> FQueueListMenu;
    QPointer<QWidget> FTrackList;
    QPointer<QWidget> FQueueList;
    int FItemHeight = 60;
};
