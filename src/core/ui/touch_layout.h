// The touch layout of the main window: the library tree, the track list of the selected node,
// the queue, the song-title banner, the playing track's cover (where video is drawn too) and the
// play controls. A tap on a tree row opens it; a double tap on a track queues it. The window
// owns it; it draws what the jukebox core reports and acts through the core. UI thread only.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class TjukeboxCore;
class TyorvTreeView;
class TyorvTreeSink;
class TcustomJukeboxListViewer2;
class TaudioTagList;

class TtouchLayout : public QWidget {
    Q_OBJECT
public:
    explicit TtouchLayout(QWidget* parent = nullptr);
    ~TtouchLayout() override;

    // Not owned; the core outlives the layout's use of it (Detach before the core frees its list).
    void Attach(TjukeboxCore* core);
    void Detach();
    // Rebuilds the tree from the jukebox list with the node kinds of the bits (View/JukeboxList).
    void RebuildTree(quint32 nodeBits);
    void ShowTracksOf(const TaudioTagList* list);
    void RefreshQueue();
    void RefreshNowPlaying();
    void RefreshState();

    QWidget* CoverPanel() const;
    TyorvTreeView* Tree() const noexcept { return FTree; }
    TyorvTreeView* TrackList() const noexcept { return FTracks; }
    TyorvTreeView* QueueList() const noexcept { return FQueue; }
    // Queues the track shown at row of the track list; false when none is there.
    bool QueueTrackAt(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeSelectionChanged();

    TjukeboxCore* FCore = nullptr;
    TyorvTreeView* FTree;
    TyorvTreeView* FTracks;
    TyorvTreeView* FQueue;
    QLabel* FBanner;
    QLabel* FCover;
    QLabel* FTime;
    QPushButton* FPlay;
    QPushButton* FNext;
    QSlider* FVolume;
    std::unique_ptr<TyorvTreeSink> FSink;
    std::unique_ptr<TcustomJukeboxListViewer2> FViewer;
    const TaudioTagList* FShown = nullptr;
};
