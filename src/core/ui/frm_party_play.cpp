/*
 * Runs the modal Party Play Options dialog, with an Options tab and a Password tab. Each offered
 * setting gets a check box, and the queue limit a spin box; both write straight into the
 * TpartyPlayOptions the dialog was given. The dialog listens to the options' OnChange and answers
 * with Refresh, which rewrites every box from the options. While it does, FRefreshing stops the
 * resulting toggled and valueChanged signals from writing back. The password tab hands its three
 * entries to ChangePassword and reports the result.
 */
#include "core/ui/frm_party_play.h"

#include "common/update_scope.h"
#include "platform/dialog_service.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using S = TpartyPlaySetting;

struct Tgroup {
    const char* Title;  // null: no group box
    std::initializer_list<S> Settings;
};

}  // namespace

// The options are held by reference, so they must outlive the dialog. The destructor removes the
// OnChange handler registered here.
TfrmPartyPlay2::TfrmPartyPlay2(TpartyPlayOptions& options, QWidget* parent)
    : QDialog(parent), FOptions(options) {
    setObjectName(QStringLiteral("frmPartyPlay2"));
    setWindowTitle(QStringLiteral("Party Play Options"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    auto* optionsPage = new QWidget(FPages);
    auto* passwordPage = new QWidget(FPages);
    BuildOptionsPage(optionsPage);
    BuildPasswordPage(passwordPage);
    FPages->addTab(optionsPage, QStringLiteral("Options"));
    FPages->addTab(passwordPage, QStringLiteral("Password"));
    layout->addWidget(FPages);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    FOptions.OnChange.Add(this, [this] { Refresh(); });
    // The first Refresh fills the boxes and limit from the options. RefreshPasswordPage sets up
    // the password tab for whether a password exists.
    Refresh();
    RefreshPasswordPage();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmPartyPlay2::~TfrmPartyPlay2() { FOptions.OnChange.RemoveObject(this); }

void TfrmPartyPlay2::BuildOptionsPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Party Play Options"), page);
    outer->addWidget(group);
    auto* column = new QVBoxLayout(group);
    // A setting that is not offered gets no box and no FBoxes entry, so Refresh and OptionBox skip
    // it. The object name is the caption with spaces removed; a caption such as "Disable Minimize"
    // gives chkDisableMinimize.
    auto addBox = [this](QWidget* parent, QVBoxLayout* to, S setting, int indent = 0) {
        if (!FOptions.Offered(setting)) return;
        auto* box = new QCheckBox(QString::fromLatin1(PartyPlaySettingInfo(setting).Caption), parent);
        box->setObjectName(
            QStringLiteral("chk") +
            QString::fromLatin1(PartyPlaySettingInfo(setting).Caption).remove(QLatin1Char(' ')));
        if (indent) box->setContentsMargins(indent, 0, 0, 0);
        // Only a user's click writes to the options; toggles caused by Refresh are ignored.
        connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
            if (!FRefreshing) FOptions.Set(setting, on);
        });
        FBoxes[setting] = box;
        // An indented box sits in its own row after a spacer of that width. OnlyAllowShutdown uses
        // 20 to show it under DisabledApplicationClose.
        if (indent) {
            auto* row = new QHBoxLayout();
            row->addSpacing(indent);
            row->addWidget(box);
            to->addLayout(row);
        } else {
            to->addWidget(box);
        }
    };
    addBox(group, column, S::StartInPartyPlay);

    auto* columns = new QHBoxLayout();
    column->addLayout(columns);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    columns->addLayout(left);
    columns->addLayout(right);
    // Each group box is added to the given column, and its inner column is returned with it for
    // the boxes.
    auto addGroup = [&](QVBoxLayout* to, const char* title) {
        auto* box = new QGroupBox(QString::fromLatin1(title), group);
        to->addWidget(box);
        return std::pair<QGroupBox*, QVBoxLayout*>(box, new QVBoxLayout(box));
    };

    auto [player, playerCol] = addGroup(left, "Player Control");
    for (S s : {S::DisableStopControl, S::DisablePauseControl, S::DisableNextControl,
                S::DisablePlayControlShortcuts, S::HidePlayControls, S::DisableVolumeChanging,
                S::DisableTrackSearching})
        addBox(player, playerCol, s);
    auto [view, viewCol] = addGroup(left, "View Options");
    for (S s : {S::HideVideosNode, S::HideRadioNode, S::HideSelectViewButton}) addBox(view, viewCol, s);

    auto [app, appCol] = addGroup(right, "Application Function");
    addBox(app, appCol, S::DisabledApplicationClose);
    addBox(app, appCol, S::OnlyAllowShutdown, 20);
    for (S s : {S::DisableMinimize, S::HideMenuButton, S::DisableStackerControl, S::DisablePlaylistEditor,
                S::DisableQueueAddAll})
        addBox(app, appCol, s);
    auto* limitRow = new QHBoxLayout();
    auto* limitLabel = new QLabel(QStringLiteral("Queue Limit (0 for no limit)"), app);
    FQueueLimit = new QSpinBox(app);
    FQueueLimit->setObjectName(QStringLiteral("spnQueueLimit"));
    // 0 means no limit, as the label says; the top comes from the options type.
    FQueueLimit->setRange(0, TpartyPlayOptions::kMaxQueueLimit);
    limitLabel->setBuddy(FQueueLimit);
    limitRow->addWidget(FQueueLimit);
    limitRow->addWidget(limitLabel, 1);
    appCol->addLayout(limitRow);
    connect(FQueueLimit, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FRefreshing) FOptions.SetQueueLimit(value);
    });
    // EnableCreditMode shows only when it has been offered. The touch layer offers it at the end
    // of DoInitialise.
    addBox(app, appCol, S::EnableCreditMode);

    auto [queue, queueCol] = addGroup(right, "Queue Functions");
    for (S s : {S::DisableQueueControls, S::DisableQueueMove, S::DisableQueueOther})
        addBox(queue, queueCol, s);
    left->addStretch(1);
    right->addStretch(1);
}

