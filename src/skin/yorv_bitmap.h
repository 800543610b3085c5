// A picture control: shows a picture kept in proportion, stretched or tiled on a plain colour.
// Not skinned. UI thread only; owned by its parent widget.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

enum TyorvBitmapStyle { tbsMaintainAspect, tbsStretch, tbsTile };
enum TyorvBitmapAlignment { tbaCenter, tbaLeftTop, tbaRightBottom };

class TyorvBitmap : public QWidget {
public:
    explicit TyorvBitmap(QWidget* parent = nullptr);

    const QImage& Picture() const noexcept { return FPicture; }
    void SetPicture(const QImage& picture);
    TyorvBitmapStyle Style() const noexcept { return FStyle; }
    void SetStyle(TyorvBitmapStyle style);
    TyorvBitmapAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TyorvBitmapAlignment alignment);
    TyorvBitmapAlignment VertAlignment() const noexcept { return FVertAlignment; }
    void SetVertAlignment(TyorvBitmapAlignment alignment);
    // The background around and behind the picture (default black).
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);

    // Where a picture of pictureSize lands in a control of controlSize when kept in proportion.
    static QRect AspectRect(const QSize& pictureSize, const QSize& controlSize,
                            TyorvBitmapAlignment alignment, TyorvBitmapAlignment vertAlignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
    QPixmap FTile;  // the picture as a pixmap, made once for tiling
    TyorvBitmapStyle FStyle = tbsMaintainAspect;
    TyorvBitmapAlignment FAlignment = tbaCenter;
    TyorvBitmapAlignment FVertAlignment = tbaCenter;
    QColor FColor = Qt::black;
};
