/*
 * Implements the dialog service with modal Qt forms. Each form is built on the stack over whatever
 * parent the provider returns at call time and is run with exec(), so every call blocks until the
 * form closes. The forms' results are mapped back to the service's own enums, and an out parameter
 * is written only when the user accepts and the pointer is non-null. Opening and saving share one
 * QFileDialog setup that differs only in accept mode and file mode.
 */
#include "core/ui/qt_dialog_service.h"

#include "core/ui/countdown_box.h"
#include "core/ui/frm_password.h"
#include "skin/skinned_select_string.h"

#include <QFileDialog>
#include <QMessageBox>

TqtDialogService::TqtDialogService(std::function<QWidget*()> parentProvider)
    : FParentProvider(std::move(parentProvider)) {}

// Without a provider, dialogs have no parent. The provider is asked again on each call, so a
// parent window that changes later is picked up.
QWidget* TqtDialogService::Parent() const { return FParentProvider ? FParentProvider() : nullptr; }

namespace {

// None, and any value the switch does not name, fall through to NoIcon.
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
    // Ok, Yes and No map one to one; any other result of exec() is reported as Cancel.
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
    // The skinned chooser: touch-sized rows, a skinned scroll bar and OK only on a row.
    const int index = TfrmSkinnedSelectString::Execute(Parent(), captionLine, items, preselected);
    // A negative or out-of-range index counts as no choice, and chosen is left as it was.
    if (index < 0 || index >= items.size()) return false;
    if (chosen) *chosen = items.at(index);
    return true;
}

bool TqtDialogService::ChooseFile(const TfileChooser& chooser, bool save, QString* chosen) {
    QFileDialog dialog(Parent(), chooser.Caption, chooser.Folder, chooser.Filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save accepts a name that does not exist yet, while an open accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(chooser.DefaultExt);
    // An accepted dialog with an empty selection is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    if (chosen) *chosen = dialog.selectedFiles().constFirst();
    return true;
}

bool TqtDialogService::InputText(const QString& prompt, QString* text) {
    TfrmPassword2 window(Parent());
    // The text comes back through the pointer, and the window's own result is returned as is.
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
