// The search frame of the touch layout: the on-screen keyboard, the typed text, the song search's
// results drawn in the track-list format, buttons for the search mode, the media type, "Add All"
// and closing. It lies over the browsing lists while open; taps on results queue or play through
// the window's queue operations, which take the frame's rows while it is visible. The window owns
// it (a child of the layout); UI thread only.
#pragma once

#include "core/queue_operations.h"
#include "jukebox/song_search.h"
#include "skin/keyboard_layout.h"
#include "skin/my_skin_panel.h"

#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class TmyKeyboard;
class TmySkinButton;
class TtouchLayout;
class TyorvListBox;
class TframeSearch;

// The results as the queue operations see them: rows, selection and focus of the results list.
class TsearchResultsView : public ItrackListView {
public:
    explicit TsearchResultsView(TframeSearch& frame) : FFrame(frame) {}
    int RowCount() const override;
    bool RowSelected(int row) const override;
    TaudioTagPtr RowTrack(int row) const override;
    void UnselectRow(int row) override;
    int FocusedRow() const override;
    void ClearFocus() override;
    const TaudioTagList* ShownList() const override { return nullptr; }

private:
    TframeSearch& FFrame;
};

// The keyboard of the KeyboardLayout preference: 0 (and anything unknown) mkl5, 1 mkl6, 2 mkl7.
TmyKeyboardLayout SearchKeyboardLayout(int preference) noexcept;

class TframeSearch : public TmySkinPanel {
    Q_OBJECT
public:
    explicit TframeSearch(TtouchLayout& layout);
    ~TframeSearch() override;

    // The library to search (null: none); the window sets it once the jukebox list exists and
    // clears it before the list goes.
    void Attach(TcustomJukeboxList* list);
    // Open shows the frame over the browsing lists with an empty text; Close hides it.
    void Open();
    void Close();
    bool IsOpen() const { return !isHidden(); }
    // The queue operations the taps and "Add All" run (not owned; null: taps do nothing).
    void SetQueue(TqueueOperations* queue) noexcept { FQueue = queue; }
    // The window's "&Add All" action: the frame's button runs it, so its party-play lock holds,
    // and is shown only while the action is available. Null: the button adds by itself.
    void SetAddAllAction(QAction* action);
    // The owner's KeyboardLayout and SearchLineCount (the result rows sharing the list's height,
    // held to 1..kMaxSearchLines).
    void SetPreferences(int keyboardLayout, int lineCount);
    int LineCount() const noexcept { return FLineCount; }
    static constexpr int kMaxSearchLines = 50;

    // What a key of the keyboard types: a character, 8 (Back), 12 (Clear); others are ignored.
    void TypeKey(quint16 code);
    void SetText(const QString& text);
    const QString& Text() const noexcept { return FSearch.Text(); }
    void SetMode(TsongSearchMode mode);
    void SetMediaMode(TsongSearchMediaMode mode);
    TsongSearch& Search() noexcept { return FSearch; }
    TsearchResultsView& ResultsView() noexcept { return FView; }

    TmyKeyboard* Keyboard() const noexcept { return FKeyboard; }
    TyorvListBox* Results() const noexcept { return FResults; }
    TmySkinButton* ModeButton() const noexcept { return FModeButton; }
    TmySkinButton* MediaButton() const noexcept { return FMediaButton; }
    TmySkinButton* AddAllButton() const noexcept { return FAddAll; }
    TmySkinButton* CloseButton() const noexcept { return FClose; }
    // The row's mark-up in the track-list format.
    QString RowMarkup(int row) const;

    // Called after a close, for the window to give the browsing lists their focus back.
    std::function<void()> OnClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Place();
    void PlaceResultRows();
    void ApplyLooks();
    void ShowResults();
    void ShowText();
    void ResultsTapped();
    void AddAll();
    void UpdateAddAllButton();
    void NextMode();
    void NextMediaMode();
    // "Index" is offered only while the library shows track index numbers, "Video" only with
    // video support; read at each open.
    void UpdateOfferedModes();

    TtouchLayout& FLayout;
    TsongSearch FSearch;
    TsearchResultsView FView;
    TqueueOperations* FQueue = nullptr;
    QPointer<QAction> FAddAllAction;
    QLabel* FTextLabel;
    QLabel* FFoundLabel;
    TmySkinButton* FModeButton;
    TmySkinButton* FMediaButton;
    TmySkinButton* FAddAll;
    TmySkinButton* FClose;
    TyorvListBox* FResults;
    TmyKeyboard* FKeyboard;
    QString FTemplate;  // the track-list format, expanded once per open
    int FLineCount = 8;
    bool FIndexOffered = false;
    bool FVideoOffered = false;
    bool FDoubleTap = false;  // the press being released was the second of a double tap
};
