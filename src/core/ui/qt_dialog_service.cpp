#include "core/ui/qt_dialog_service.h"

#include "core/ui/countdown_box.h"
#include "core/ui/frm_password.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

TqtDialogService::TqtDialogService(std::function<QWidget*()> parentProvider)
    : FParentProvider(std::move(parentProvider)) {}

QWidget* TqtDialogService::Parent() const { return FParentProvider ? FParentProvider() : nullptr; }

namespace {

QMessageBox::Icon BoxIcon(TdialogIcon icon) {
    switch (icon) {
        case TdialogIcon::Information:
            return QMessageBox::Information;
        case TdialogIcon::Warning:
            return QMessageBox::Warning;
        case TdialogIcon::Error:
            return QMessageBox::Critical;
        case TdialogIcon::Question:
            return QMessageBox::Question;
        case TdialogIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void TqtDialogService::CountdownMessage(const QString& text, const QString& caption, TdialogIcon icon,
                                        int seconds) {
    TcountdownBox box(text, seconds, Parent());
    box.setWindowTitle(caption);
    box.setIcon(BoxIcon(icon));
    box.exec();
}

TdialogResult TqtDialogService::MessageBox(const QString& text, const QString& caption, TdialogIcon icon,
                                           TdialogButtons buttons) {
    QMessageBox box(Parent());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(BoxIcon(icon));
    switch (buttons) {
        case TdialogButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TdialogButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case TdialogButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return TdialogResult::Ok;
        case QMessageBox::Yes:
            return TdialogResult::Yes;
        case QMessageBox::No:
            return TdialogResult::No;
        default:
            return TdialogResult::Cancel;
    }
}

bool TqtDialogService::SelectString(const QString& captionLine, const QStringList& items, int preselected,
                                    QString* chosen) {
    QDialog dialog(Parent());
    dialog.setWindowTitle(captionLine);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(captionLine, &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(items);
    QFont f = list->font();
    f.setPointSize(f.pointSize() * 3 / 2);  // rows a finger can hit
    list->setFont(f);
    if (preselected >= 0 && preselected < items.size()) list->setCurrentRow(preselected);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return false;
    if (chosen) *chosen = list->currentItem()->text();
    return true;
}

bool TqtDialogService::ChooseFile(const TfileChooser& chooser, bool save, QString* chosen) {
    QFileDialog dialog(Parent(), chooser.Caption, chooser.Folder, chooser.Filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(chooser.DefaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    if (chosen) *chosen = dialog.selectedFiles().constFirst();
    return true;
}

bool TqtDialogService::InputText(const QString& prompt, QString* text) {
    TfrmPassword2 window(Parent());
    return window.AskText(text, prompt);
}

bool TqtDialogService::AskPassword(const QString& prompt, const std::function<bool(const QString&)>& accept) {
    TfrmPassword2 window(Parent());
    return window.CheckPassword(prompt, accept);
}

bool TqtDialogService::OpenFileName(const TfileChooser& chooser, QString* chosen) {
    return ChooseFile(chooser, false, chosen);
}

bool TqtDialogService::SaveFileName(const TfileChooser& chooser, QString* chosen) {
    return ChooseFile(chooser, true, chosen);
}
