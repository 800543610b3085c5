// TfrmPassword2: the password and text-entry window. A prompt, an entry, OK and Cancel and, when
// on-screen keyboards are enabled, a keyboard docked at the bottom; it closes by itself after 15
// idle seconds. A password entry is masked and judged by the caller's accept function, which
// shows its own message for a refused entry (the entry is then emptied). Modal, borderless,
// on top; UI thread only. The dialog service shows it (see qt_dialog_service.h).
#pragma once

#include <QColor>
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class TmyKeyboard;
class TmySkinButton;
class TmySkinPanel;

class TfrmPassword2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdleLimitMs = 15000;
    static constexpr int kIdleStepMs = 1000;

    explicit TfrmPassword2(QWidget* parent = nullptr);
    ~TfrmPassword2() override;

    // Asks for a password until accept takes an entry (true) or the user cancels or leaves it.
    bool CheckPassword(const QString& prompt, const std::function<bool(const QString& entry)>& accept);
    // Asks for free text, preset with *text; true when confirmed with something entered.
    bool AskText(QString* text, const QString& prompt);

    // Sizes, keyboard and colours from the preferences; done before each question.
    void Prepare();
    // The OK button or the Enter key.
    void Confirm();
    // A key of the on-screen keyboard: 0 empties the entry, 8 deletes backwards, other codes type.
    void KeyboardKey(quint16 code);
    // One second of the idle timer; after 15 s without a change of the entry the window cancels.
    void IdleTick();
    int IdleMs() const noexcept { return FIdleMs; }

    QLineEdit* Entry() const noexcept { return FEntry; }
    QLabel* Prompt() const noexcept { return FPrompt; }
    TmyKeyboard* Keyboard() const noexcept { return FKeyboard; }
    TmySkinButton* OKButton() const noexcept { return FOK; }
    TmySkinButton* CancelButton() const noexcept { return FCancel; }
    bool KeyboardDocked() const noexcept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Ask(const QString& prompt);
    void Centre();

    TmySkinPanel* FBack;
    TmySkinPanel* FPromptPanel;
    QLabel* FPrompt;
    QLineEdit* FEntry;
    TmySkinButton* FOK;
    TmySkinButton* FCancel;
    TmyKeyboard* FKeyboard;
    QTimer FIdleTimer;
    int FIdleMs = 0;
    std::function<bool(const QString&)> FAccept;  // empty: text mode
    QColor FButtonColour;
    QColor FPanelColour;
};
