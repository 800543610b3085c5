// The Qt forms behind the dialog service: a message box, a list chooser sized for a touch screen,
// the file choosers, and the skinned password window for passwords and typed text. UI thread only.
#pragma once

#include "platform/dialog_service.h"

class QWidget;

class TqtDialogService : public IdialogService {
public:
    // parentProvider: the window dialogs are centred on (may return nullptr).
    explicit TqtDialogService(std::function<QWidget*()> parentProvider = {});

    TdialogResult MessageBox(const QString& text, const QString& caption, TdialogIcon icon,
                             TdialogButtons buttons) override;
    bool SelectString(const QString& captionLine, const QStringList& items, int preselected,
                      QString* chosen) override;
    bool OpenFileName(const TfileChooser& chooser, QString* chosen) override;
    bool SaveFileName(const TfileChooser& chooser, QString* chosen) override;
    // Both in the skinned password window with its on-screen keyboard.
    bool InputText(const QString& prompt, QString* text) override;
    bool AskPassword(const QString& prompt, const std::function<bool(const QString& entry)>& accept) override;
    // A message box whose text counts down and that closes itself at 0.
    void CountdownMessage(const QString& text, const QString& caption, TdialogIcon icon,
                          int seconds) override;

private:
    QWidget* Parent() const;
    bool ChooseFile(const TfileChooser& chooser, bool save, QString* chosen);
    std::function<QWidget*()> FParentProvider;
};
