/*
 * Shows mark-up rows in a list view whose model reports only a row count and whose delegate asks
 * the list box to paint each row as an image. Rows come from the stored strings, or, for hlbsData,
 * from OnData with the count set by SetCount. Each change of rows, style or font resets the model,
 * so the view rereads the count and row height.
 */
#include "skin/html_list_box.h"

#include "skin/markup.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The view's rows: only a count, the text comes from the list box when a row is painted.
class ThtmlListBoxModel : public QAbstractListModel {
public:
    explicit ThtmlListBoxModel(ThtmlListBox& owner) : FOwner(owner) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FOwner.Count(); }
    // No role is served here; the delegate gets row text through the list box instead.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    ThtmlListBox& FOwner;
};

class ThtmlListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ThtmlListBoxDelegate(ThtmlListBox& owner) : QStyledItemDelegate(&owner), FOwner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The whole cell is the image that RenderRow makes, so the style's own item drawing is
        // never used, for selected rows or any other.
        const bool selected = option.state & QStyle::State_Selected;
        painter->drawImage(option.rect.topLeft(),
                           FOwner.RenderRow(index.row(), option.rect.size(), selected));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row is as wide as the viewport and FItemHeight tall.
        return {FOwner.viewport()->width(), FOwner.FItemHeight};
    }

private:
    ThtmlListBox& FOwner;
};

ThtmlListBox::ThtmlListBox(QWidget* parent) : QListView(parent), FModel(new ThtmlListBoxModel(*this)) {
    FModel->setParent(this);
    setModel(FModel);
    setItemDelegate(new ThtmlListBoxDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetLFont(font(), Qt::black);
}

ThtmlListBox::~ThtmlListBox() = default;

void ThtmlListBox::SetHTMLListBoxStyle(ThtmlListBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    RowsChanged();
}

void ThtmlListBox::SetItems(const QStringList& items) {
    FItems = items;
    RowsChanged();
}

void ThtmlListBox::AddItem(const QString& item) {
    FItems << item;
    RowsChanged();
}

void ThtmlListBox::Clear() {
    FItems.clear();
    // Clears both kinds of rows, so a data list also drops to zero rows.
    FDataCount = 0;
    RowsChanged();
}

int ThtmlListBox::Count() const noexcept { return FStyle == hlbsData ? FDataCount : int(FItems.size()); }

void ThtmlListBox::SetCount(int count) {
    // Negative counts become 0. The count is kept in either style, but the view is reset only when
    // hlbsData is in use.
    FDataCount = std::max(0, count);
    if (FStyle == hlbsData) RowsChanged();
}

QString ThtmlListBox::ItemText(int index) const {
    if (index < 0 || index >= Count()) return {};
    if (FStyle == hlbsNormal) return FItems.at(index);
    QString data;
    // Without an OnData handler, a data row shows empty text.
    if (OnData) OnData(const_cast<ThtmlListBox*>(this), index, data);
    return data;
}

int ThtmlListBox::RowHeightFor(const QFont& font) {
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // Uses the point size times 1.6, rounded, with 16 as the floor: 9 pt gives 14.4 and so 16,
    // while 12 pt gives 19.2 and so 19. A font sized in pixels reports a point size of -1, so the
    // size the font resolves to is used instead.
    return std::max(16, int(std::nearbyint(size * 1.6)));  // halves go to the even neighbour
}

void ThtmlListBox::SetLFont(const QFont& font, const QColor& color) {
    FLFont = font;
    FLFontColor = color;
    FItemHeight = RowHeightFor(font);
    RowsChanged();
}

void ThtmlListBox::SetColor(const QColor& color) {
    FColor = color;
    viewport()->update();
}

void ThtmlListBox::SetImages(const QList<QPixmap>& images) {
    FImages = images;
    viewport()->update();
}

void ThtmlListBox::SetShowHighlight(bool on) {
    FShowHighlight = on;
    viewport()->update();
}

int ThtmlListBox::ItemIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void ThtmlListBox::SetItemIndex(int index) {
    // Any index out of range, -1 included, clears both the selection and the current row.
    if (index < 0 || index >= Count()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(FModel->index(index));
}

void ThtmlListBox::RowsChanged() {
    FModel->Reset();
    viewport()->update();
}

QImage ThtmlListBox::RenderRow(int index, const QSize& size, bool selected) {
    if (size.isEmpty()) return {};
    QImage row(size, QImage::Format_RGB888);
    // The highlight colours are used only when ShowHighlight is on; with it off, a selected row
    // differs from others only through the selected-image event.
    const bool highlighted = selected && FShowHighlight;
    const QPalette pal = QApplication::palette();
    row.fill(highlighted ? pal.color(QPalette::Highlight) : FColor);
    QPainter painter(&row);
    int textLeft = 2;
    if (!FImages.isEmpty()) {
        int image = 0;
        // Image 0 is used unless the event changes it. The event is chosen by selection, not by
        // highlight. An index outside the image list draws no picture, but the text still leaves
        // room the width of the first image.
        const TgetImageIndexEvent& event = selected ? OnGetSelectedImageIndex : OnGetImageIndex;
        if (event) event(this, index, image);
        const int imageWidth = FImages.first().width();
        if (image >= 0 && image < FImages.size()) {
            const QPixmap& pix = FImages.at(image);
            painter.drawPixmap(0, (size.height() - pix.height()) / 2, pix);
        }
        textLeft += imageWidth;
    }
    TpainterMarkupCanvas canvas(painter);
    const QColor textColour = highlighted ? pal.color(QPalette::HighlightedText) : FLFontColor;
    canvas.Font = TmarkupFont::FromFont(FLFont, textColour);
    // A highlighted row sets the override flag with the highlighted-text colour. Other rows draw
    // with FLFontColor as the base colour.
    DrawMarkupText(ItemText(index), QRect(textLeft, 0, size.width() - textLeft, size.height()), canvas,
                   FontMetricsOf(FLFont, &row), Qt::AlignLeft, highlighted, textColour);
    return row;
}

void ThtmlListBox::wheelEvent(QWheelEvent* event) {
    QListView::wheelEvent(event);
    // Fires after wheel scrolling handled here; the scroll bars and the keyboard do not pass
    // through this handler.
    if (OnScrolled) OnScrolled(this);
}
