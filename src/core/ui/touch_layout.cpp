/*
 * Lays out a touch-screen main window. It has a title banner row; a row holding the library tree
 * or a cover grid, the track list (with an artist-cover grid above it) and a queue panel with the
 * playing cover; and a control strip with play, next, view style, timer and volume. Attach only
 * stores the core. RebuildTree or SetTreeNodes builds the tree through a viewer writing into a
 * sink. Selecting a node or tapping a tile fills FShown, whose rows get their mark-up lazily.
 * Queue changes are coalesced into one queued refresh that is flushed early when the queue list is
 * painted or touched. Two font containers hold the look: ApplyFonts pushes them to every widget
 * and remakes captions, and ApplySkin sets the row height and the format lines before applying
 * them.
 */
#include "core/ui/touch_layout.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "common/markup_escape.h"
#include "common/startup_clock.h"
#include "core/jukebox_core.h"
#include "core/track_text.h"
#include "core/ui/cover_grid_panel.h"
#include "core/ui/credit_displays.h"
#include "core/ui/track_fonts.h"
#include "jukebox/jukebox_list_viewer.h"
#include "jukebox/ui/tree_sinks.h"
#include "platform/dialog_service.h"
#include "players/custom_media_player.h"
#include "skin/default_skin.h"
#include "skin/markup.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/scroll_banner.h"
#include "skin/skin_file.h"
#include "skin/touch_tree_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace {

// Mid-grey panels take dark text, dark panels light text.
QColor InkOn(const QColor& background) {
    // The threshold is 128, so a panel of QColor(128, 128, 128) takes black text and one of (127,
    // 127, 127) takes white.
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// A touch list with room for a finger.
TyorvTreeView* MakeList(QWidget* parent, const char* name) {
    // The 44 px row height is only a start: ApplyFonts replaces it with FItemHeight.
    auto* view = new TyorvTreeView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetTouchMode(true);
    view->SetItemHeight(44);
    return view;
}

TmySkinButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new TmySkinButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetPanelButtonSkin(true);
    button->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    button->SetCaption(caption);
    button->setMinimumSize(120, 60);
    return button;
}

// Every default font is Arial; only size, bold and italic vary.
QFont DesignedFont(int points, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The list font container's items by name; the fonts the captions and formats draw in.
enum { lfHeading, lfSubHeading, lfArtist, lfAlbum, lfTitle, lfDetails };
// These indexes must follow the order in which ResetFonts adds entries: colours Background,
// Selected, Selected Text; screen fonts Song Title, Timer, Buttons, Queue Title; screen colour
// Banner, each from 0. Reordering the AddFont or AddColor calls would shift what every index
// reads.
enum { lcBackground, lcSelected, lcSelectedText };
enum { sfSongTitle, sfTimer, sfButtons, sfQueueTitle };
enum { scBanner };

}  // namespace

