// The library tree the stacker window and the album chooser browse: letters, artists and their
// albums, "[Compilations]" and, when asked, "[Genres]" with each genre's albums. A touch tree with
// captions made when a level opens (names escaped, counts beside them). A double tap on a node
// that holds tracks runs OnActivate. Its rows point into the jukebox list: Clear it before the
// list changes its groupings. UI thread only.
#pragma once

#include "skin/touch_tree_view.h"

#include <functional>
#include <memory>
#include <unordered_set>

class TaudioTagList;
class TcustomJukeboxList;
class TcustomJukeboxListViewer2;
class TyorvTreeSink;

class TalbumTree : public TyorvTreeView {
    Q_OBJECT
public:
    explicit TalbumTree(QWidget* parent = nullptr);
    ~TalbumTree() override;

    void Build(TcustomJukeboxList& list, bool withGenres);
    void Clear();
    // The track list of the selected node (an album, an artist, a genre), or null.
    TaudioTagList* SelectedList() const;
    // The selected node's list when it is an album (also one of a compilation or a genre).
    TaudioTagList* SelectedAlbum() const;
    // Selects (and opens the way to) the first album node, depth first; false when there is none.
    bool SelectFirstAlbum();
    // Selects (and opens the way to) the first node, depth first, showing that list.
    bool SelectList(const TaudioTagList* list);

    std::function<void()> OnActivate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaptionChildren(const TmyNode* parent);
    bool SelectPathTo(TmyNode* node);

    std::unique_ptr<TyorvTreeSink> FSink;
    std::unique_ptr<TcustomJukeboxListViewer2> FViewer;
    std::unordered_set<const TmyNode*> FCaptioned;
    bool FDoubleTap = false;
};
