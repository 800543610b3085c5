// The region grid: a control divided into a matrix of equal cells (regions), each holding at most
// one data object that the owner paints (cover-art views). The grid handles the geometry, taps,
// focus movement with paging and repainting. The grid owns its regions; a region never owns its
// data. UI thread only.
#pragma once

#include "common/tobject.h"
#include "skin/region_grid_image_loader.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

class TpaintRegion : public TObject {
public:
    TpaintRegion() = default;
    TpaintRegion(const TpaintRegion&) = delete;
    TpaintRegion& operator=(const TpaintRegion&) = delete;
    ~TpaintRegion() override = default;

    int Left() const noexcept { return FLeft; }
    int Top() const noexcept { return FTop; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    QRect Rect() const noexcept { return QRect(FLeft, FTop, FWidth, FHeight); }
    void SetBounds(int left, int top, int width, int height);

    TObject* Data() const noexcept { return FData; }
    void SetData(TObject* data) noexcept { FData = data; }
    bool PaintingHeld() const noexcept { return FPaintingHeld; }
    void SetPaintingHeld(bool on) noexcept { FPaintingHeld = on; }
    QPoint ClickPoint() const noexcept { return FClickPoint; }
    void SetClickPoint(const QPoint& p) noexcept { FClickPoint = p; }

    // Set by the grid: asks the grid to paint this region.
    std::function<void(TpaintRegion*)> OnPaint;

    virtual void Changed();  // geometry changed: repaint unless held
    virtual void Paint();

private:
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TObject* FData = nullptr;
    bool FPaintingHeld = false;
    QPoint FClickPoint{-1, -1};
};

// A region with its own image loader, which is told the cell's size at every geometry change and
// repaints the region when its picture arrives.
class TimagePaintRegion : public TpaintRegion {
public:
    TimagePaintRegion();
    ~TimagePaintRegion() override;

    TregionImageLoader& Loader() noexcept { return *FLoader; }
    const QImage& Picture() const noexcept { return FLoader->Picture(); }

    void Changed() override;

private:
    std::unique_ptr<TregionImageLoader> FLoader;
};

class TpaintRegionContainer : public QWidget, public TObject {
    Q_OBJECT
public:
    using TpaintRegionEvent = std::function<void(TObject* Sender, TpaintRegion* Region, QPainter& Canvas)>;
    using TregionEvent = std::function<void(TObject* Sender, TpaintRegion* Region)>;
    using TnotifyEvent = std::function<void(TObject* Sender)>;

    explicit TpaintRegionContainer(QWidget* parent = nullptr);
    ~TpaintRegionContainer() override;

    int XCount() const noexcept { return FXCount; }
    void SetXCount(int x) { SetMatrix(x, FYCount); }
    int YCount() const noexcept { return FYCount; }
    void SetYCount(int y) { SetMatrix(FXCount, y); }
    int RegionCount() const noexcept { return static_cast<int>(FRegions.size()); }
    TpaintRegion* Regions(int i) const noexcept;
    int IndexOf(const TpaintRegion* region) const noexcept;
    TpaintRegion* RegionAt(const QPoint& p) const noexcept;

    void SetMatrix(int x, int y);
    void UpdateMatrix();
    void ClearData();

    QColor Color() const { return FColor; }
    void SetColor(const QColor& c) {
        FColor = c;
        Repaint();
    }
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor& c) {
        FFocusColor = c;
        Repaint();
    }
    bool UseImageRegions() const noexcept { return FUseImageRegions; }
    void SetUseImageRegions(bool on);
    bool RegionOnlyFocusOnData() const noexcept { return FRegionOnlyFocusOnData; }
    void SetRegionOnlyFocusOnData(bool on);
    bool WantPageEvents() const noexcept { return FWantPageEvents; }
    void SetWantPageEvents(bool on) noexcept { FWantPageEvents = on; }
    bool TrackMouse() const noexcept { return FTrackMouse; }
    void SetTrackMouse(bool on);

    TpaintRegion* FocusedRegion() const noexcept { return FFocused; }
    int FocusedIndex() const noexcept { return IndexOf(FFocused); }
    TpaintRegion* PressedRegion() const noexcept { return FPressed; }
    bool Focused() const noexcept { return FHasFocus; }

    void MoveFocus(int n);
    void RepaintRegion(TpaintRegion* region);

    void BeginPaintHold() noexcept { ++FPaintHold; }
    void EndPaintHold();

    TpaintRegionEvent OnPaintRegion;
    TregionEvent OnPaintRegionClick;
    TnotifyEvent OnPageUp;
    TnotifyEvent OnPageDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Repaint();
    void PlaceRegions();
    void SetFocusedRegion(TpaintRegion* region);
    int FirstWithData() const noexcept;
    int LastWithData() const noexcept;
    void PageUp();
    void PageDown();

    std::vector<std::unique_ptr<TpaintRegion>> FRegions;
    int FXCount = 3;
    int FYCount = 3;
    QColor FColor = Qt::black;
    QColor FFocusColor = Qt::black;
    bool FUseImageRegions = false;
    bool FRegionOnlyFocusOnData = false;
    bool FWantPageEvents = false;
    bool FTrackMouse = false;
    bool FHasFocus = false;
    TpaintRegion* FFocused = nullptr;
    TpaintRegion* FPressed = nullptr;
    int FPaintHold = 0;
    int FWheelDelta = 0;  // part of a wheel notch not yet turned into a page
};