TtouchLayout::TtouchLayout(QWidget* parent)
    : QWidget(parent),
      FListFonts(QStringLiteral("ListFonts"), QStringLiteral("Lists"), QStringLiteral("Main Window")),
      FScreenFonts(QStringLiteral("TouchScreenFonts"), QStringLiteral("Touch Screen"),
                   QStringLiteral("Main Window")) {
    setObjectName(QStringLiteral("TouchLayout"));
    // ResetFonts runs before any widget exists, which is why it checks FCreditDisplays for null.
    // ApplyFonts waits until the end, when every widget it touches has been made.
    ResetFonts();
    FTree = MakeList(this, "JukeboxList");
    FTracks = MakeList(this, "TrackList");
    // The track list is flat: row i is the i-th shown track.
    FTracks->OnMakeCaption = [this](TmyNode* row, int i) {
        // A row is captioned only if its data is still the same track FShown holds at that
        // position, so a row left over from an earlier fill gets an empty caption instead of
        // another track's text.
        const bool shown =
            i >= 0 && i < FShown.Count() && row->Data() == FShown.Tracks[static_cast<size_t>(i)].get();
        row->SetCaption(shown ? FShown.RowMarkup(i, FontLookup()) : QString());
    };
    FBanner = new TScrollBanner3(this);
    FBanner->setObjectName(QStringLiteral("SongTitle"));
    FBanner->setMinimumHeight(56);
    FBanner->SetSpaces(8);
    FBanner->SetScrollInc(2);
    FBanner->SetScrollDelay(30);

    FQueuePanel = new TmySkinPanel(this);
    FQueuePanel->setObjectName(QStringLiteral("QueuePanel"));
    FCover = new QLabel(FQueuePanel);
    FCover->setObjectName(QStringLiteral("CoverArt"));
    FCover->setAlignment(Qt::AlignCenter);
    FCover->setFixedSize(240, 240);
    FQueueTitle = new QLabel(QStringLiteral("Queue"), FQueuePanel);
    FQueueTitle->setObjectName(QStringLiteral("QueueTitle"));
    FQueue = MakeList(FQueuePanel, "QueueList");
    // The queue list is watched so that a pending queue refresh is flushed on its first paint or
    // touch; see eventFilter.
    FQueue->installEventFilter(this);
    auto* right = new QVBoxLayout(FQueuePanel);
    right->setContentsMargins(8, 8, 8, 8);
    right->addWidget(FCover, 0, Qt::AlignHCenter);
    right->addWidget(FQueueTitle);
    right->addWidget(FQueue, 1);

    FControlPanel = new TmySkinPanel(this);
    FControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    FPlay = MakeButton(FControlPanel, "PlayPause", QStringLiteral("Play"));
    FNext = MakeButton(FControlPanel, "NextTrack", QStringLiteral("Next"));
    // The guest's way between the tree and the covers: each tap shows the next style.
    FViewStyleButton = MakeButton(FControlPanel, "ViewStyleButton", QString());
    FViewStyleButton->setMinimumSize(100, 60);
    FTime = new QLabel(QStringLiteral("0:00"), FControlPanel);
    FTime->setObjectName(QStringLiteral("Timer"));
    FTime->setMinimumWidth(90);
    FTime->setAlignment(Qt::AlignCenter);
    FVolume = new TmySkinScrollBar(FControlPanel);
    FVolume->setObjectName(QStringLiteral("VolumeBar"));
    FVolume->SetKind(msbHorizontal);
    FVolume->SetMin(0);
    FVolume->SetMax(255);
    FVolume->SetSmallStep(8);
    FVolume->SetLargeStep(32);
    FVolume->setMinimumSize(160, 40);
    auto* controls = new QHBoxLayout(FControlPanel);
    controls->setContentsMargins(8, 6, 8, 6);
    controls->addWidget(FPlay);
    controls->addWidget(FNext);
    controls->addWidget(FViewStyleButton);
    controls->addWidget(FTime);
    controls->addStretch(1);
    controls->addWidget(FVolume, 0, Qt::AlignVCenter);

    FCreditDisplays = std::make_unique<TcreditDisplays>(this, FControlPanel, FQueuePanel);
    // The credit widgets slot into existing layouts: the queue one goes between the cover and the
    // queue title, and the timer one goes right after the time label.
    right->insertWidget(1, FCreditDisplays->Queue());
    controls->insertWidget(controls->indexOf(FTime) + 1, FCreditDisplays->Timer());

    FGrid = new TcoverGridPanel(QStringLiteral("CoverGrid"), vsCoverArt, this);
    FGrid->hide();
    FArtistCovers = new TcoverGridPanel(QStringLiteral("ArtistCovers"), vsArtistsAndCoverArt, this);
    FArtistCovers->hide();
    FArtistCovers->setMinimumHeight(200);
    // Both grids share the cover look-up, the cover-art caption format and the same tap handlers,
    // so a tile in either fills the track list the same way.
    for (TcoverGridPanel* grid : {FGrid, FArtistCovers}) {
        grid->CoverFile = [this](const TcoverTile& tile) {
            return tile.List ? FCoverLookup.AlbumCoverFile(*tile.List) : QString();
        };
        grid->CaptionFormat = [this] { return FFormats.Format(fsCoverArt); };
        grid->OnTileTapped = [this](const TcoverTile& tile) { ShowTracksOfTile(tile); };
        grid->OnTileDoubleTapped = [this](const TcoverTile& tile) { TileDoubleTapped(tile); };
    }
    auto* trackColumn = new QVBoxLayout;
    trackColumn->setSpacing(0);
    trackColumn->addWidget(FArtistCovers, 2);
    trackColumn->addWidget(FTracks, 3);
    // Tree, grid, track column and queue share the width 2:0:3:2; SetViewStyle moves the tree's
    // share to the grid when covers are shown.
    FLists = new QHBoxLayout;
    auto* lists = FLists;
    lists->addWidget(FTree, 2);
    lists->addWidget(FGrid, 0);
    lists->addLayout(trackColumn, 3);
    lists->addWidget(FQueuePanel, 2);
    // The search keyboard needs the width: the track list steps aside while it is open (a tapped
    // album is there when the search closes).
    FGrid->OnSearchOpenChanged = [this, trackColumn](bool open) {
        FTracks->setVisible(!open);
        FLists->setStretchFactor(trackColumn, open ? 0 : 3);
    };
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    FTitleRow = new QHBoxLayout;
    FTitleRow->setSpacing(0);
    FTitleRow->addWidget(FBanner, 1);
    FTitleRow->addWidget(FCreditDisplays->Title());
    main->addLayout(FTitleRow);
    main->addLayout(lists, 1);
    main->addWidget(FControlPanel);

    // The viewer writes into the sink and the sink into FTree, so the sink must exist before the
    // viewer that holds it.
    FSink = std::make_unique<TyorvTreeSink>(*FTree);
    FViewer = std::make_unique<TcustomJukeboxListViewer2>(*FSink);
    // Genre and year groups are grouped inside when a guest opens one, not for the first frame.
    FViewer->DeferCategoryChildren = true;
    FTree->Items().OnFillChildren = [this](TmyNode* node) {
        FViewer->FillDeferred(TyorvTreeSink::HandleOf(node));
    };
    // Each selection change in the tree refills the track list (TreeSelectionChanged), unless a
    // display-mode change is restoring the selection.
    FTree->OnItemIndexChange = [this](TObject*) { TreeSelectionChanged(); };
    FTree->installEventFilter(this);
    FGrid->installEventFilter(this);
    FListFonts.OnChange.Add(this, [this](TObject*) { ApplyFonts(); });
    FScreenFonts.OnChange.Add(this, [this](TObject*) { ApplyFonts(); });
    FFormats.OnChange.Add(this, [this](TObject*) { RedrawTrackRows(); });
    // RequirePlayer can throw when there is no player; the error is logged and the tap does
    // nothing else.
    FPlay->OnClick = [this](TObject*) {
        if (!FCore) return;
        try {
            TcustomMediaPlayer& player = FCore->RequirePlayer();
            if (player.GetState() == psPlaying)
                FCore->Sequencer().PauseAction(false);
            else
                FCore->Sequencer().Play();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("The play button"));
        }
    };
    FNext->OnClick = [this](TObject*) {
        if (FCore && FCore->HasSequencer()) FCore->Sequencer().NextAction(false);
    };
    FViewStyleButton->SetCaption(QStringLiteral("View Style"));
    FViewStyleButton->OnClick = [this](TObject*) { ChooseViewStyle(); };
    SetViewStyle(vsJukeboxList);
    // The bar runs 0 to 255. A moved bar changes the volume only when both a sequencer and a
    // player exist; RefreshState moves it silently in the other direction.
    FVolume->PositionChanged = [this](TObject*) {
        if (FCore && FCore->HasSequencer() && FCore->Player())
            FCore->Sequencer().ChangeVolume(FVolume->Position(), false);
    };
    ApplyFonts();
}

