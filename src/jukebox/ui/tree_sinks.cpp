/*
 * Adapts the touch tree view and QTreeWidget to IjukeboxTreeSink. A node handle is the control's
 * own node pointer reinterpret_cast to TtreeSinkNode*, so handles need no allocation and stay
 * valid exactly as long as the node lives. The touch sink brackets builds and edits with its root
 * list's BeginUpdate/EndUpdate. The widget sink holds new top-level items in FTopLevel during a
 * build and hands them to the tree at EndBuild. Until then, counting and child queries on the root
 * read FTopLevel.
 */
#include "jukebox/ui/tree_sinks.h"

#include "skin/touch_tree_view.h"

#include <QTreeWidget>

// --- touch tree view ---------------------------------------------------------------------------

TmyNode* TyorvTreeSink::NodeOf(const TtreeSinkNode* node) noexcept {
    // Precondition: node must be a handle this sink returned for a node still alive; nothing
    // checks it.
    return reinterpret_cast<TmyNode*>(const_cast<TtreeSinkNode*>(node));
}

TtreeSinkNode* TyorvTreeSink::HandleOf(const TmyNode* node) noexcept {
    return reinterpret_cast<TtreeSinkNode*>(const_cast<TmyNode*>(node));
}

void TyorvTreeSink::BeginBuild() {
    FView.Items().BeginUpdate();
    // Clearing the root list removes every node, so no handle from an earlier build may be used
    // after this.
    FView.Items().Clear();
}

void TyorvTreeSink::EndBuild() { FView.Items().EndUpdate(); }

TtreeSinkNode* TyorvTreeSink::AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) {
    // A null parent means the root list; the new node goes at the end of its list.
    TmyNodeList& list = parent ? NodeOf(parent)->Children() : FView.Items();
    TmyNode* node = list.Add();
    node->SetCaption(caption);
    node->SetData(data);
    return HandleOf(node);
}

void TyorvTreeSink::SetNodeData(TtreeSinkNode* node, TObject* data) {
    if (node) NodeOf(node)->SetData(data);
}

void TyorvTreeSink::BeginEdit() { FView.Items().BeginUpdate(); }

void TyorvTreeSink::EndEdit() { FView.Items().EndUpdate(); }

TtreeSinkNode* TyorvTreeSink::InsertTopNode(int index, const QString& caption, TObject* data) {
    TmyNode* node = FView.Items().Insert(index);
    node->SetCaption(caption);
    node->SetData(data);
    return HandleOf(node);
}

// Only the top level is searched, so a child's handle or an unknown handle leaves the tree
// unchanged.
void TyorvTreeSink::RemoveTopNode(TtreeSinkNode* node) {
    TmyNodeList& top = FView.Items();
    for (int i = 0; i < top.Count(); ++i)
        if (top.Items(i) == NodeOf(node)) {
            top.Delete(i);
            return;
        }
}

bool TyorvTreeSink::SetChildrenDeferred(TtreeSinkNode* node) {
    // A null node returns false with no change. TtreeWidgetSink does not override this, nor
    // BeginEdit and EndEdit.
    if (!node) return false;
    NodeOf(node)->SetChildrenDeferred(true);
    return true;
}

TObject* TyorvTreeSink::NodeData(const TtreeSinkNode* node) const {
    return node ? NodeOf(node)->Data() : nullptr;
}

QString TyorvTreeSink::NodeText(const TtreeSinkNode* node) const {
    return node ? NodeOf(node)->Caption() : QString();
}

TtreeSinkNode* TyorvTreeSink::NodeParent(const TtreeSinkNode* node) const {
    return node ? HandleOf(NodeOf(node)->Parent()) : nullptr;
}

int TyorvTreeSink::ChildCount(const TtreeSinkNode* node) const {
    if (!node) return FView.Items().Count();
    // A node without a child list counts as having zero children.
    const TmyNodeList* children = NodeOf(node)->ChildList();
    return children ? children->Count() : 0;
}

TtreeSinkNode* TyorvTreeSink::Child(const TtreeSinkNode* node, int index) const {
    const TmyNodeList* list = node ? NodeOf(node)->ChildList() : &FView.Items();
    // An index out of range, or a missing child list, yields null rather than failing.
    if (!list || index < 0 || index >= list->Count()) return nullptr;
    return HandleOf(list->Items(index));
}

