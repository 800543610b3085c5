// The virtual touch list box: a custom-drawn list that knows only its row count, the current
// row, the selection and the top row, and asks its owner to paint each visible row. Made for
// fingers: a long press toggles a row in the multi-selection, and in touch mode a vertical swipe
// scrolls with momentum instead of selecting. Lives on the UI thread; owned by its parent widget.
#pragma once

#include "common/tobject.h"
#include "skin/skinned_control.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFlags>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QDragMoveEvent;
class QDropEvent;

enum TyorvListItemStates {
    lisSelected = 0x1,    // the row is in the selection
    lisFocused = 0x2,     // the row is ItemIndex
    lisGreyed = 0x4,      // never set by the list; owners may use it
    lisDropTarget = 0x8,  // the row under the drop point
};
Q_DECLARE_FLAGS(TyorvListItemState, TyorvListItemStates)
Q_DECLARE_OPERATORS_FOR_FLAGS(TyorvListItemState)

enum TimageHorzAlign { ihaLeft, ihaRight, ihaCenter };
enum TimageVertAlign { vaTop, vaMiddle, vaBottom };

// Milliseconds from any fixed origin. Tests hand in their own clock so that press lengths and
// momentum can be checked without sleeping.
using TtouchClock = std::function<qint64()>;

class TcustomYorvListBox : public QWidget, public TObject, public IskinnedControl {
    Q_OBJECT
public:
    using TpaintItemEvent = std::function<void(TObject* Sender, int Index, const QRect& Rect,
                                               QPainter& Canvas, TyorvListItemState State)>;
    using TnotifyEvent = std::function<void(TObject* Sender)>;
    using TmouseEvent = std::function<void(TObject* Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TdragOverEvent = std::function<void(TObject* Sender, QDragMoveEvent* Event, bool& Accept)>;
    using TdragDropEvent = std::function<void(TObject* Sender, QDropEvent* Event)>;

    static constexpr QPoint NoDropPoint{-5000, -5000};

    explicit TcustomYorvListBox(QWidget* parent = nullptr);
    ~TcustomYorvListBox() override;

    // Rows, current row, top row.
    int Count() const noexcept { return FCount; }
    virtual void SetCount(int n);
    int ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int i);
    int TopIndex() const noexcept { return FTopIndex; }
    void SetTopIndex(int i);
    int ItemHeight() const noexcept { return FItemHeight; }
    void SetItemHeight(int h);
    int VisibleRows() const noexcept;
    int LastVisible() const noexcept;
    int RowAtPoint(int y) const noexcept;
    void ScrollToBottom(int i);

    // Selection.
    void SelectIndex(int i);
    void SetSelected(int i, bool on);
    bool Selected(int i) const noexcept;
    int SelCount() const noexcept { return FSelCount; }
    void ClearSelection();
    void SelectAll();

    // Looks.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c);
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor& c);
    bool ChangeColorOnFocus() const noexcept { return FChangeColorOnFocus; }
    void SetChangeColorOnFocus(bool on);
    const QPixmap& BackgroundImage() const noexcept { return FBackgroundImage; }
    void SetBackgroundImage(const QPixmap& p);
    TimageHorzAlign ImageHorzAlign() const noexcept { return FImageHorzAlign; }
    void SetImageHorzAlign(TimageHorzAlign a);
    TimageVertAlign ImageVertAlign() const noexcept { return FImageVertAlign; }
    void SetImageVertAlign(TimageVertAlign a);
    bool BorderShown() const noexcept { return FBorderShown; }
    void SetBorderShown(bool on);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& c);
    int BorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(int w);  // values below 1 are refused

    // Behaviour.
    bool MultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool on) { FMultiSelect = on; }
    bool SingleClickMultiSelect() const noexcept { return FSingleClickMultiSelect; }
    void SetSingleClickMultiSelect(bool on) { FSingleClickMultiSelect = on; }
    unsigned SingleClickMultiSelectDelay() const noexcept { return FSingleClickMultiSelectDelay; }
    void SetSingleClickMultiSelectDelay(unsigned ms) { FSingleClickMultiSelectDelay = ms; }
    bool TrackMouse() const noexcept { return FTrackMouse; }
    void SetTrackMouse(bool on);
    // Touch mode: a press is only taken as a tap (or long press) at its release; a press that
    // moves vertically more than TouchSlop pixels scrolls the list and leaves selection alone.
    bool TouchMode() const noexcept { return FTouchMode; }
    void SetTouchMode(bool on);
    static constexpr int TouchSlop = 8;

    // Drag and drop target.
    QPoint DropPoint() const noexcept { return FDropPoint; }
    void SetDropPoint(const QPoint& p);
    int DropRow() const noexcept;

    bool Focused() const noexcept { return FFocused; }

    // Holds: each nests; the last end repaints, fires OnItemIndexChange, fires OnScroll.
    void BeginPaintHold() noexcept { ++FPaintHold; }
    void EndPaintHold();
    void BeginItemIndexHold() noexcept { ++FItemIndexHold; }
    void EndItemIndexHold();
    void BeginScrollHold() noexcept { ++FScrollHold; }
    void EndScrollHold();

    // Clock and momentum; the momentum timer calls MomentumTick, tests may call it directly.
    void SetClock(TtouchClock clock);
    qint64 Now() const { return FClock(); }
    bool MomentumActive() const noexcept { return FMomentumActive; }
    void StopMomentum();
    void MomentumTick();

    TpaintItemEvent OnPaintItem;
    TnotifyEvent OnItemIndexChange;
    TnotifyEvent OnScroll;
    TmouseEvent OnMouseDown;
    TmouseEvent OnMouseUp;
    TmouseEvent OnMouseMove;
    TdragOverEvent OnDragOver;
    TdragDropEvent OnDragDrop;

    // A list takes its background picture from the skin ("BackImage") and writes it back, a
    // JPEG as the bytes it was read from. The skin's colours leave it alone.
    void ApplySkinSection(TskinSectionReader& section) override;
    void ApplySkinColours(const QColor&, const QColor&) override {}
    void SaveSkinSection(TskinSectionWriter& section) const override;

