/*
 * Builds and drives a touch tree over a jukebox list. Build points the viewer at the list and
 * picks its display modes, and the viewer fills the tree through the sink. Captions are then set
 * one level at a time as levels are opened or selected. FCaptioned records which parent levels
 * already have captions, so each level is captioned once per build; Build and Clear empty it. A
 * double click sets FDoubleTap, and the next left release then runs OnActivate when the selected
 * node holds tracks.
 */
#include "core/ui/album_tree.h"

#include "core/jukebox_browsing.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "jukebox/ui/tree_sinks.h"
#include "library/groupings/album_grouping.h"

#include <QEvent>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Pre-order, depth-first search: a node is tested before its children, so the first match in
// display order wins; null when nothing matches.
TmyNode* FirstNode(const TmyNodeList& nodes, const std::function<bool(TObject*)>& wanted) {
    for (int i = 0; i < nodes.Count(); ++i) {
        TmyNode* node = nodes.Items(i);
        if (wanted(node->Data())) return node;
        if (node->ChildList())
            if (TmyNode* found = FirstNode(*node->ChildList(), wanted)) return found;
    }
    return nullptr;
}

}  // namespace

TalbumTree::TalbumTree(QWidget* parent) : TyorvTreeView(parent) {
    SetTouchMode(true);
    SetItemHeight(44);
    FSink = std::make_unique<TyorvTreeSink>(*this);
    FViewer = std::make_unique<TcustomJukeboxListViewer2>(*FSink);
    // Captions the children of a newly selected node only when that node is already open;
    // SelectPathTo captions the levels it opens by itself.
    OnItemIndexChange = [this](TObject*) {
        const TmyNode* node = SelectedNode();
        if (node && node->Expanded()) CaptionChildren(node);
    };
    OnMouseUp = [this](TObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        // std::exchange clears the flag on every left release, so one double tap activates once
        // and a later single tap does not.
        if (button != Qt::LeftButton || !std::exchange(FDoubleTap, false)) return;
        if (SelectedList() && OnActivate) OnActivate();
    };
    installEventFilter(this);
}

TalbumTree::~TalbumTree() {
    OnItemIndexChange = nullptr;
    OnMouseUp = nullptr;
    Clear();
}

void TalbumTree::Build(TcustomJukeboxList& list, bool withGenres) {
    FCaptioned.clear();
    FViewer->SetJukeboxList(&list);
    TtreeViewDisplayMode modes{dmAlbums, dmCompilations};
    if (withGenres) {
        modes.Set(dmGenres, true);
        modes.Set(dmGenreAlbums, true);
    }
    FViewer->DisplayMode = modes;
    FViewer->ShowEmptyAlphas = false;
    FViewer->Build();
    // A null parent means the top level, Items().
    CaptionChildren(nullptr);
}

void TalbumTree::Clear() {
    FCaptioned.clear();
    if (FViewer) FViewer->SetJukeboxList(nullptr);
    Items().Clear();
}

void TalbumTree::CaptionChildren(const TmyNode* parent) {
    // insert(...).second is false for a parent already captioned, so a repeat call returns at
    // once. Without a list nothing is captioned and the parent is not recorded, so a later call
    // can still caption it.
    if (!FViewer->JukeboxList() || !FCaptioned.insert(parent).second) return;
    const TmyNodeList* children = parent ? parent->ChildList() : &Items();
    if (!children) return;
    for (int i = 0; i < children->Count(); ++i) {
        TmyNode* node = children->Items(i);
        node->SetCaption(JukeboxNodeCaption(*FViewer, TyorvTreeSink::HandleOf(node), {}, QString()));
    }
    update();
}

TaudioTagList* TalbumTree::SelectedList() const {
    const TmyNode* node = SelectedNode();
    auto* list = node ? dynamic_cast<TaudioTagList*>(node->Data()) : nullptr;
    // An empty list counts as no selection, so a double tap on a node without tracks does not
    // reach OnActivate.
    return list && list->Count() > 0 ? list : nullptr;
}

TaudioTagList* TalbumTree::SelectedAlbum() const {
    const TmyNode* node = SelectedNode();
    return node ? dynamic_cast<TaudioTagAlbum*>(node->Data()) : nullptr;
}

bool TalbumTree::SelectFirstAlbum() {
    return SelectPathTo(
        FirstNode(Items(), [](TObject* data) { return dynamic_cast<TaudioTagAlbum*>(data); }));
}

bool TalbumTree::SelectList(const TaudioTagList* list) {
    return list && SelectPathTo(FirstNode(Items(), [list](TObject* data) { return data == list; }));
}

bool TalbumTree::SelectPathTo(TmyNode* node) {
    if (!node) return false;
    std::vector<TmyNode*> path;
    // Ancestors are gathered root first, so each level is opened and captioned before the level
    // under it.
    for (TmyNode* p = node->Parent(); p; p = p->Parent()) path.insert(path.begin(), p);
    for (TmyNode* p : path) {
        p->SetExpanded(true);
        CaptionChildren(p);
    }
    SelectNode(node, false);
    // False when SelectNode did not leave this node selected.
    return SelectedNode() == node;
}

bool TalbumTree::eventFilter(QObject* watched, QEvent* event) {
    // The list takes the second press as a press; its release runs the double tap.
    if (watched == this && event->type() == QEvent::MouseButtonDblClick) FDoubleTap = true;
    return TyorvTreeView::eventFilter(watched, event);
}