// The callbacks that capture this are cut and the change subscriptions removed before Detach
// clears the lists, so no item or font event can call back into a layout being destroyed.
TtouchLayout::~TtouchLayout() {
    FTree->Items().OnFillChildren = nullptr;
    FTracks->OnMakeCaption = nullptr;
    FListFonts.OnChange.RemoveObject(this);
    FScreenFonts.OnChange.RemoveObject(this);
    FFormats.OnChange.RemoveObject(this);
    Detach();
}

// Puts back the built-in defaults: both containers are emptied and refilled in the order the index
// enums expect, and the credit displays reset their own fonts.
void TtouchLayout::ResetFonts() {
    if (FCreditDisplays) FCreditDisplays->ResetFonts();
    FListFonts.Items.clear();
    FListFonts.Colors.clear();
    FListFonts.AddFont(QStringLiteral("Heading"), DesignedFont(14, true), QColor(0, 0, 128));
    FListFonts.AddFont(QStringLiteral("Sub Heading"), DesignedFont(13, true), QColor(0, 0, 128));
    FListFonts.AddFont(QStringLiteral("Artist"), DesignedFont(13, true), Qt::black);
    FListFonts.AddFont(QStringLiteral("Album"), DesignedFont(13, false, true), Qt::black);
    FListFonts.AddFont(QStringLiteral("Title"), DesignedFont(13), Qt::black);
    FListFonts.AddFont(QStringLiteral("Duration/Details"), DesignedFont(10), QColor(96, 96, 96));
    FListFonts.AddFont(QStringLiteral("Track Index"), DesignedFont(10), QColor(96, 96, 96));
    FListFonts.AddFont(QStringLiteral("Genre"), DesignedFont(13), Qt::black);
    FListFonts.AddFont(QStringLiteral("Comment"), DesignedFont(10, false, true), QColor(96, 96, 96));
    FListFonts.AddFont(QStringLiteral("Characters"), DesignedFont(13), Qt::black);
    FListFonts.AddFont(QStringLiteral("Extra Fields"), DesignedFont(10), QColor(96, 96, 96));
    FListFonts.AddColor(QStringLiteral("Background"), Qt::white);
    FListFonts.AddColor(QStringLiteral("Selected"), QColor(0, 96, 192));
    FListFonts.AddColor(QStringLiteral("Selected Text"), Qt::white);
    FScreenFonts.Items.clear();
    FScreenFonts.Colors.clear();
    FScreenFonts.AddFont(QStringLiteral("Song Title"), DesignedFont(20, true), Qt::white);
    FScreenFonts.AddFont(QStringLiteral("Timer"), DesignedFont(18, true), Qt::black);
    FScreenFonts.AddFont(QStringLiteral("Buttons"), DesignedFont(14, true), Qt::black);
    FScreenFonts.AddFont(QStringLiteral("Queue Title"), DesignedFont(14, true), Qt::black);
    FScreenFonts.AddColor(QStringLiteral("Banner"), Qt::black);
    // Only the field tags are wanted here; the call also resets the formats it is given.
    TformatStringContainer scratch;
    UpdateFontMasks(scratch, {&FListFonts});
}

