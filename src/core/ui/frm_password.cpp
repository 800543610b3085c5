/*
 * Builds a modal, borderless entry window with two entry points. CheckPassword masks the entry and
 * hands each confirmed entry to the caller's accept function, while AskText shows plain text and
 * only requires it to be non-empty. Both go through Ask, which lays the window out from the
 * preferences with Prepare, sets the prompt, centres the window on the primary screen and runs
 * exec. OK, the on-screen keyboard's Enter and a released Enter key all end in Confirm, which
 * either accepts or empties the entry. A one-second timer counts idle time between show and hide;
 * each edit of the entry restarts the count, and passing the limit rejects the window.
 */
#include "core/ui/frm_password.h"

#include "common/global_prefs.h"
#include "platform/dialog_service.h"
#include "skin/keyboard.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/skinned_ok_cancel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace {

// Height in pixels of the prompt panel at the top; the entry row with OK and Cancel starts
// directly below it, inside the 2-pixel margin.
constexpr int kPromptHeight = 56;
constexpr int kMargin = 2;

}  // namespace

// Creates the children with fixed object names, wires the buttons, keyboard, entry and timer, then
// lays out once with Prepare so the window has a size before its first Ask.
TfrmPassword2::TfrmPassword2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmPassword2"));
    setWindowTitle(QStringLiteral("Enter Password"));
    setModal(true);
    FBack = new TmySkinPanel(this);
    FBack->setObjectName(QStringLiteral("pnlBack"));
    FPromptPanel = new TmySkinPanel(FBack);
    FPromptPanel->setObjectName(QStringLiteral("pnlPrompt"));
    FPrompt = new QLabel(FPromptPanel);
    FPrompt->setObjectName(QStringLiteral("lblPrompt"));
    FPrompt->setAlignment(Qt::AlignCenter);
    FPrompt->setWordWrap(true);
    FPrompt->setTextFormat(Qt::PlainText);
    QFont promptFont = FPrompt->font();
    promptFont.setPointSize(14);
    promptFont.setBold(true);
    FPrompt->setFont(promptFont);
    FEntry = new QLineEdit(FBack);
    FEntry->setObjectName(QStringLiteral("edtEntry"));
    FOK = MakeDialogButton(FBack, QStringLiteral("OK"), "btnOK");
    FCancel = MakeDialogButton(FBack, QStringLiteral("Cancel"), "btnCancel");
    FOK->setMinimumSize(0, 0);
    FCancel->setMinimumSize(0, 0);
    FKeyboard = new TmyKeyboard(FBack);
    FKeyboard->setObjectName(QStringLiteral("keyboard"));
    // The keyboard never takes focus, so the entry keeps its caret while keys are clicked.
    FKeyboard->setFocusPolicy(Qt::NoFocus);

    FOK->OnClick = [this](TObject*) { Confirm(); };
    FCancel->OnClick = [this](TObject*) { reject(); };
    FKeyboard->OnKeyClick = [this](TObject*, quint16 code) { KeyboardKey(code); };
    // The filter lets the window see Return and Enter before the line edit acts on them.
    FEntry->installEventFilter(this);
    // Every edit of the entry, typed or set by code, restarts the idle count.
    connect(FEntry, &QLineEdit::textChanged, this, [this] { FIdleMs = 0; });
    FIdleTimer.setInterval(kIdleStepMs);
    connect(&FIdleTimer, &QTimer::timeout, this, &TfrmPassword2::IdleTick);
    Prepare();
}

TfrmPassword2::~TfrmPassword2() = default;

bool TfrmPassword2::KeyboardDocked() const noexcept { return !FKeyboard->isHidden(); }

