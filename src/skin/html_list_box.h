// ThtmlListBox: an owner-drawn list of mark-up rows, either stored strings (hlbsNormal) or rows
// supplied on demand by OnData (hlbsData). Owned by its parent widget; UI thread only.
#pragma once

#include "common/tobject.h"

#include <QFont>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QStringList>

#include <functional>

class ThtmlListBoxModel;

enum ThtmlListBoxStyle { hlbsNormal, hlbsData };

class ThtmlListBox : public QListView, public TObject {
    Q_OBJECT
public:
    using TnotifyEvent = std::function<void(TObject* Sender)>;
    using TgetImageIndexEvent = std::function<void(TObject* Sender, int Index, int& ImageIndex)>;
    using TdataEvent = std::function<void(TObject* Sender, int Index, QString& Data)>;

    explicit ThtmlListBox(QWidget* parent = nullptr);
    ~ThtmlListBox() override;

    ThtmlListBoxStyle HTMLListBoxStyle() const noexcept { return FStyle; }
    void SetHTMLListBoxStyle(ThtmlListBoxStyle style);

    // Stored rows (hlbsNormal).
    const QStringList& Items() const noexcept { return FItems; }
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    void Clear();
    // Row count: the stored rows, or the count set for hlbsData.
    int Count() const noexcept;
    void SetCount(int count);
    // The mark-up of one row.
    QString ItemText(int index) const;

    const QFont& LFont() const noexcept { return FLFont; }
    QColor LFontColor() const { return FLFontColor; }
    // Also sets the row height: the larger of 16 and 1.6 times the point size.
    void SetLFont(const QFont& font, const QColor& color);
    int ItemHeight() const noexcept { return FItemHeight; }

    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    const QList<QPixmap>& Images() const noexcept { return FImages; }
    void SetImages(const QList<QPixmap>& images);
    bool ShowHighlight() const noexcept { return FShowHighlight; }
    void SetShowHighlight(bool on);

    int ItemIndex() const;
    void SetItemIndex(int index);

    TgetImageIndexEvent OnGetImageIndex;
    TgetImageIndexEvent OnGetSelectedImageIndex;
    TdataEvent OnData;
    TnotifyEvent OnScrolled;

    // Paints one row as the list shows it: a 24-bit picture of the row's size.
    QImage RenderRow(int index, const QSize& size, bool selected);

    static int RowHeightFor(const QFont& font);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class ThtmlListBoxDelegate;

    void RowsChanged();

    ThtmlListBoxModel* FModel;
    ThtmlListBoxStyle FStyle = hlbsNormal;
    QStringList FItems;
    int FDataCount = 0;
    QFont FLFont;
    QColor FLFontColor = Qt::black;
    int FItemHeight = 16;
    QColor FColor = Qt::white;
    QList<QPixmap> FImages;
    bool FShowHighlight = true;
};