void TtouchLayout::ApplyFonts() {
    // The indexes below reach up to lfDetails and sfQueueTitle; with fewer entries, as in empty
    // containers, nothing is applied.
    if (FListFonts.Items.size() <= lfDetails || FScreenFonts.Items.size() <= sfQueueTitle) return;
    const QColor background = FListFonts.Colors[lcBackground].color;
    for (TyorvTreeView* list : {FTree, FTracks, FQueue}) {
        list->setFont(FListFonts.Items[lfTitle].font);
        list->SetColor(background);
        list->SetFocusColor(background);
        QPalette pal = list->palette();
        pal.setColor(QPalette::Text, FListFonts.Items[lfTitle].FontColor);
        pal.setColor(QPalette::Highlight, FListFonts.Colors[lcSelected].color);
        pal.setColor(QPalette::HighlightedText, FListFonts.Colors[lcSelectedText].color);
        list->setPalette(pal);
        list->SetItemHeight(FItemHeight);
        // The tree indent is one "W" of the heading font plus 4 px, so it follows the font size.
        list->SetIndent(QFontMetrics(FListFonts.Items[lfHeading].font).horizontalAdvance(QLatin1Char('W')) +
                        4);
    }
    // The banner's font, colours, height and indent are changed between BeginLoading and
    // EndLoading as one batch.
    FBanner->BeginLoading();
    FBanner->SetBannerFont(FScreenFonts.Items[sfSongTitle].font);
    FBanner->SetFontColor(FScreenFonts.Items[sfSongTitle].FontColor);
    FBanner->SetColor(FScreenFonts.Colors[scBanner].color);
    // The banner stays 16 px taller than a line of the song-title font.
    FBanner->setMinimumHeight(QFontMetrics(FScreenFonts.Items[sfSongTitle].font).height() + 16);
    // A standing title keeps off the window's edge by half a line.
    FBanner->SetIndent(QFontMetrics(FScreenFonts.Items[sfSongTitle].font).height() / 2);
    FBanner->EndLoading();
    const auto label = [](QLabel* l, const TfontItem& item) {
        l->setFont(item.font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, item.FontColor);
        l->setPalette(pal);
    };
    label(FTime, FScreenFonts.Items[sfTimer]);
    label(FQueueTitle, FScreenFonts.Items[sfQueueTitle]);
    // The cover label takes the queue title's font for its "No Cover" text.
    label(FCover, FScreenFonts.Items[sfQueueTitle]);
    for (TmySkinButton* b : Buttons()) {
        b->setFont(FScreenFonts.Items[sfButtons].font);
        b->SetFontColor(FScreenFonts.Items[sfButtons].FontColor);
    }
    for (TcoverGridPanel* grid : {FGrid, FArtistCovers})
        grid->SetLook(FListFonts.Items[lfTitle].font, FListFonts.Items[lfTitle].FontColor, background,
                      FListFonts.Items[lfDetails].FontColor);
    // Node captions and rows carry the fonts' mark-up: they are made again.
    FCaptioned.clear();
    if (FCore && FCore->HasJukeboxList() && FTree->Items().Count() > 0) {
        // Only the top level and the selected node's children are captioned again at once; other
        // branches get captions when they are next opened and selected, since FCaptioned was
        // emptied.
        CaptionChildren(nullptr);
        if (const TmyNode* selected = FTree->SelectedNode()) CaptionChildren(selected);
    }
    // Track rows are only marked pending here, while queue captions are rendered in full.
    RedrawTrackRows();
    RefreshQueue();
}

// The settings' formats are kept apart in FSettingsFormats, so ApplySkin can rebuild FFormats from
// them with the skin's lines on top.
void TtouchLayout::ReadSettings(const TiniFile& ini) {
    FSettingsFormats.LoadFromIni(ini);
    FDisplay.LoadFromIni(ini, TtagListDisplaySettings::TrackListSection());
    FFormats.LoadFromIni(ini);
}

// Only the settings' own formats are written, so a skin's format lines never end up in the
// settings.
void TtouchLayout::WriteSettings(TiniFile& ini) const { FSettingsFormats.SaveToIni(ini); }

void TtouchLayout::ApplySkin(const TskinFile& skin) {
    // Without a title font yet, the widget's own font sets the height.
    const QFont& rowFont = FListFonts.Items.size() > lfTitle ? FListFonts.Items[lfTitle].font : font();
    const int fromFont = QFontMetrics(rowFont).height() * 2;
    // A row is twice the title font's line height, or the skin's custom height, held within 16 to
    // 400 px: a 21 px line gives 42, and a custom height of 8 becomes 16.
    FItemHeight = std::clamp(skin.UseFontHeightForItemHeight ? fromFont : skin.CustomItemHeight, 16, 400);
    // The settings' formats, then the skin's lines over them.
    TiniFile settingsLines;
    FSettingsFormats.SaveToIni(settingsLines);
    TiniFile skinLines;
    // The skin's lines are given the [FormatStrings] section header so they read as the same
    // section the settings write.
    skinLines.LoadFromText(QStringLiteral("[FormatStrings]\n") + skin.FormatStrings.join(QLatin1Char('\n')));
    FFormats.LoadFromIni(settingsLines);
    FFormats.LoadFromIni(skinLines);
    // ApplyFonts comes after FItemHeight is set, so the lists take the new row height.
    ApplyFonts();
    // A skin that does not colour the panels' text still gets text that reads on its panels.
    if (!TiniFile(skin.SkinFile()).SectionExists(FScreenFonts.Name)) {
        const QColor ink = InkOn(skin.PanelColor);
        for (QLabel* l : {FTime, FQueueTitle, FCover}) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, ink);
            l->setPalette(pal);
        }
        for (TmySkinButton* b : Buttons()) b->SetFontColor(InkOn(skin.ButtonColor));
    }
    FCreditDisplays->ApplySkin(skin);
}

// The area left of the queue panel between the banner and the control strip. A hidden banner lets
// it start at 0, a hidden strip lets it reach the full height, and negative sizes are held at 0.
QRect TtouchLayout::BrowseArea() const {
    const int top = FBanner->isHidden() ? 0 : FBanner->geometry().bottom() + 1;
    const int bottom = FControlPanel->isHidden() ? height() : FControlPanel->geometry().top();
    return QRect(0, top, std::max(0, FQueuePanel->geometry().left()), std::max(0, bottom - top));
}