void TfrmPassword2::Prepare() {
    const TglobalPrefs& prefs = TglobalPrefs::Instance();
    // A key size below 4 is raised to 4.
    const int keySize = std::max(prefs.KeySize(), 4);
    const bool keyboards = prefs.KeyboardsEnabled();
    FKeyboard->SetKeySize(keySize);
    const int keyboardWidth = FKeyboard->WidthCount() * keySize;
    const int keyboardHeight = FKeyboard->EffectiveRows() * keySize;
    FKeyboard->setVisible(keyboards);

    const int width = keyboardWidth + 2 * kMargin;
    // Example: key size 60 with 5 effective keyboard rows gives a height of 300 + 60 + 56 + 4 =
    // 420. The keyboard's rows add height only when it is shown, but its width sets the window's
    // width even when it is hidden.
    const int height = (keyboards ? keyboardHeight : 0) + keySize + kPromptHeight + 2 * kMargin;
    // A key size of 60 gives buttons 90 wide, and any key size up to 50 gives 75. With a keyboard
    // 900 wide, the entry then gets 904 - 4 - 180 - 8 = 712.
    const int buttonWidth = std::max(keySize, 50) * 3 / 2;
    FBack->setGeometry(0, 0, width, height);
    FPromptPanel->setGeometry(kMargin, kMargin, width - 2 * kMargin, kPromptHeight);
    FPrompt->setGeometry(4, 4, width - 2 * kMargin - 8, kPromptHeight - 8);
    const int rowTop = kMargin + kPromptHeight;
    const int entryWidth = std::max(40, width - 2 * kMargin - 2 * buttonWidth - 8);
    QFont entryFont = FKeyboard->font();
    entryFont.setPixelSize(std::max(10, keySize / 2));
    FEntry->setFont(entryFont);
    // The entry is its own size hint plus 8 pixels high, never taller than a key, and the next
    // line centres it vertically in the key-tall row.
    const int entryHeight = std::min(keySize, FEntry->sizeHint().height() + 8);
    FEntry->setGeometry(kMargin, rowTop + (keySize - entryHeight) / 2, entryWidth, entryHeight);
    // The captions fit the buttons at every key size.
    QFont buttonFont = FOK->font();
    buttonFont.setPixelSize(std::clamp(buttonWidth / 5, 8, 24));
    FOK->setFont(buttonFont);
    FCancel->setFont(buttonFont);
    FOK->setGeometry(kMargin + entryWidth + 4, rowTop, buttonWidth, keySize);
    FCancel->setGeometry(kMargin + entryWidth + 8 + buttonWidth, rowTop, buttonWidth, keySize);
    FKeyboard->setGeometry(kMargin, rowTop + keySize, keyboardWidth, keyboardHeight);
    setFixedSize(width, height);

    // Recoloured only when the skin's colours changed since the window last took them.
    const QColor button = prefs.ButtonColor();
    const QColor panel = prefs.PanelColor();
    // Invalid colours skip recolouring. The prompt text takes the inverse of the prompt panel's
    // first skin colour, so a background of (0, 64, 200) gives text of (255, 191, 55).
    if (button.isValid() && panel.isValid() && (button != FButtonColour || panel != FPanelColour)) {
        FButtonColour = button;
        FPanelColour = panel;
        FBack->ApplySkinColours(button, panel);
        FPromptPanel->ApplySkinColours(button, panel);
        FOK->ApplySkinColours(button, panel);
        FCancel->ApplySkinColours(button, panel);
        FKeyboard->ApplySkinColours(button, panel);
        const QColor back = FPromptPanel->SkinColors().Color1();
        QPalette pal = FPrompt->palette();
        pal.setColor(QPalette::WindowText, QColor(255 - back.red(), 255 - back.green(), 255 - back.blue()));
        FPrompt->setPalette(pal);
    } else if (!FButtonColour.isValid()) {
        MatchTextToPanel(FPromptPanel, {FPrompt});
    }
}

// Prepare runs before every question, so preference changes since the last one apply. Centring
// comes after it because Prepare fixes the size that Centre uses.
int TfrmPassword2::Ask(const QString& prompt) {
    Prepare();
    FPrompt->setText(prompt);
    Centre();
    return exec();
}

