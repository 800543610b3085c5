/*
 * Hides and gives back the window's touch controls by object name as party play switches, and
 * holds the logo panel's press-and-hold detector. When party play goes on, ApplyTouchPartyPlay
 * first records in TtouchRemembered whether each remembered control was shown, then sets each
 * control's visibility from that record and the options. A later call with switched false
 * re-derives from the same record, so a switching-on call must come first. Switching off writes
 * the record back and empties it, then shows the queue buttons and applies the title-row settings.
 * TlogoPanel times a left press with a single-shot timer and checks again on release, so OnHeld
 * fires at most once per press.
 */
#include "core/ui/touch_party_play.h"

#include "core/party_play_options.h"
#include "skin/default_skin.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

using S = TpartyPlaySetting;
namespace tc = touch_controls;

// findChild searches all descendants by default, so a control nested in any panel is found; null
// when no widget has that name.
QWidget* Find(QWidget* window, const char* name) {
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

// A name the window lacks is skipped, so windows without some of these controls need no special
// case.
void Show(QWidget* window, const char* name, bool shown) {
    if (QWidget* w = Find(window, name)) w->setVisible(shown);
}

// The queue buttons beside the queue and in the mini queue, with the option that hides them.
const std::vector<std::pair<const char*, S>> kQueueButtons = {
    {"QueueMoveUpButton", S::DisableQueueMove},       {"QueueMoveDownButton", S::DisableQueueMove},
    {"QueueMoveTopButton", S::DisableQueueMove},      {"QueueClearButton", S::DisableQueueOther},
    {"QueueDeleteButton", S::DisableQueueOther},      {"QueueLoopButton", S::DisableQueueOther},
    {"MiniQueueClearButton", S::DisableQueueOther},   {"MiniQueueDeleteButton", S::DisableQueueOther},
    {"MiniQueueMoveDownButton", S::DisableQueueMove}, {"MiniQueueMoveUpButton", S::DisableQueueMove},
    {"MiniQueueMoveTopButton", S::DisableQueueMove},
};

// Taken when party play goes on and given back when it goes off. The stacker strip is not among
// them: it shows itself while the stacker is on and party play leaves it unlocked.
constexpr const char* kRemembered[] = {tc::VolumeDisplay, tc::TrackPositionDisplay, tc::BackButton,
                                       tc::ActionPanel};

}  // namespace

void ApplyTouchButtonSettings(QWidget* window, const TtouchButtonSettings& b) {
    Show(window, "ExitButton", b.ShowExitButton);
    Show(window, "MenuButton", b.ShowMenuButton);
    Show(window, "MinimizeButton", b.ShowMinimizeButton);
    Show(window, "MaximizeButton", b.ShowMaximizeButton);
    Show(window, "HelpButton", b.ShowHelpButton);
}