QWidget* TtouchLayout::CoverPanel() const { return FCover; }

QWidget* TtouchLayout::ControlPanel() const { return FControlPanel; }

void TtouchLayout::AddControl(QWidget* control) {
    // The control is added only when the strip's layout is a QHBoxLayout.
    if (auto* strip = qobject_cast<QHBoxLayout*>(FControlPanel->layout())) strip->addWidget(control);
    // Buttons the window adds take the strip's font like its own.
    if (auto* button = dynamic_cast<TmySkinButton*>(control)) {
        // Remembered so Buttons and every later ApplyFonts include it; ApplyFonts runs once now so
        // it matches at once.
        FExtraButtons.push_back(button);
        ApplyFonts();
    }
}

void TtouchLayout::AddTitleControl(QWidget* control, bool atStart) {
    // At the start the control goes before the banner, otherwise after everything already in the
    // row.
    FTitleRow->insertWidget(atStart ? 0 : FTitleRow->count(), control);
}

// Only stores the core; nothing is built until RebuildTree or SetTreeNodes is called.
void TtouchLayout::Attach(TjukeboxCore* core) { FCore = core; }

// Every reference into the jukebox list is dropped: shown tracks, node pointers, the viewer's
// list, grid tiles and search source, and every row of the three lists. A queued queue refresh is
// cancelled too.
void TtouchLayout::Detach() {
    FCore = nullptr;
    FShown = TnodeTrackList();
    FShownNode = nullptr;
    FCaptioned.clear();
    if (FViewer) FViewer->SetJukeboxList(nullptr);
    // The tiles and rows point at records of the list that goes away.
    for (TcoverGridPanel* grid : {FGrid, FArtistCovers}) {
        grid->View().SetSearchSource(nullptr);
        grid->View().Clear();
        grid->ItemsChanged();
    }
    FTree->Items().Clear();
    FTracks->Items().Clear();
    FQueueRefreshPending = false;
    FQueue->Items().Clear();
}

// The layout's three buttons, then each grid's buttons, then the added ones, skipping any that
// test null.
std::vector<TmySkinButton*> TtouchLayout::Buttons() const {
    std::vector<TmySkinButton*> all{FPlay, FNext, FViewStyleButton};
    for (TcoverGridPanel* grid : {FGrid, FArtistCovers})
        for (TmySkinButton* b : grid->Buttons()) all.push_back(b);
    for (const auto& b : FExtraButtons)
        if (b) all.push_back(b);
    return all;
}

TfontTagLookup TtouchLayout::FontLookup() const { return FontTagLookup(FListFonts); }

TnodeCaptionFonts TtouchLayout::CaptionFonts() const {
    TnodeCaptionFonts fonts;
    // Fewer fonts than lfDetails gives empty tags, so captions carry no font mark-up.
    if (FListFonts.Items.size() <= lfDetails) return fonts;
    fonts.Heading = FListFonts.HTMLTag(lfHeading);
    fonts.SubHeading = FListFonts.HTMLTag(lfSubHeading);
    fonts.Artist = FListFonts.HTMLTag(lfArtist);
    fonts.Album = FListFonts.HTMLTag(lfAlbum);
    fonts.Details = FListFonts.HTMLTag(lfDetails);
    return fonts;
}

void TtouchLayout::CaptionChildren(const TmyNode* parent) {
    // FCaptioned holds each parent already done, with nullptr for the top level, so a second call
    // is free. A parent is recorded even when it has no children.
    if (!FCaptioned.insert(parent).second) return;
    const TmyNodeList* children = parent ? parent->ChildList() : &FTree->Items();
    if (!children || children->Count() == 0) return;
    const TnodeCaptionFonts fonts = CaptionFonts();
    for (int i = 0; i < children->Count(); ++i) {
        TmyNode* node = children->Items(i);
        node->SetCaption(JukeboxNodeCaption(*FViewer, TyorvTreeSink::HandleOf(node), fonts,
                                            FDisplay.UnknownArtistString()));
    }
    FTree->update();
}

// Shown tracks, rows and the captioned set are cleared before the build so nothing keeps pointers
// to the old nodes. The tree is then built and captioned, the search and covers follow, and the
// track list starts filled. StartupMark times each stage.
void TtouchLayout::RebuildTree(quint32 nodeBits) {
    if (!FCore || !FCore->HasJukeboxList()) return;
    FShown = TnodeTrackList();
    FShownNode = nullptr;
    FTracks->Items().Clear();
    FCaptioned.clear();
    FViewer->SetJukeboxList(&FCore->JukeboxList());
    FViewer->DisplayMode = TtreeViewDisplayMode(nodeBits);
    FViewer->Build();
    CaptionChildren(nullptr);
    StartupMark("tree built");
    FGrid->View().SetSearchSource(&FCore->JukeboxList());
    RebuildCovers();
    ShowFirstTracks();
    StartupMark("track list filled");
}