protected:
    // The half of a press that selects, and of a release that settles a touch selection; the
    // tree view wraps the first to open or close branches.
    virtual void DoPointerDown(const QPoint& pos, Qt::KeyboardModifiers mods);
    void DoPointerUp(Qt::KeyboardModifiers mods, qint64 pressLength);
    virtual bool DoKey(int key, Qt::KeyboardModifiers mods);
    virtual void PaintRow(QPainter& p, int index, const QRect& rect, TyorvListItemState state);
    void Repaint();

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void NotifyItemIndex();
    void NotifyScroll();
    void SetRowSelected(int i, bool on) noexcept;
    void SelectRange(int from, int to) noexcept;
    void TrackSwipe(int y);

    int FCount = 0;
    int FItemIndex = -1;
    int FTopIndex = 0;
    std::vector<bool> FSelection;
    int FSelCount = 0;
    int FItemHeight = 16;
    QColor FColor = Qt::white;
    QColor FFocusColor = Qt::white;
    bool FChangeColorOnFocus = false;
    QPixmap FBackgroundImage;
    QByteArray FBackImageData;    // the file bytes of a background picture from a skin
    QByteArray FBackImageFormat;  // and their format
    TimageHorzAlign FImageHorzAlign = ihaLeft;
    TimageVertAlign FImageVertAlign = vaTop;
    bool FMultiSelect = false;
    bool FSingleClickMultiSelect = false;
    unsigned FSingleClickMultiSelectDelay = 500;
    bool FTrackMouse = false;
    bool FTouchMode = false;
    bool FBorderShown = false;
    QColor FBorderColor = Qt::black;
    int FBorderWidth = 1;
    QPoint FDropPoint = NoDropPoint;
    bool FFocused = false;
    int FPaintHold = 0;
    int FItemIndexHold = 0;
    int FScrollHold = 0;

    // The press in progress.
    bool FPressed = false;
    bool FPressApplied = false;  // the selecting part of the press has run
    bool FCaught = false;        // the press stopped a gliding list
    bool FWasSelected = false;
    qint64 FPressTime = 0;
    QPoint FPressPos;
    Qt::KeyboardModifiers FPressMods;
    Qt::MouseButton FPressButton = Qt::NoButton;

    // Swipe and momentum, in pixels of content scrolled (TopIndex × ItemHeight plus a remainder).
    bool FSwiping = false;
    double FSwipeOrigin = 0;  // content offset when the swipe began
    struct Sample {
        qint64 T;
        int Y;
    };
    std::vector<Sample> FSamples;
    bool FMomentumActive = false;
    double FVelocity = 0;  // pixels of content per millisecond
    double FOffset = 0;
    qint64 FLastTick = 0;
    QTimer FMomentumTimer;
    int FWheelDelta = 0;  // part of a wheel notch not yet turned into a row

    TtouchClock FClock;
    QElapsedTimer FElapsed;
};

// The published form used by the windows.
class TyorvListBox : public TcustomYorvListBox {
    Q_OBJECT
public:
    using TcustomYorvListBox::TcustomYorvListBox;
};
