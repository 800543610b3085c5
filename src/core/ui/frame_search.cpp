/*
 * An on-screen song search laid over the touch layout's browse area: a text line with a found
 * count, mode, media, Add All and Close buttons, a multi-select result list and an on-screen
 * keyboard. Keys from the on-screen keyboard or a physical one reach SetText through TypeKey or
 * keyPressEvent; SetText runs the search and refreshes the label and the list. TsearchResultsView
 * exposes the results as rows so the queue can act on taps and on Add All. Open prepares the
 * search, checks which modes the library offers, copies the track list's looks and sizes the
 * frame; Close hides it and clears the results and the search.
 */
#include "core/ui/frame_search.h"

#include "common/error_log.h"
#include "common/global_prefs.h"
#include "core/track_text.h"
#include "core/ui/touch_layout.h"
#include "core/ui/track_fonts.h"
#include "skin/keyboard.h"
#include "skin/keyboard_typing.h"
#include "skin/markup.h"
#include "skin/markup_canvas.h"
#include "skin/my_skin_button.h"
#include "skin/skinned_ok_cancel.h"
#include "skin/touch_list_box.h"
#include "skin/touch_tree_view.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// All four buttons of the top row share this minimum so they stay finger-sized.
TmySkinButton* FrameButton(QWidget* parent, const QString& caption, const char* name) {
    TmySkinButton* button = MakeDialogButton(parent, caption, name);
    button->setMinimumSize(110, 56);
    return button;
}

}  // namespace

// --- the results as rows ---

int TsearchResultsView::RowCount() const {
    // The smaller of the two counts, so a row valid here is valid in both the search and the list
    // even while one lags, e.g. right after SetCount(0) in Attach or Close.
    return std::min(FFrame.Search().Count(), FFrame.Results()->Count());
}

bool TsearchResultsView::RowSelected(int row) const {
    // Rows out of range read as unselected instead of reaching the list.
    return row >= 0 && row < RowCount() && FFrame.Results()->Selected(row);
}

TaudioTagPtr TsearchResultsView::RowTrack(int row) const {
    // Null for any row outside 0..RowCount()-1.
    return row >= 0 && row < RowCount() ? FFrame.Search().Track(row) : nullptr;
}

void TsearchResultsView::UnselectRow(int row) {
    // Checked against the list's own count rather than RowCount.
    if (row >= 0 && row < FFrame.Results()->Count()) FFrame.Results()->SetSelected(row, false);
}

int TsearchResultsView::FocusedRow() const {
    const int row = FFrame.Results()->ItemIndex();
    // A focus at or beyond RowCount is reported as -1, the same as no focus.
    return row < RowCount() ? row : -1;
}

void TsearchResultsView::ClearFocus() { FFrame.Results()->SetItemIndex(-1); }

// --- the frame ---