// --- platform tree widget ----------------------------------------------------------------------

QTreeWidgetItem* TtreeWidgetSink::ItemOf(const TtreeSinkNode* node) noexcept {
    return reinterpret_cast<QTreeWidgetItem*>(const_cast<TtreeSinkNode*>(node));
}

TtreeSinkNode* TtreeWidgetSink::HandleOf(const QTreeWidgetItem* item) noexcept {
    return reinterpret_cast<TtreeSinkNode*>(const_cast<QTreeWidgetItem*>(item));
}

TtreeWidgetSink::~TtreeWidgetSink() {
    // Items still in FTopLevel have not been given to the tree, so the sink deletes them. After
    // EndBuild the list is empty, so no item is deleted twice.
    for (QTreeWidgetItem* item : FTopLevel) delete item;
}

void TtreeWidgetSink::BeginBuild() {
    FTree.setUpdatesEnabled(false);
    FTree.clear();
    // clear() has already deleted the tree's items; what is left are items from an earlier build
    // that never reached EndBuild.
    for (QTreeWidgetItem* item : FTopLevel) delete item;
    FTopLevel.clear();
    FBuilding = true;
}

void TtreeWidgetSink::EndBuild() {
    FBuilding = false;
    QList<QTreeWidgetItem*> items(FTopLevel.begin(), FTopLevel.end());
    // The tree takes ownership of the items, so the list is cleared before they are handed over in
    // one call.
    FTopLevel.clear();
    FTree.addTopLevelItems(items);
    FTree.setUpdatesEnabled(true);
}

TtreeSinkNode* TtreeWidgetSink::AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) {
    auto* item = new QTreeWidgetItem(QStringList{caption});
    // The TObject is stored only as a void*; NodeData casts it back, and the sink never owns or
    // deletes it.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(data)));
    if (parent)
        ItemOf(parent)->addChild(item);
    else if (FBuilding)
        FTopLevel.push_back(item);
    else
        FTree.addTopLevelItem(item);
    return HandleOf(item);
}

void TtreeWidgetSink::SetNodeData(TtreeSinkNode* node, TObject* data) {
    if (node) ItemOf(node)->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(data)));
}

TtreeSinkNode* TtreeWidgetSink::InsertTopNode(int index, const QString& caption, TObject* data) {
    auto* item = new QTreeWidgetItem(QStringList{caption});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(data)));
    FTree.insertTopLevelItem(index, item);
    return HandleOf(item);
}

void TtreeWidgetSink::RemoveTopNode(TtreeSinkNode* node) {
    const int index = FTree.indexOfTopLevelItem(ItemOf(node));
    // An item that is not top level gives index -1, and nothing is deleted. Deleting a taken item
    // also deletes its children.
    if (index >= 0) delete FTree.takeTopLevelItem(index);
}

TObject* TtreeWidgetSink::NodeData(const TtreeSinkNode* node) const {
    return node ? static_cast<TObject*>(ItemOf(node)->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QString TtreeWidgetSink::NodeText(const TtreeSinkNode* node) const {
    return node ? ItemOf(node)->text(0) : QString();
}

TtreeSinkNode* TtreeWidgetSink::NodeParent(const TtreeSinkNode* node) const {
    // A top-level item has no parent item, so it reports null, the same handle that stands for the
    // root.
    return node ? HandleOf(ItemOf(node)->parent()) : nullptr;
}

int TtreeWidgetSink::ChildCount(const TtreeSinkNode* node) const {
    if (node) return ItemOf(node)->childCount();
    // During a build the tree is empty, so the root's children are the held-back items.
    return FBuilding ? static_cast<int>(FTopLevel.size()) : FTree.topLevelItemCount();
}

TtreeSinkNode* TtreeWidgetSink::Child(const TtreeSinkNode* node, int index) const {
    if (index < 0) return nullptr;
    // QTreeWidgetItem::child returns null for an index past the end.
    if (node) return HandleOf(ItemOf(node)->child(index));
    if (FBuilding)
        return index < static_cast<int>(FTopLevel.size()) ? HandleOf(FTopLevel[size_t(index)]) : nullptr;
    return HandleOf(FTree.topLevelItem(index));
}
