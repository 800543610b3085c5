// The tree sinks of the two tree controls: the touch tree view (TyorvTreeView) and the platform's
// QTreeWidget. Each adapter refers to its control, which must outlive it; UI thread only.
#pragma once

#include "jukebox/jukebox_tree_sink.h"

#include <vector>

class TyorvTreeView;
class TmyNode;
class QTreeWidget;
class QTreeWidgetItem;

// Nodes are the view's TmyNode objects; a build holds the root list's change until its end, so the
// view flattens its rows once.
class TyorvTreeSink : public IjukeboxTreeSink {
public:
    explicit TyorvTreeSink(TyorvTreeView& view) : FView(view) {}

    void BeginBuild() override;
    void EndBuild() override;
    TtreeSinkNode* AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) override;
    void SetNodeData(TtreeSinkNode* node, TObject* data) override;
    void BeginEdit() override;
    void EndEdit() override;
    TtreeSinkNode* InsertTopNode(int index, const QString& caption, TObject* data) override;
    void RemoveTopNode(TtreeSinkNode* node) override;
    // The node opens through the view's root list OnFillChildren, which the owner sets.
    bool SetChildrenDeferred(TtreeSinkNode* node) override;
    TObject* NodeData(const TtreeSinkNode* node) const override;
    QString NodeText(const TtreeSinkNode* node) const override;
    TtreeSinkNode* NodeParent(const TtreeSinkNode* node) const override;
    int ChildCount(const TtreeSinkNode* node) const override;
    TtreeSinkNode* Child(const TtreeSinkNode* node, int index) const override;

    static TmyNode* NodeOf(const TtreeSinkNode* node) noexcept;
    static TtreeSinkNode* HandleOf(const TmyNode* node) noexcept;

private:
    TyorvTreeView& FView;
};

// Nodes are QTreeWidgetItems; the data object sits in column 0 under Qt::UserRole.
class TtreeWidgetSink : public IjukeboxTreeSink {
public:
    explicit TtreeWidgetSink(QTreeWidget& tree) : FTree(tree) {}
    ~TtreeWidgetSink() override;
    TtreeWidgetSink(const TtreeWidgetSink&) = delete;
    TtreeWidgetSink& operator=(const TtreeWidgetSink&) = delete;

    void BeginBuild() override;
    void EndBuild() override;
    TtreeSinkNode* AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) override;
    void SetNodeData(TtreeSinkNode* node, TObject* data) override;
    TtreeSinkNode* InsertTopNode(int index, const QString& caption, TObject* data) override;
    void RemoveTopNode(TtreeSinkNode* node) override;
    TObject* NodeData(const TtreeSinkNode* node) const override;
    QString NodeText(const TtreeSinkNode* node) const override;
    TtreeSinkNode* NodeParent(const TtreeSinkNode* node) const override;
    int ChildCount(const TtreeSinkNode* node) const override;
    TtreeSinkNode* Child(const TtreeSinkNode* node, int index) const override;

    static QTreeWidgetItem* ItemOf(const TtreeSinkNode* node) noexcept;
    static TtreeSinkNode* HandleOf(const QTreeWidgetItem* item) noexcept;

private:
    QTreeWidget& FTree;
    std::vector<QTreeWidgetItem*> FTopLevel;  // added in one go at the end of a build
    bool FBuilding = false;
};