TframeSearch::TframeSearch(TtouchLayout& layout) : TmySkinPanel(&layout), FLayout(layout), FView(*this) {
    setObjectName(QStringLiteral("SearchFrame"));
    setFocusPolicy(Qt::StrongFocus);

    FTextLabel = new QLabel(this);
    FTextLabel->setObjectName(QStringLiteral("SearchText"));
    FTextLabel->setTextFormat(Qt::PlainText);  // a typed "<" is a character, not mark-up
    FTextLabel->setAutoFillBackground(true);
    FTextLabel->setMargin(6);
    FTextLabel->setFrameShape(QFrame::Box);
    FTextLabel->setLineWidth(2);
    FTextLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FTextLabel->setMinimumWidth(120);
    QFont big = FTextLabel->font();
    big.setPointSize(20);
    big.setBold(true);
    FTextLabel->setFont(big);
    FFoundLabel = new QLabel(this);
    FFoundLabel->setObjectName(QStringLiteral("SearchFound"));
    FFoundLabel->setTextFormat(Qt::PlainText);
    QFont small = FFoundLabel->font();
    small.setPointSize(12);
    FFoundLabel->setFont(small);
    FFoundLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FFoundLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    FModeButton = FrameButton(this, SongSearchModeText(ssmTitle), "SearchMode");
    FMediaButton = FrameButton(this, SongSearchMediaCaption(ssmAnyType), "SearchMediaType");
    FAddAll = FrameButton(this, QStringLiteral("Add All"), "SearchAddAll");
    FClose = FrameButton(this, QStringLiteral("Close"), "SearchClose");

    FResults = new TyorvListBox(this);
    FResults->setObjectName(QStringLiteral("SearchResults"));
    FResults->SetTouchMode(true);
    FResults->SetMultiSelect(true);

    FKeyboard = new TmyKeyboard(this);
    FKeyboard->setObjectName(QStringLiteral("SearchKeyboard"));
    // NoFocus keeps the focus on the frame, so physical keys still reach keyPressEvent after a key
    // on the screen is tapped.
    FKeyboard->setFocusPolicy(Qt::NoFocus);
    // Preference 0 until SetPreferences gives the owner's choice.
    FKeyboard->SetKeyboardLayout(SearchKeyboardLayout(0));

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(FTextLabel, 1);
    top->addWidget(FFoundLabel);
    top->addWidget(FModeButton);
    top->addWidget(FMediaButton);
    top->addWidget(FAddAll);
    top->addWidget(FClose);
    // Text and buttons on top, the list taking all spare height, the keyboard below at the height
    // Place fixes.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(FResults, 1);
    column->addWidget(FKeyboard);

    FKeyboard->OnKeyClick = [this](TObject*, quint16 code) { TypeKey(code); };
    FModeButton->OnClick = [this](TObject*) { NextMode(); };
    FMediaButton->OnClick = [this](TObject*) { NextMediaMode(); };
    FAddAll->OnClick = [this](TObject*) { AddAll(); };
    FClose->OnClick = [this](TObject*) { Close(); };
    FResults->OnPaintItem = [this](TObject*, int index, const QRect& rect, QPainter& p,
                                   TyorvListItemState state) {
        // Rows are painted by hand: the highlight behind selected rows, then RowMarkup in the
        // list's font, in the highlighted-text colour on selected rows.
        const bool selected = state & lisSelected;
        if (selected) p.fillRect(rect, FResults->palette().highlight());
        const QColor ink = FResults->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
        TpainterMarkupCanvas canvas(p);
        canvas.Font = TmarkupFont::FromFont(FResults->font(), ink);
        DrawMarkupLine(RowMarkup(index), rect.adjusted(8, 0, -4, 0), canvas, false,
                       FontMetricsOf(FResults->font(), p.device()), Qt::AlignLeft | Qt::AlignVCenter);
    };
    // The filter sees the list's double clicks and resizes; see eventFilter.
    FResults->installEventFilter(this);
    // A tap is settled at its release; a swipe that scrolled the list never reaches this.
    FResults->OnMouseUp = [this](TObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        // Only left-button releases count as taps.
        if (button == Qt::LeftButton) ResultsTapped();
    };
    // Filtering the layout lets the frame follow the window's resizes while open.
    layout.installEventFilter(this);
    // Starts hidden; Open shows it.
    hide();
}

// Drops the list's release callback, which captures this, as the frame is destroyed.
TframeSearch::~TframeSearch() { FResults->OnMouseUp = nullptr; }

void TframeSearch::Attach(TcustomJukeboxList* list) {
    // The list is emptied before the source changes, so no row is painted from the old results
    // against the new source.
    FResults->SetCount(0);
    FSearch.SetSource(list ? SongSearchSource(*list) : TsongSearchSource{});
    // An open frame prepares the new source at once; a closed one waits for Open, which prepares
    // anyway.
    if (list && IsOpen()) FSearch.Prepare();
}

void TframeSearch::UpdateOfferedModes() {
    const TaudioTagList* library = FSearch.Source().Global;
    // Index mode only when the library shows track indices; video only when bit 2 of its media
    // support level is set.
    FIndexOffered = library && library->ShowTrackIndex();
    FVideoOffered = library && (library->MediaSupportLevel() & 2) != 0;
    // A mode no longer offered falls back to title or any type, and through SetMode the search
    // reruns.
    if (!FIndexOffered && FSearch.Mode == ssmIndex) SetMode(ssmTitle);
    if (!FVideoOffered && FSearch.MediaMode == ssmVideo) SetMediaMode(ssmAnyType);
}

void TframeSearch::Open() {
    // The index is made while the guest reaches for the first key.
    FSearch.Prepare();
    UpdateOfferedModes();
    // Owners with a keyboard of their own may switch the on-screen ones off; typing still works.
    FKeyboard->setVisible(TglobalPrefs::Instance().KeyboardsEnabled());
    ApplyLooks();
    Place();
    // Each open starts with empty text, which shows the prompt and empties the list.
    SetText(QString());
    show();
    // raise puts the frame over the layout's lists; setFocus routes physical keys to
    // keyPressEvent.
    raise();
    setFocus();
}

void TframeSearch::Close() {
    // Closing a hidden frame does nothing, so OnClosed fires once per close.
    if (!IsOpen()) return;
    hide();
    FResults->SetCount(0);
    FSearch.Clear();
    if (OnClosed) OnClosed();
}

// Preferences 1 and 2 pick mkl6 and mkl7; 0 and any other value pick mkl5.
TmyKeyboardLayout SearchKeyboardLayout(int preference) noexcept {
    switch (preference) {
        case 1:
            return mkl6;
        case 2:
            return mkl7;
        default:
            return mkl5;
    }
}