void TtouchLayout::ShowFirstTracks() {
    // The track list shows something from the start: the first top-level node with tracks.
    const TmyNodeList& top = FTree->Items();
    for (int i = 0; i < top.Count(); ++i) {
        // Only top-level nodes whose data is a track list with at least one track qualify; if none
        // does, the track list is emptied.
        auto* list = dynamic_cast<const TaudioTagList*>(top.Items(i)->Data());
        if (list && list->Count() > 0) {
            ShowTracksOf(top.Items(i));
            return;
        }
    }
    ShowTracksOf(nullptr);
}

void TtouchLayout::SetTreeNodes(quint32 nodeBits) {
    const TtreeViewDisplayMode mode(nodeBits);
    // The tree is changed in place only when the viewer already works on the core's current list
    // and the new mode allows it; otherwise it is rebuilt from scratch, losing selection and
    // scroll.
    if (!FCore || !FCore->HasJukeboxList() || FViewer->JukeboxList() != &FCore->JukeboxList() ||
        !FViewer->CanChangeInPlace(mode)) {
        RebuildTree(nodeBits);
        return;
    }
    // Selection, first visible row and the node whose tracks are shown are remembered so they can
    // be put back after the change.
    const TmyNode* selected = FTree->SelectedNode();
    const TmyNode* top = FTree->NodeAt(FTree->TopIndex());
    const int topIndex = FTree->TopIndex();
    const TmyNode* shown = FShownNode;
    bool shownDropped = false;
    std::unordered_set<const TmyNode*> kept;
    // Top-level rows before the change already have captions; any row not in this set afterwards
    // is new and gets one below.
    for (int i = 0; i < FTree->Items().Count(); ++i) kept.insert(FTree->Items().Items(i));
    // Called for each node the change removes: any remembered pointer to it or below it is
    // cleared, so nothing is restored onto a freed node, and captioned entries beneath it are
    // forgotten.
    auto dropping = [&](TtreeSinkNode* handle) {
        const TmyNode* gone = TyorvTreeSink::NodeOf(handle);
        auto below = [gone](const TmyNode* n) {
            for (; n; n = n->Parent())
                if (n == gone) return true;
            return false;
        };
        kept.erase(gone);
        if (below(selected)) selected = nullptr;
        if (below(top)) top = nullptr;
        if (below(shown)) {
            shown = nullptr;
            shownDropped = true;
        }
        std::erase_if(FCaptioned, [&](const TmyNode* n) { return n && below(n); });
    };
    // The rows are flattened again once, which clears the selection: it is put back quietly.
    const bool wasKeeping = std::exchange(FKeepingPlace, true);
    // Painting, selection signals and scrolling are held together and released in reverse order
    // once the rows are restored.
    FTree->BeginPaintHold();
    FTree->BeginItemIndexHold();
    FTree->BeginScrollHold();
    FViewer->ChangeDisplayMode(mode, dropping);
    const TnodeCaptionFonts fonts = CaptionFonts();
    const TmyNodeList& rows = FTree->Items();
    for (int i = 0; i < rows.Count(); ++i) {
        TmyNode* node = rows.Items(i);
        if (kept.count(node)) continue;
        node->SetCaption(JukeboxNodeCaption(*FViewer, TyorvTreeSink::HandleOf(node), fonts,
                                            FDisplay.UnknownArtistString()));
    }
    if (selected) FTree->SetItemIndex(FTree->RowOf(selected));
    // The old top node's new row is used when that node survived; otherwise the old row number.
    FTree->SetTopIndex(top ? FTree->RowOf(top) : topIndex);
    FTree->EndScrollHold();
    FTree->EndItemIndexHold();
    FTree->EndPaintHold();
    FKeepingPlace = wasKeeping;
    if (shownDropped) {
        // The tracks on show went with their node: as after a build, the first tracks show.
        ShowFirstTracks();
        if (ViewStyle() == vsArtistsAndCoverArt) RebuildCovers();
    }
}

void TtouchLayout::TreeSelectionChanged() {
    if (FKeepingPlace) return;
    const TmyNode* node = FTree->SelectedNode();
    // An opened node's children are captioned only when it is selected.
    if (node && node->Expanded()) CaptionChildren(node);
    ShowTracksOf(node);
    if (ViewStyle() == vsArtistsAndCoverArt) RebuildCovers();
}

void TtouchLayout::SetViewStyle(int stored) {
    // The stored kind is kept as given; ViewStyle derives the shown style from it.
    FStoredKind = stored;
    const TviewStyle style = ViewStyle();
    const bool grid = style == vsCoverArt;
    // Leaving the cover grid closes its search, which also gives the track list its width back.
    if (!grid) FGrid->SetSearchOpen(false);
    FTree->setVisible(!grid);
    FGrid->setVisible(grid);
    FArtistCovers->setVisible(style == vsArtistsAndCoverArt);
    // The grid takes the tree's place and more of the width; the track list stays beside it.
    FLists->setStretchFactor(FTree, grid ? 0 : 2);
    FLists->setStretchFactor(FGrid, grid ? 4 : 0);
    RebuildCovers();
    // The grid takes focus only when the layout is visible.
    if (grid && isVisible()) FGrid->setFocus();
}

