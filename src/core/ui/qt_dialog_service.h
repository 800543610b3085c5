// The plain Qt forms behind the dialog service until the skinned forms take over: a message box
// a list chooser sized for a touch screen and the file choosers. UI thread only.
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
    bool InputText(const QString& prompt, QString* text) override;

private:
    QWidget* Parent() const;
    bool ChooseFile(const TfileChooser& chooser, bool save, QString* chosen);
    std::function<QWidget*()> FParentProvider;
};