void TframeSearch::SetPreferences(int keyboardLayout, int lineCount) {
    const TmyKeyboardLayout layout = SearchKeyboardLayout(keyboardLayout);
    // Sets the layout only when it actually changes.
    if (FKeyboard->KeyboardLayout() != layout) FKeyboard->SetKeyboardLayout(layout);
    // E.g. 0 becomes 1 and anything above kMaxSearchLines becomes kMaxSearchLines; this also keeps
    // PlaceResultRows from dividing by zero.
    FLineCount = std::clamp(lineCount, 1, kMaxSearchLines);
    if (IsOpen()) Place();
}

void TframeSearch::Place() {
    const QRect area = FLayout.BrowseArea();
    // An invalid browse area leaves the frame where it was.
    if (area.isValid()) setGeometry(area);
    // Keys as wide as the frame allows, square up to a comfortable finger size.
    const int widthCount = std::max(1, FKeyboard->WidthCount());
    // E.g. a 1012-pixel frame with 10 keys across gives (1012 - 12) / 10 = 100 wide, clamped to 96
    // high; 12 is the two 6-pixel margins.
    const int keyWidth = std::max(1, (width() - 12) / widthCount);
    const int keyHeight = std::clamp(keyWidth, 40, 96);
    // One key height for each row the keyboard effectively has.
    FKeyboard->setFixedHeight(keyHeight * FKeyboard->EffectiveRows());
    QFont captions = FKeyboard->font();
    // Small enough for "Clear" and the two toggle keys on one line of a narrow key.
    captions.setPixelSize(std::clamp(keyWidth / 4, 12, 26));
    captions.setBold(true);
    FKeyboard->setFont(captions);
    // Row heights also follow later through the list's resize events, once its new height is
    // known.
    PlaceResultRows();
}

void TframeSearch::PlaceResultRows() {
    // The owner's line count shares the list's height; rows never get lower than one line of the
    // list's font, so a count too big for the room shows fewer, readable rows.
    const int room = FResults->height();
    const int readable = QFontMetrics(FResults->font()).height() + 8;
    // E.g. a 600-pixel list and 8 lines give 75-pixel rows; with a 20-pixel font line (28
    // readable) and 30 lines, 600 / 30 = 20 is raised to 28.
    FResults->SetItemHeight(std::max(readable, room / FLineCount));
}

void TframeSearch::ApplyLooks() {
    // The results look like the track list: its font, colours and row height.
    const TyorvTreeView* tracks = FLayout.TrackList();
    FResults->setFont(tracks->font());
    FResults->setPalette(tracks->palette());
    FResults->SetColor(tracks->Color());
    FResults->SetFocusColor(tracks->FocusColor());
    QPalette pal = FTextLabel->palette();
    pal.setColor(QPalette::Window, tracks->Color());
    pal.setColor(QPalette::WindowText, tracks->palette().color(QPalette::Text));
    FTextLabel->setPalette(pal);
    MatchTextToPanel(this, {FFoundLabel});
    // Buttons and keys read like the control strip's buttons on every skin.
    if (const auto* play = FLayout.findChild<TmySkinButton*>(QStringLiteral("PlayPause"))) {
        for (TmySkinButton* b : {FModeButton, FMediaButton, FAddAll, FClose}) {
            b->setFont(play->font());
            b->SetFontColor(play->FontColor());
        }
        QPalette keys = FKeyboard->palette();
        keys.setColor(QPalette::ButtonText, play->FontColor());
        FKeyboard->setPalette(keys);
    }
    // The template is expanded each time the looks are applied and reused by every RowMarkup call.
    FTemplate = ExpandFormat(FLayout.Formats().Format(fsAlphabeticalTrackList), false);
}

QString TframeSearch::RowMarkup(int row) const {
    const TaudioTagPtr tag = FSearch.Track(row);
    // A row with no track paints as empty.
    if (!tag) return QString();
    return RenderTrackText(tag.get(), FTemplate, FontTagLookup(FLayout.ListFonts()), false, 2,
                           FLayout.DisplaySettings().UnknownArtistString());
}

void TframeSearch::TypeKey(quint16 code) {
    QString text = FSearch.Text();
    // Keys that TypeKeyIntoText does not apply leave the search and the list as they are.
    if (!TypeKeyIntoText(text, code)) return;
    SetText(text);
}

void TframeSearch::SetText(const QString& text) {
    try {
        // A failing search is logged and cleared; the label and the list are refreshed either way.
        FSearch.Search(text);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Searching for songs"));
        FSearch.Clear();
    }
    ShowText();
    ShowResults();
}

