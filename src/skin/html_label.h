// ThtmlLabel: a label whose caption is mark-up, drawn plain, with a black shadow or with a black
// border. Owned by its parent widget; UI thread only.
#pragma once

#include "common/tobject.h"

#include <QColor>
#include <QWidget>

enum ThtmlLabelStyle { lsNormal, lsShadow, lsBorder };

class ThtmlLabel : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit ThtmlLabel(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    ThtmlLabelStyle LabelStyle() const noexcept { return FLabelStyle; }
    void SetLabelStyle(ThtmlLabelStyle style);
    Qt::Alignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    // With ShowAccelChar "&x" underlines x and "&&" draws one "&".
    bool ShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool on);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);

    // Paints the caption into painter's device within rect; the widget's own paint calls it.
    void PaintCaption(QPainter& painter, const QRect& rect);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextFlags() const;

    QString FCaption;
    ThtmlLabelStyle FLabelStyle = lsNormal;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool FShowAccelChar = true;
    QColor FFontColor = Qt::black;
};