void ApplyTouchPartyPlay(QWidget* window, const TpartyPlayOptions& o, bool on, bool switched,
                         TtouchRemembered& r, const TtouchButtonSettings& buttons) {
    if (on) {
        if (switched) {
            // Emptied first so that a control the window has since lost leaves no stale entry
            // behind.
            r.Shown.clear();
            for (const char* name : kRemembered)
                if (QWidget* w = Find(window, name)) r.Shown[QString::fromLatin1(name)] = !w->isHidden();
        }
        // A control missing from the record counts as hidden: if the window had no volume bar when
        // party play went on, one added later stays hidden while it is on.
        const auto was = [&r](const char* name) {
            const auto it = r.Shown.find(QString::fromLatin1(name));
            return it != r.Shown.end() && it->second;
        };
        // A control the owner had hidden stays hidden for the guests.
        Show(window, tc::TrackPositionDisplay,
             was(tc::TrackPositionDisplay) && !o.Get(S::DisableTrackSearching));
        // The back button and action panel are hidden whatever the options say; their earlier
        // state comes back from the record on switching off.
        Show(window, tc::BackButton, false);
        Show(window, tc::VolumeDisplay, was(tc::VolumeDisplay) && !o.Get(S::DisableVolumeChanging));
        for (const auto& [name, hiddenBy] : kQueueButtons) Show(window, name, !o.Get(hiddenBy));
        Show(window, tc::MiniQueueControlPanel, !o.Get(S::DisableQueueControls));
        Show(window, tc::ChangeViewButton, !o.Get(S::HideSelectViewButton));
        Show(window, tc::ActionPanel, false);
        Show(window, "ExitButton", buttons.ShowExitButton && !o.Get(S::DisabledApplicationClose));
        Show(window, "MenuButton", buttons.ShowMenuButton && !o.Get(S::HideMenuButton));
        Show(window, "MinimizeButton", buttons.ShowMinimizeButton && !o.Get(S::DisableMinimize));
        // Maximize and help are hidden while party play is on, whatever the View settings say.
        Show(window, "MaximizeButton", false);
        Show(window, "HelpButton", false);
        return;
    }
    // A call with switched false while off skips the record and only reapplies the queue buttons
    // and title row.
    if (switched) {
        for (const auto& [name, shown] : r.Shown)
            if (QWidget* w = window->findChild<QWidget*>(name)) w->setVisible(shown);
        r.Shown.clear();
    }
    // The queue buttons are not in the record: they are simply shown again.
    for (const auto& entry : kQueueButtons) Show(window, entry.first, true);
    Show(window, tc::MiniQueueControlPanel, buttons.QueueControlsVisible);
    Show(window, tc::ChangeViewButton, true);
    ApplyTouchButtonSettings(window, buttons);
}

TlogoPanel::TlogoPanel(QWidget* parent) : TmySkinPanel(parent), FCaption(new QLabel(this)) {
    setObjectName(QStringLiteral("LogoPanel"));
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::Panel)));
    FCaption->setText(QStringLiteral("Velmora"));
    FCaption->setAlignment(Qt::AlignCenter);
    // The caption lets mouse events through, so presses on the text reach the panel's own
    // handlers.
    FCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(16);
    f.setBold(true);
    f.setItalic(true);
    FCaption->setFont(f);
    setMinimumWidth(140);
    // Without a Clock, Now counts from here; only differences between two readings are used.
    FSteady.start();
    FHoldTimer.setSingleShot(true);
    QObject::connect(&FHoldTimer, &QTimer::timeout, this, [this] { CheckHold(); });
}

qint64 TlogoPanel::Now() const { return Clock ? Clock() : FSteady.elapsed(); }

void TlogoPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return TmySkinPanel::mousePressEvent(event);
    FPressed = true;
    FFired = false;
    FPressedAt = Now();
    // One millisecond past HoldMs because CheckHold fires only when the hold is strictly longer:
    // with 3000 the timer wakes at 3001.
    FHoldTimer.start(static_cast<int>(HoldMs) + 1);
    event->accept();
}

void TlogoPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a press of ours goes to the base panel unchanged.
    if (event->button() != Qt::LeftButton || !FPressed) return TmySkinPanel::mouseReleaseEvent(event);
    // Checked before FPressed is cleared, so a release that comes after the deadline but before
    // the timer ran still fires OnHeld.
    CheckHold();
    FPressed = false;
    FHoldTimer.stop();
    event->accept();
}

void TlogoPanel::CheckHold() {
    if (!FPressed || FFired) return;
    const qint64 held = Now() - FPressedAt;
    // Example: woken at 2990 ms, the timer is started again for 11 ms.
    if (held <= HoldMs) {
        // Woken early (a late clock start): wait for the rest.
        if (!FHoldTimer.isActive()) FHoldTimer.start(static_cast<int>(HoldMs - held) + 1);
        return;
    }
    // FFired is set before OnHeld runs, so neither the timer nor the release can fire it twice for
    // one press.
    FFired = true;
    FHoldTimer.stop();
    if (OnHeld) OnHeld();
}

void TlogoPanel::resizeEvent(QResizeEvent* event) {
    TmySkinPanel::resizeEvent(event);
    FCaption->setGeometry(rect());
}
