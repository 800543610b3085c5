// The skinned OK and OK/Cancel box: a caption, a message and touch-sized buttons on a skinned
// panel. Modal; owned by whoever shows it (usually on the stack of the caller).
#pragma once

#include "common/tobject.h"

#include <QDialog>

class QLabel;
class QVBoxLayout;
class TmySkinButton;
class TmySkinPanel;

// The frame the skinned dialogs share: a skinned back panel ("pnlBack") filling the dialog, a
// padded column inside it, and a large bold word-wrapped caption ("lblCaption") not yet placed.
struct TskinnedDialogFrame {
    TmySkinPanel* Panel;
    QVBoxLayout* Layout;
    QLabel* Caption;
};
TskinnedDialogFrame BuildSkinnedDialogFrame(QDialog* dialog, const QString& objectName);

class TfrmSkinnedOKCancel : public QDialog, public TObject {
public:
    explicit TfrmSkinnedOKCancel(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& caption);
    QString Message() const;
    void SetMessage(const QString& message);
    // Without Cancel the box only informs.
    bool ShowCancel() const noexcept { return FShowCancel; }
    void SetShowCancel(bool value);

    // The skinned parts, for the skin loader (object names "pnlBack", "btnOK", "btnCancel").
    TmySkinPanel* Panel() const noexcept { return FPanel; }
    TmySkinButton* OKButton() const noexcept { return FOK; }
    TmySkinButton* CancelButton() const noexcept { return FCancel; }

    // Shows the box modally; true when OK was chosen.
    static bool Execute(QWidget* parent, const QString& caption, const QString& message,
                        bool withCancel = true);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TmySkinPanel* FPanel;
    QLabel* FCaptionLabel;
    QLabel* FMessageLabel;
    TmySkinButton* FOK;
    TmySkinButton* FCancel;
    bool FShowCancel = true;
};

// Shared by the skinned dialogs: a touch-sized panel-style button, and text that stays readable
// on whatever panel colour the skin gives.
TmySkinButton* MakeDialogButton(QWidget* parent, const QString& caption, const char* objectName);
void MatchTextToPanel(TmySkinPanel* panel, const QList<QLabel*>& labels);
