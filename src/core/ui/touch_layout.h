// The touch layout of the main window: the library tree, the track list of the selected node,
// the queue, the song-title banner, the playing track's cover (where video is drawn too) and the
// play controls, built from the skin kit's controls under stable object names (their sections in
// a skin file). A tap on a tree row opens it; taps on tracks are the window's queue controls
// (main_window_queue.h). The window owns it and its skin; the layout owns the fonts and display
// formats its lists draw with. It draws what the jukebox core reports and acts through the core.
// UI thread only.
#pragma once

#include "core/cover_art_view.h"
#include "core/format_strings.h"
#include "core/jukebox_browsing.h"
#include "core/tag_list_display_settings.h"
#include "library/scan/cover_art.h"
#include "skin/font_container.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QHBoxLayout;
class QLabel;
class TcreditDisplays;
class TjukeboxCore;
class TyorvTreeView;
class TyorvTreeSink;
class TcustomJukeboxListViewer2;
class TaudioTagList;
class TmyNode;
class TmySkinButton;
class TmySkinPanel;
class TmySkinScrollBar;
class TScrollBanner3;
class TskinFile;
class TiniFile;
class TcoverGridPanel;
struct TcoverGridOptions;

class TtouchLayout : public QWidget {
    Q_OBJECT
public:
    explicit TtouchLayout(QWidget* parent = nullptr);
    ~TtouchLayout() override;

    // Not owned; the core outlives the layout's use of it (Detach before the core frees its list).
    void Attach(TjukeboxCore* core);
    void Detach();
    // Rebuilds the tree from the jukebox list with the node kinds of the bits (View/JukeboxList)
    // and shows the tracks of the first node that has any.
    void RebuildTree(quint32 nodeBits);
    // Shows the node kinds of the bits. When only stand-alone groups come or go (videos, radio,
    // playlists, genres, years) their rows alone are added or dropped: the rest of the tree, the
    // selection, the scroll place and the track list stay where they are still in the tree.
    // Else the tree is built again. The library must be the one of the last build.
    void SetTreeNodes(quint32 nodeBits);
    // Shows the tracks of a tree node (null: none).
    void ShowTracksOf(const TmyNode* node);
    // Rebuilds the queue list now.
    void RefreshQueue();
    // The queue changed: the list is rebuilt once at the next turn of the event loop, so a burst
    // of changes (an album queued, a web client's commands) costs one rebuild. It is brought up to
    // date before it paints or takes input and whenever QueueList() hands it out.
    void QueueChanged();
    void RefreshNowPlaying();
    void RefreshState();

    // The fonts of the lists (field fonts of the track formats, node headings) and of the other
    // controls; sections "ListFonts" and "TouchScreenFonts" of a skin file.
    TfontContainer& ListFonts() noexcept { return FListFonts; }
    TfontContainer& ScreenFonts() noexcept { return FScreenFonts; }
    // Back to the designed fonts, before a skin that may not name them is applied.
    void ResetFonts();
    TformatStringContainer& Formats() noexcept { return FFormats; }
    TtagListDisplaySettings& DisplaySettings() noexcept { return FDisplay; }
    // Reads [FormatStrings] and the track-list display settings of settings.ini.
    void ReadSettings(const TiniFile& ini);
    void WriteSettings(TiniFile& ini) const;
    // Takes what an applied skin gives: row heights and format lines (the skin's lines win over
    // the settings'); fonts arrive through the containers.
    void ApplySkin(const TskinFile& skin);
    // The row height of the lists: the skin's, or from the list font when the skin says so.
    int ItemHeight() const noexcept { return FItemHeight; }
    // "&Track Numbers": rows numbered by the track's number.
    void SetTrackNumbers(bool on) noexcept { FTrackNumbers = on; }