void TtouchLayout::ChooseViewStyle() {
    // The database views (3 and 4) are not offered: the window shows them as the tree.
    const QStringList styles{QStringLiteral("Jukebox List View"), QStringLiteral("Cover Art View"),
                             QStringLiteral("Artists and Cover Art View")};
    QString chosen;
    if (!DialogService().SelectString(QStringLiteral("Choose a View Style..."), styles, ViewStyle(), &chosen))
        return;
    // indexOf gives -1 for a string not in the list, which is rejected together with choosing the
    // current style.
    const int style = static_cast<int>(styles.indexOf(chosen));
    if (style < 0 || style == StoredViewStyle()) return;
    SetViewStyle(style);
    if (OnViewStyleChanged) OnViewStyleChanged(style);
}

void TtouchLayout::SetCoverOptions(const TcoverGridOptions& options, const QString& coverFolder) {
    FCoverLookup.SetCoverFolder(coverFolder);
    // Clearing the cache with the folder keeps no earlier look-up alive after the change.
    FCoverLookup.ClearCache();
    FGrid->SetOptions(options);
    FArtistCovers->SetOptions(options);
    RebuildCovers();
}

// Only the grid of the current style is rebuilt. The cover grid takes the whole list; the artist
// grid takes the selected node, or a null handle when there is no library or selection.
// ItemsChanged is called either way.
void TtouchLayout::RebuildCovers() {
    const TviewStyle style = ViewStyle();
    const bool library = FCore && FCore->HasJukeboxList() && FViewer->JukeboxList();
    if (style == vsCoverArt) {
        if (library) FGrid->View().BuildCoverArtItems(FCore->JukeboxList());
        FGrid->ItemsChanged();
    } else if (style == vsArtistsAndCoverArt) {
        const TmyNode* node = FTree->SelectedNode();
        FArtistCovers->View().BuildArtistItems(*FViewer,
                                               library && node ? TyorvTreeSink::HandleOf(node) : nullptr);
        FArtistCovers->ItemsChanged();
    }
}

void TtouchLayout::ShowTracksOfTile(const TcoverTile& tile) {
    if (!FCore || !tile.List) return;
    TnodeTrackListOptions options;
    options.Formats = &FFormats;
    options.Display = &FDisplay;
    options.TrackNumbers = FTrackNumbers;
    // FShownNode is cleared because these tracks come from a tile, so a tree change in
    // SetTreeNodes never treats them as dropped.
    FShown = BuildTileTrackList(*tile.List, tile.Compilation, tile.Playlist, options);
    FShownNode = nullptr;
    RedrawTrackRows();
}

void TtouchLayout::TileDoubleTapped(const TcoverTile& tile) {
    // The first tap of the two filled the track list already; a double tap on another tile
    // than the one shown fills it now.
    if (FShown.List != tile.List) ShowTracksOfTile(tile);
    if (OnTileDoubleTapped) OnTileDoubleTapped(tile);
}

void TtouchLayout::ShowTracksOf(const TmyNode* node) {
    if (!node || !FCore) {
        FShown = TnodeTrackList();
    } else {
        TnodeTrackListOptions options;
        options.Formats = &FFormats;
        options.Display = &FDisplay;
        options.TrackNumbers = FTrackNumbers;
        FShown = BuildNodeTrackList(*FViewer, TyorvTreeSink::HandleOf(node), options);
    }
    // Set even for null, so SetTreeNodes can tell whether the shown tracks came from a node.
    FShownNode = node;
    RedrawTrackRows();
}

void TtouchLayout::RedrawTrackRows() {
    TmyNodeList& items = FTracks->Items();
    // Rows are recreated in one update with their captions pending; OnMakeCaption renders a row's
    // mark-up when it is first painted.
    items.BeginUpdate();
    items.Clear();
    // A node's tracks may number thousands; a row's mark-up is made when it is first painted.
    for (int i = 0; i < FShown.Count(); ++i)
        items.AddData(FShown.Tracks[static_cast<size_t>(i)].get(), false)->SetCaptionPending();
    items.EndUpdate();
}

bool TtouchLayout::QueueTrackAt(int row) {
    // A row outside the shown tracks queues nothing. The result is true only when QueueTrack
    // returns a positive count.
    if (!FCore || row < 0 || row >= FShown.Count()) return false;
    return FCore->JukeboxList().QueueTrack(FShown.Tracks[static_cast<size_t>(row)]) > 0;
}

bool TtouchLayout::eventFilter(QObject* watched, QEvent* event) {
    // The first paint, tap, wheel or key on the queue list performs a pending refresh at once, so
    // it never shows or acts on stale rows.
    if (watched == FQueue && FQueueRefreshPending) {
        switch (event->type()) {
            case QEvent::Paint:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::TouchBegin:
                FlushQueueRefresh();
                break;
            default:
                break;
        }
    }
    // The start-up benchmark times the process up to the first painting of the library, in the
    // tree or in the cover grid, whichever the view style shows.
    const bool tree = watched == FTree && FTree->Items().Count() > 0;
    const bool grid = watched == FGrid && !FGrid->View().Items().empty();
    // FLibraryPainted makes the timing and the heap trim happen once per layout.
    if ((tree || grid) && !FLibraryPainted && event->type() == QEvent::Paint) {
        FLibraryPainted = true;
        qCInfo(lcStartup, "%7.1f ms: first frame with the library: %d %s", StartupElapsedMs(),
               tree ? FTree->Items().Count() : static_cast<int>(FGrid->View().Items().size()),
               tree ? "rows" : "albums");
        // Loading leaves much of the heap free in the allocator (read buffers, index scratch):
        // it goes back to the system once the guest sees the library.
        QTimer::singleShot(0, this, [] {
            malloc_trim(0);
            StartupMark("free heap returned to the system");
        });
    }
    // The base filter's result is returned, so this filter consumes no event itself.
    return QWidget::eventFilter(watched, event);
}

