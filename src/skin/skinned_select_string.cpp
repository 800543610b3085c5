/*
 * Builds the skinned list chooser on the shared dialog frame: a caption, a touch list that draws
 * the strings held in FItems, a skinned scroll bar beside the list, and OK and Cancel buttons. The
 * list only knows a row count. Its paint callback reads the strings from here, its index callback
 * keeps OK enabled only while a row is chosen, and its scroll callback and the scroll bar's
 * position callback keep the two in step. Execute fills the chooser in a fixed order, items before
 * index, because SetItems resets the list's index to none.
 */
#include "skin/skinned_select_string.h"

#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/skinned_ok_cancel.h"
#include "skin/touch_list_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Height of one list row in pixels; the list's minimum height fits five rows.
constexpr int kRowHeight = 56;

}  // namespace

TfrmSkinnedSelectString::TfrmSkinnedSelectString(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(this, QStringLiteral("frmSkinnedSelectString"));
    FPanel = frame.Panel;
    FCaptionLabel = frame.Caption;
    QVBoxLayout* layout = frame.Layout;
    FCaptionLabel->setTextFormat(Qt::PlainText);
    FCaptionLabel->hide();
    layout->addWidget(FCaptionLabel);

    auto* listRow = new QHBoxLayout();
    listRow->setSpacing(8);
    FList = new TyorvListBox(FPanel);
    FList->setObjectName(QStringLiteral("lstItems"));
    FList->SetItemHeight(kRowHeight);
    FList->SetTouchMode(true);
    FList->SetColor(Qt::white);
    FList->setMinimumSize(420, kRowHeight * 5);
    QFont listFont = FList->font();
    listFont.setPointSize(16);
    FList->setFont(listFont);
    FList->OnPaintItem = [this](TObject*, int index, const QRect& rect, QPainter& canvas,
                                TyorvListItemState state) {
        // The current row is drawn like a selected one, so the chosen row stays highlighted even
        // when its selection flag is clear.
        const bool selected = state.testFlag(lisSelected) || state.testFlag(lisFocused);
        canvas.fillRect(rect, selected ? FList->palette().color(QPalette::Highlight) : FList->Color());
        canvas.setPen(selected ? FList->palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        canvas.setFont(FList->font());
        // The guard leaves any row outside FItems blank instead of indexing past the string list.
        if (index >= 0 && index < FItems.size())
            canvas.drawText(
                rect.adjusted(16, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                canvas.fontMetrics().elidedText(FItems[index], Qt::ElideRight, rect.width() - 24));
        // A faint line with alpha 40 separates the rows.
        canvas.setPen(QColor(0, 0, 0, 40));
        canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
    };
    FList->OnItemIndexChange = [this](TObject*) { UpdateOK(); };
    FList->OnScroll = [this](TObject*) { SyncScrollBar(); };
    listRow->addWidget(FList, 1);

    FScrollBar = new TmySkinScrollBar(FPanel);
    FScrollBar->setObjectName(QStringLiteral("sbItems"));
    // Falls back to 44 pixels when the skin gives the bar no width.
    FScrollBar->setFixedWidth(FScrollBar->SkinWidth() > 0 ? FScrollBar->SkinWidth() : 44);
    // Moving the bar scrolls the list; SetTopIndex clamps the position to the rows that can
    // actually be scrolled.
    FScrollBar->PositionChanged = [this](TObject*) { FList->SetTopIndex(FScrollBar->Position()); };
    listRow->addWidget(FScrollBar);
    layout->addLayout(listRow, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    FOK = MakeDialogButton(FPanel, QStringLiteral("OK"), "btnOK");
    FCancel = MakeDialogButton(FPanel, QStringLiteral("Cancel"), "btnCancel");
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);

    FOK->OnClick = [this](TObject*) {
        // The click is also checked here, not only through the disabled state, so a click with no
        // row chosen does nothing.
        if (ItemIndex() >= 0) accept();
    };
    FCancel->OnClick = [this](TObject*) { reject(); };
    // OK starts disabled, because the list is still empty.
    UpdateOK();
}

QString TfrmSkinnedSelectString::Caption() const { return FCaptionLabel->text(); }

void TfrmSkinnedSelectString::SetCaption(const QString& caption) {
    FCaptionLabel->setText(caption);
    FCaptionLabel->setVisible(!caption.isEmpty());
    setWindowTitle(caption);
}

void TfrmSkinnedSelectString::SetItems(const QStringList& items) {
    FItems = items;
    // SetCount clears the list's selection and index, so an earlier choice never carries over to
    // new items.
    FList->SetCount(int(items.size()));
    FList->update();
    SyncScrollBar();
    UpdateOK();
}

int TfrmSkinnedSelectString::ItemIndex() const {
    const int index = FList->ItemIndex();
    // Any index outside FItems reads as none (-1).
    return index >= 0 && index < FItems.size() ? index : -1;
}

void TfrmSkinnedSelectString::SetItemIndex(int index) {
    FList->SetItemIndex(index);
    UpdateOK();
}

QString TfrmSkinnedSelectString::SelectedString() const {
    const int index = ItemIndex();
    return index >= 0 ? FItems[index] : QString();
}

void TfrmSkinnedSelectString::SyncScrollBar() {
    // The rows that do not fit form the scroll range: 12 items with 5 visible rows give a maximum
    // of 7 and a page step of 4. When every row fits, the bar is disabled.
    const int hidden = qMax(0, int(FItems.size()) - FList->VisibleRows());
    FScrollBar->SetMax(hidden);
    FScrollBar->SetLargeStep(qMax(1, FList->VisibleRows() - 1));
    FScrollBar->SetPositionSilently(FList->TopIndex());
    FScrollBar->setEnabled(hidden > 0);
}

void TfrmSkinnedSelectString::UpdateOK() { FOK->setEnabled(ItemIndex() >= 0); }

void TfrmSkinnedSelectString::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter accepts only while a row is chosen, the same rule as the OK button.
            if (ItemIndex() >= 0) accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TfrmSkinnedSelectString::showEvent(QShowEvent* event) {
    MatchTextToPanel(FPanel, {FCaptionLabel});
    QDialog::showEvent(event);
    // The bar is synced after the base show, because the number of visible rows depends on the
    // list's laid-out height; resizeEvent does the same for later size changes.
    SyncScrollBar();
}

void TfrmSkinnedSelectString::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SyncScrollBar();
}

int TfrmSkinnedSelectString::Execute(QWidget* parent, const QString& caption, const QStringList& items,
                                     int itemIndex) {
    TfrmSkinnedSelectString chooser(parent);
    chooser.SetCaption(caption);
    chooser.SetItems(items);
    chooser.SetItemIndex(itemIndex);
    // The index is read after exec returns, while the chooser still exists.
    return chooser.exec() == QDialog::Accepted ? chooser.ItemIndex() : -1;
}