    // Where the browsing lists lie (left of the queue panel, between the banner and the controls):
    // the search frame covers it while open.
    QRect BrowseArea() const;
    // The view style (View/Kind): the tree (0), the cover grid in its place (1), or the tree with
    // the selected artist's covers above the track list (2). A stored 3 or 4 shows the tree and
    // stays stored.
    void SetViewStyle(int stored);
    int StoredViewStyle() const noexcept { return FStoredKind; }
    TviewStyle ViewStyle() const noexcept { return TcoverArtView::ShownKind(FStoredKind); }
    // The style button's chooser "Choose a View Style...": the shown styles, the current one
    // preselected; a choice switches the style.
    void ChooseViewStyle();
    // The guest switched the style (the style button); the window keeps and ticks it.
    std::function<void(int style)> OnViewStyleChanged;
    // Grid sizes and captions, and the folder covers are looked for in besides the tracks' own.
    void SetCoverOptions(const TcoverGridOptions& options, const QString& coverFolder);
    TcoverGridPanel* CoverGrid() const noexcept { return FGrid; }
    TcoverGridPanel* ArtistCovers() const noexcept { return FArtistCovers; }
    // A tap on a tile: its album or playlist fills the track list.
    void ShowTracksOfTile(const TcoverTile& tile);
    // A double tap on a tile, after its tracks fill the track list (the window queues them).
    std::function<void(const TcoverTile& tile)> OnTileDoubleTapped;

    QWidget* CoverPanel() const;
    // The strip of play controls; AddControl puts a button of the window at its end.
    QWidget* ControlPanel() const;
    void AddControl(QWidget* control);
    // Puts a control of the window in the title row, before or after the song-title banner.
    void AddTitleControl(QWidget* control, bool atStart);
    TyorvTreeView* Tree() const noexcept { return FTree; }
    TyorvTreeView* TrackList() const noexcept { return FTracks; }
    TyorvTreeView* QueueList();
    TScrollBanner3* Banner() const noexcept { return FBanner; }
    TcreditDisplays& CreditDisplays() const noexcept { return *FCreditDisplays; }
    const TnodeTrackList& ShownTracks() const noexcept { return FShown; }
    // Queues the track shown at row of the track list; false when none is there.
    bool QueueTrackAt(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeSelectionChanged();
    void ShowFirstTracks();
    void CaptionChildren(const TmyNode* parent);
    void ApplyFonts();
    void UpdateBannerScrolling();
    void RedrawTrackRows();
    TfontTagLookup FontLookup() const;
    void RebuildCovers();
    void TileDoubleTapped(const TcoverTile& tile);
    std::vector<TmySkinButton*> Buttons() const;
    TnodeCaptionFonts CaptionFonts() const;

    void FlushQueueRefresh();

    TjukeboxCore* FCore = nullptr;
    bool FQueueRefreshPending = false;
    TyorvTreeView* FTree;
    TyorvTreeView* FTracks;
    TyorvTreeView* FQueue;
    TScrollBanner3* FBanner;
    TmySkinPanel* FControlPanel;
    QHBoxLayout* FTitleRow;
    TmySkinPanel* FQueuePanel;
    QLabel* FQueueTitle;
    QLabel* FCover;
    QLabel* FTime;
    TmySkinButton* FPlay;
    TmySkinButton* FNext;
    TmySkinButton* FViewStyleButton;
    TcoverGridPanel* FGrid;
    TcoverGridPanel* FArtistCovers;
    QHBoxLayout* FLists;
    TcoverArtLookup FCoverLookup;
    int FStoredKind = 0;
    TmySkinScrollBar* FVolume;
    std::vector<QPointer<TmySkinButton>> FExtraButtons;
    std::unique_ptr<TcreditDisplays> FCreditDisplays;
    std::unique_ptr<TyorvTreeSink> FSink;
    std::unique_ptr<TcustomJukeboxListViewer2> FViewer;
    TfontContainer FListFonts;
    TfontContainer FScreenFonts;
    TformatStringContainer FFormats;
    TformatStringContainer FSettingsFormats;  // what settings.ini says, before the skin's lines
    TtagListDisplaySettings FDisplay;
    TnodeTrackList FShown;
    const TmyNode* FShownNode = nullptr;  // the tree node FShown came from, if any
    bool FKeepingPlace = false;           // the tree's rows change under a kept selection
    // Nodes whose children carry their mark-up captions (the top level is the null entry).
    std::unordered_set<const TmyNode*> FCaptioned;
    int FItemHeight = 44;
    bool FTrackNumbers = false;
    bool FLibraryPainted = false;
};
