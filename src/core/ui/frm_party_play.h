// TfrmPartyPlay2: the party-play options window. Page "Options" holds a check box for each
// offered option and the queue limit, page "Password" sets or changes the party-play password.
// Every change goes into the options at once, so the gates follow it. Works on the main
// window's options, which it does not own. UI thread only.
#pragma once

#include "core/party_play_options.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TfrmPartyPlay2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPartyPlay2(TpartyPlayOptions& options, QWidget* parent = nullptr);
    ~TfrmPartyPlay2() override;

    // The check box of an option; null when the option is not offered.
    QCheckBox* OptionBox(TpartyPlaySetting setting) const;
    QSpinBox* QueueLimitBox() const noexcept { return FQueueLimit; }
    QTabWidget* Pages() const noexcept { return FPages; }
    QLineEdit* CurrentPasswordEdit() const noexcept { return FCurrent; }
    QLineEdit* NewPasswordEdit() const noexcept { return FNew; }
    QLineEdit* ConfirmPasswordEdit() const noexcept { return FConfirm; }
    QPushButton* SetPasswordButton() const noexcept { return FSetPassword; }

    // "Set Password" / "Change Password": messages go through the dialog service.
    void ChangePassword();
    // The boxes from the options, after they changed elsewhere (a command, the coin line).
    void Refresh();

private:
    void BuildOptionsPage(QWidget* page);
    void BuildPasswordPage(QWidget* page);
    void RefreshPasswordPage();

    TpartyPlayOptions& FOptions;
    std::map<TpartyPlaySetting, QCheckBox*> FBoxes;
    QTabWidget* FPages = nullptr;
    QSpinBox* FQueueLimit = nullptr;
    QLabel* FCurrentLabel = nullptr;
    QLineEdit* FCurrent = nullptr;
    QLineEdit* FNew = nullptr;
    QLineEdit* FConfirm = nullptr;
    QPushButton* FSetPassword = nullptr;
    bool FRefreshing = false;
};