void TfrmPartyPlay2::BuildPasswordPage(QWidget* page) {
    auto* form = new QFormLayout(page);
    auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(1000);  // longer entries are refused by the check, with a reason
        return e;
    };
    FCurrent = edit("edtCurrentPassword");
    FNew = edit("edtNewPassword");
    FConfirm = edit("edtConfirmPassword");
    FCurrentLabel = new QLabel(QStringLiteral("Current Password :"), page);
    form->addRow(FCurrentLabel, FCurrent);
    form->addRow(QStringLiteral("New Password :"), FNew);
    form->addRow(QStringLiteral("Confirm Password :"), FConfirm);
    FSetPassword = new QPushButton(page);
    FSetPassword->setObjectName(QStringLiteral("btnSetPassword"));
    form->addRow(QString(), FSetPassword);
    connect(FSetPassword, &QPushButton::clicked, this, &TfrmPartyPlay2::ChangePassword);
}

// Null for any setting that was not offered when the page was built.
QCheckBox* TfrmPartyPlay2::OptionBox(TpartyPlaySetting setting) const {
    const auto it = FBoxes.find(setting);
    return it == FBoxes.end() ? nullptr : it->second;
}

// The scope guard clears FRefreshing even if a call below throws. Each box takes both its value
// and whether the options allow changing it now.
void TfrmPartyPlay2::Refresh() {
    FRefreshing = true;
    const TscopeExit done([this] { FRefreshing = false; });
    for (auto& [setting, box] : FBoxes) {
        box->setChecked(FOptions.Get(setting));
        box->setEnabled(FOptions.Enabled(setting));
    }
    FQueueLimit->setValue(FOptions.QueueLimit());
}

// The current-password field is usable only when a password exists, and is painted the button
// colour when not. All three entries are cleared each time.
void TfrmPartyPlay2::RefreshPasswordPage() {
    const bool has = FOptions.HasPassword();
    FSetPassword->setText(has ? QStringLiteral("Change Password") : QStringLiteral("Set Password"));
    FCurrent->clear();
    FCurrent->setEnabled(has);
    FCurrentLabel->setEnabled(has);
    QPalette pal = FCurrent->palette();
    pal.setColor(QPalette::Base, has ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    FCurrent->setPalette(pal);
    FNew->clear();
    FConfirm->clear();
}

// On success the page is refreshed, so the entries are emptied and the button says Change
// Password. Any other result leaves the entries as typed and shows its reason.
void TfrmPartyPlay2::ChangePassword() {
    const TpasswordChangeResult result =
        FOptions.ChangePassword(FCurrent->text(), FNew->text(), FConfirm->text());
    QString message;
    switch (result) {
        case TpasswordChangeResult::Changed:
            RefreshPasswordPage();
            return;
        case TpasswordChangeResult::CurrentWrong:
            message = QStringLiteral("The password is not correct");
            break;
        case TpasswordChangeResult::Mismatch:
            message = QStringLiteral("The new passwords do not match");
            break;
        case TpasswordChangeResult::TooLong:
            message = QStringLiteral("The password is too long: at most 256 characters");
            break;
    }
    DialogService().MessageBox(message, QStringLiteral("Invalid Password"), TdialogIcon::Error,
                               TdialogButtons::Ok);
}