TyorvTreeView* TtouchLayout::QueueList() {
    // Flushed first so a caller reading the rows sees the current queue.
    FlushQueueRefresh();
    return FQueue;
}

void TtouchLayout::QueueChanged() {
    // Many changes within one event-loop turn produce a single refresh: three tracks queued in a
    // row schedule one FlushQueueRefresh.
    if (FQueueRefreshPending) return;
    FQueueRefreshPending = true;
    QMetaObject::invokeMethod(this, &TtouchLayout::FlushQueueRefresh, Qt::QueuedConnection);
}

void TtouchLayout::FlushQueueRefresh() {
    // Returns when a direct RefreshQueue already ran after the change was queued.
    if (!FQueueRefreshPending) return;
    try {
        RefreshQueue();
    } catch (const std::exception&) {
        // RefreshQueue has already cleared the pending flag, so a failed refresh is not retried
        // until the next QueueChanged.
        LogCaughtError(QStringLiteral("Showing the changed queue"));
    }
}

void TtouchLayout::RefreshQueue() {
    // Cleared at the start, so a direct call from ApplyFonts or RefreshNowPlaying also satisfies a
    // pending refresh.
    FQueueRefreshPending = false;
    TmyNodeList& items = FQueue->Items();
    items.BeginUpdate();
    items.Clear();
    if (FCore && FCore->HasJukeboxList()) {
        const TaudioTagList& queue = FCore->JukeboxList().Jukebox().Queue();
        const QString tmpl = ExpandFormat(FFormats.Format(fsQueueList), false);
        const TfontTagLookup fonts = FontLookup();
        for (int i = 0; i < queue.Count(); ++i) {
            const TaudioTagPtr tag = queue.Items(i);
            // Null queue entries get no row.
            if (!tag) continue;
            TmyNode* node = items.AddData(tag.get(), false);
            node->SetCaption(
                RenderTrackText(tag.get(), tmpl, fonts, false, 2, FDisplay.UnknownArtistString()));
        }
    }
    items.EndUpdate();
}

void TtouchLayout::RefreshNowPlaying() {
    if (!FCore) return;
    const TaudioTagPtr& current = FCore->CurrentTrack();
    if (current) {
        const QString tmpl = ExpandFormat(FFormats.Format(fsSongTitleFull), true);
        // The banner draws in its own font: the field fonts are left out of its mark-up.
        const QString text = RenderTrackText(
            current.get(), tmpl, [](const QString&) { return QString(); }, false, 2,
            FDisplay.UnknownArtistString());
        // simplified() collapses line breaks and runs of spaces so the title reads as one line.
        FBanner->SetCaption(text.simplified());
    } else {
        FBanner->SetCaption(QStringLiteral("Velmora Jukebox"));
    }
    UpdateBannerScrolling();
    QImage picture;
    if (current) {
        if (TcustomMediaPlayer* player = FCore->Player()) {
            QString imageName;
            try {
                // Errors are logged and the picture stays null, which shows "No Cover".
                player->LoadCoverArt(QString(), false, &picture, true, nullptr, imageName);
            } catch (const std::exception&) {
                LogCaughtError(QStringLiteral("Loading the cover of the playing track"));
            }
        }
    }
    if (picture.isNull()) {
        FCover->setPixmap(QPixmap());
        // With no track playing the cover area is left blank.
        FCover->setText(current ? QStringLiteral("No Cover") : QString());
    } else {
        // Scaled into the fixed 240 x 240 label with its aspect ratio kept.
        FCover->setPixmap(QPixmap::fromImage(
            picture.scaled(FCover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    RefreshQueue();
}

void TtouchLayout::UpdateBannerScrolling() {
    // A title that fits stands still; a longer one scrolls round.
    const bool scroll = FBanner->StripWidth() > FBanner->width();
    // Nothing changes while the scroll state stays the same; the call runs after each resize as
    // well as after a new caption.
    if (scroll == FBanner->ScrollEnabled()) return;
    FBanner->SetScrollEnabled(scroll);
    if (!scroll) FBanner->SetCaption(FBanner->Caption());  // back to its start
}

void TtouchLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateBannerScrolling();
}

void TtouchLayout::RefreshState() {
    if (!FCore || !FCore->HasSequencer()) return;
    const TplaybackSequencer& s = FCore->Sequencer();
    FPlay->SetCaption(s.PlayButton() == pbPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // A negative count gets a minus sign and both parts use its absolute value: -75 reads "-1:15"
    // and 5 reads "0:05".
    const int secs = s.TimeDisplay();
    FTime->setText(QStringLiteral("%1%2:%3")
                       .arg(secs < 0 ? QStringLiteral("-") : QString())
                       .arg(std::abs(secs) / 60)
                       .arg(std::abs(secs) % 60, 2, 10, QLatin1Char('0')));
    // Set silently so the bar's PositionChanged does not send the same volume back to the
    // sequencer.
    if (TcustomMediaPlayer* player = FCore->Player()) FVolume->SetPositionSilently(player->GetVolume());
}
