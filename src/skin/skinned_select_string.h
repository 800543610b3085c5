// The skinned list chooser: a caption, a touch list of strings with a skinned scroll bar, and OK
// and Cancel. Modal; owned by whoever shows it.
#pragma once

#include "common/tobject.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class TmySkinButton;
class TmySkinPanel;
class TmySkinScrollBar;
class TyorvListBox;

class TfrmSkinnedSelectString : public QDialog, public TObject {
public:
    explicit TfrmSkinnedSelectString(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& caption);
    const QStringList& Items() const noexcept { return FItems; }
    void SetItems(const QStringList& items);
    // The chosen row, -1 for none; OK is offered only while a row is chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString SelectedString() const;

    TmySkinPanel* Panel() const noexcept { return FPanel; }
    TyorvListBox* List() const noexcept { return FList; }
    TmySkinScrollBar* ScrollBar() const noexcept { return FScrollBar; }
    TmySkinButton* OKButton() const noexcept { return FOK; }
    TmySkinButton* CancelButton() const noexcept { return FCancel; }

    // Shows the chooser modally; the chosen index, or -1 when cancelled.
    static int Execute(QWidget* parent, const QString& caption, const QStringList& items, int itemIndex = -1);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SyncScrollBar();
    void UpdateOK();

    QStringList FItems;
    TmySkinPanel* FPanel;
    QLabel* FCaptionLabel;
    TyorvListBox* FList;
    TmySkinScrollBar* FScrollBar;
    TmySkinButton* FOK;
    TmySkinButton* FCancel;
};