bool TfrmPassword2::CheckPassword(const QString& prompt, const std::function<bool(const QString&)>& accept) {
    // A null accept function is replaced by one that refuses everything, so OK can never accept
    // and the window closes only through Cancel or idle time.
    FAccept = accept ? accept : [](const QString&) { return false; };
    FEntry->setEchoMode(QLineEdit::Password);
    const bool ok = Ask(prompt) == QDialog::Accepted;
    // Emptying FAccept returns the window to text mode for any later AskText.
    FAccept = {};
    FEntry->clear();  // nothing typed stays behind in the window
    return ok;
}

bool TfrmPassword2::AskText(QString* text, const QString& prompt) {
    FAccept = {};
    FEntry->setEchoMode(QLineEdit::Normal);
    // With a null text pointer the entry starts empty, and a confirmed entry is still required but
    // not handed back.
    FEntry->setText(text ? *text : QString());
    if (Ask(prompt) != QDialog::Accepted) return false;
    if (text) *text = FEntry->text();
    return true;
}

// In text mode an empty entry raises a Blank Entry error, and any other entry accepts. In password
// mode only the accept function decides. Every refusal empties the entry and refocuses it.
void TfrmPassword2::Confirm() {
    const QString entry = FEntry->text();
    if (!FAccept) {
        if (!entry.isEmpty()) {
            accept();
            return;
        }
        DialogService().MessageBox(QStringLiteral("You must enter something!"), QStringLiteral("Blank Entry"),
                                   TdialogIcon::Error, TdialogButtons::Ok);
    } else if (FAccept(entry)) {
        accept();
        return;
    }
    FEntry->clear();
    FIdleMs = 0;  // the time spent reading the message is not idle time
    FEntry->setFocus();
}

// Codes 0 and Clear empty the entry. Back moves the caret to the end and sends a real Backspace
// press and release, so the line edit deletes the last character itself. Enter returns at once
// because Confirm may have closed the window. Any other code is appended as one character.
void TfrmPassword2::KeyboardKey(quint16 code) {
    FIdleMs = 0;
    switch (code) {
        case 0:
        case mkc::Clear:
            FEntry->clear();
            break;
        case mkc::Back: {
            FEntry->end(false);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(FEntry, &press);
            QApplication::sendEvent(FEntry, &release);
            break;
        }
        case mkc::Enter:
            Confirm();
            return;
        case mkc::Tab:
            break;  // one entry: nothing to move to
        default:
            FEntry->setText(FEntry->text() + QChar(code));
            break;
    }
    // Keeping the caret at the end means the next typed key and Back both act on the last
    // character.
    FEntry->end(false);
    FEntry->setFocus();
}

// Ticks while hidden are ignored. With a 15000 ms limit and a 1000 ms step, the sixteenth tick
// since the last reset reaches 16000 and rejects.
void TfrmPassword2::IdleTick() {
    if (!isVisible()) return;
    FIdleMs += kIdleStepMs;
    if (FIdleMs > kIdleLimitMs) reject();
}

void TfrmPassword2::showEvent(QShowEvent* event) {
    // Only password mode empties the entry on show; text mode keeps the preset from AskText.
    if (FAccept) FEntry->clear();
    FEntry->end(false);
    FEntry->setFocus();
    FIdleMs = 0;
    FIdleTimer.start();
    QDialog::showEvent(event);
}

void TfrmPassword2::hideEvent(QHideEvent* event) {
    // Stopping the timer here keeps a hidden window from counting idle time.
    FIdleTimer.stop();
    QDialog::hideEvent(event);
}

bool TfrmPassword2::eventFilter(QObject* watched, QEvent* event) {
    // The entry takes Enter for itself; the window wants it, on release.
    if (watched == FEntry && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) Confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPassword2::keyPressEvent(QKeyEvent* event) {
    // Enter confirms when it is released (below); its press must not close the window first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void TfrmPassword2::keyReleaseEvent(QKeyEvent* event) {
    // Covers Enter when the focus is on a widget other than the entry, which the filter does not
    // watch.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        Confirm();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Every resize, including the fixed size set by Prepare, re-centres the window.
void TfrmPassword2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Centre();
}

// On a primary screen whose available area is 1920 by 1040, a window 904 by 420 moves to (507,
// 309). With no screen the window stays where it is.
void TfrmPassword2::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}
