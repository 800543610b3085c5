// A message box that counts seconds down in its text and closes itself when they have run out:
// the wait after too many wrong passwords. UI thread only; shown modally by the dialog service.
#pragma once

#include <QMessageBox>
#include <QTimer>

class TcountdownBox : public QMessageBox {
public:
    // text holds "%1" for the seconds left.
    TcountdownBox(const QString& text, int seconds, QWidget* parent = nullptr);

    int SecondsLeft() const noexcept { return FLeft; }
    // One second passed (the box's timer calls it every second while it is shown).
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowText();

    QString FText;
    int FLeft;
    QTimer FTimer;
};
