/*
 * Routes every dialog through one replaceable service: DialogService returns the installed
 * override or a function-static silent service, and the silent one logs each request with qWarning
 * and answers without user input. The base class builds AskPassword and CountdownMessage on top of
 * InputText and MessageBox, so a service that implements only the pure virtuals gets both.
 */
#include "platform/dialog_service.h"

#include <QtGlobal>

TdialogResult TsilentDialogService::MessageBox(const QString& text, const QString& caption, TdialogIcon,
                                               TdialogButtons buttons) {
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
    // OkCancel answers Ok, just as Ok does; only YesNo answers Yes.
    return buttons == TdialogButtons::YesNo ? TdialogResult::Yes : TdialogResult::Ok;
}

bool TsilentDialogService::SelectString(const QString& captionLine, const QStringList& items, int preselected,
                                        QString* chosen) {
    qWarning("%s", qUtf8Printable(captionLine));
    // A preselection of -1 (none) or one past the end of the list reads as a cancel, and *chosen
    // is left untouched.
    if (preselected < 0 || preselected >= items.size()) return false;
    if (chosen) *chosen = items.at(preselected);
    return true;
}

bool IdialogService::AskPassword(const QString& prompt,
                                 const std::function<bool(const QString& entry)>& accept) {
    QString entry;
    if (!InputText(prompt, &entry)) return false;
    // A null accept counts as a refusal. With the silent service InputText always cancels, so this
    // returns false there without calling accept.
    return accept && accept(entry);
}

void IdialogService::CountdownMessage(const QString& text, const QString& caption, TdialogIcon icon,
                                      int seconds) {
    MessageBox(text.arg(seconds), caption, icon, TdialogButtons::Ok);
}

bool TsilentDialogService::InputText(const QString& prompt, QString*) {
    qWarning("%s", qUtf8Printable(prompt));
    return false;
}

bool TsilentDialogService::OpenFileName(const TfileChooser& chooser, QString*) {
    qWarning("%s: no file chosen", qUtf8Printable(chooser.Caption));
    return false;
}

bool TsilentDialogService::SaveFileName(const TfileChooser& chooser, QString*) {
    qWarning("%s: no file chosen", qUtf8Printable(chooser.Caption));
    return false;
}

namespace {
IdialogService* gDialogOverride = nullptr;
}

IdialogService& DialogService() {
    static TsilentDialogService silent;
    return gDialogOverride ? *gDialogOverride : silent;
}

void SetDialogService(IdialogService* service) { gDialogOverride = service; }