void TframeSearch::ShowText() {
    const QString& text = FSearch.Text();
    if (text.isEmpty()) {
        // Empty text shows the current mode's prompt and no found count.
        FTextLabel->setText(QStringLiteral("Type to search by ") +
                            SongSearchModeText(FSearch.Mode).toLower());
        FFoundLabel->clear();
        return;
    }
    // A long text shows its end, where the guest is typing.
    const int room = std::max(40, FTextLabel->width() - 2 * FTextLabel->margin());
    FTextLabel->setText(QFontMetrics(FTextLabel->font()).elidedText(text, Qt::ElideLeft, room));
    const int n = FSearch.Count();
    FFoundLabel->setText(QStringLiteral("%1 found").arg(n));
}

void TframeSearch::ShowResults() {
    // One repaint for the whole change: selection and focus are dropped because the rows now
    // belong to the new results, and the list scrolls to the top.
    FResults->BeginPaintHold();
    FResults->ClearSelection();
    FResults->SetItemIndex(-1);
    FResults->SetCount(FSearch.Count());
    FResults->SetTopIndex(0);
    FResults->EndPaintHold();
}

void TframeSearch::SetMode(TsongSearchMode mode) {
    FSearch.Mode = mode;
    FModeButton->SetCaption(SongSearchModeText(mode));
    // Reruns the current text under the new mode.
    SetText(FSearch.Text());
}

void TframeSearch::SetMediaMode(TsongSearchMediaMode mode) {
    FSearch.MediaMode = mode;
    FMediaButton->SetCaption(SongSearchMediaCaption(mode));
    SetText(FSearch.Text());
}

void TframeSearch::NextMode() {
    const int count = FIndexOffered ? 4 : 3;
    // Cycles through three modes, or four when the index is offered, wrapping back to 0.
    SetMode(TsongSearchMode((FSearch.Mode + 1) % count));
}

void TframeSearch::NextMediaMode() {
    const int count = FVideoOffered ? 4 : 3;
    SetMediaMode(TsongSearchMediaMode((FSearch.MediaMode + 1) % count));
}

void TframeSearch::ResultsTapped() {
    // Reads and resets the flag in one step, so a double tap counts for this release only, even
    // when there is no queue.
    const bool doubleTap = std::exchange(FDoubleTap, false);
    if (!FQueue) return;
    try {
        // The queue acts on the rows of FView; a throw is logged instead of leaving the mouse
        // handler.
        FQueue->TrackListClicked(FView, doubleTap);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("A tap on the search results"));
    }
    // Repaints so selection changes made by the queue show.
    FResults->update();
}

void TframeSearch::SetAddAllAction(QAction* action) {
    // Only the current action drives the button; the earlier one is disconnected.
    if (FAddAllAction) disconnect(FAddAllAction, nullptr, this, nullptr);
    FAddAllAction = action;
    if (action) connect(action, &QAction::changed, this, &TframeSearch::UpdateAddAllButton);
    UpdateAddAllButton();
}

void TframeSearch::UpdateAddAllButton() {
    // Without an action the button is always visible; with one it follows the action's visible and
    // enabled state.
    FAddAll->setVisible(!FAddAllAction || (FAddAllAction->isVisible() && FAddAllAction->isEnabled()));
}

void TframeSearch::AddAll() {
    // A given action takes precedence over the queue's AddAll.
    if (FAddAllAction) {
        FAddAllAction->trigger();
        return;
    }
    if (!FQueue) return;
    try {
        FQueue->AddAll(FView);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Adding all search results"));
    }
}

bool TframeSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FResults && event->type() == QEvent::MouseButtonDblClick) {
        // The list takes the second press as a press; its release runs the double tap.
        FDoubleTap = true;
    } else if (watched == FResults && event->type() == QEvent::Resize) {
        // Row heights follow the list's new height.
        PlaceResultRows();
    } else if (watched == &FLayout && event->type() == QEvent::Resize && IsOpen()) {
        // The layout's lists take their places after this event; the frame follows them.
        QTimer::singleShot(0, this, [this] {
            // The zero-delay timer runs after the pending layout; the check covers a close in
            // between.
            if (IsOpen()) Place();
        });
    }
    // Nothing is consumed here; every event goes on to the base class.
    return TmySkinPanel::eventFilter(watched, event);
}

void TframeSearch::keyPressEvent(QKeyEvent* event) {
    // A keyboard plugged in for the owner types as the keys on the screen do.
    switch (event->key()) {
        case Qt::Key_Escape:
            Close();
            return;
        case Qt::Key_Backspace:
            // Backspace goes through TypeKey as code 8, the same as the on-screen Back key.
            TypeKey(8);
            return;
        default:
            break;
    }
    const QString typed = event->text();
    // Printable text is appended as typed without going through TypeKeyIntoText; other keys go to
    // the base panel.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        SetText(FSearch.Text() + typed);
        return;
    }
    TmySkinPanel::keyPressEvent(event);
}
