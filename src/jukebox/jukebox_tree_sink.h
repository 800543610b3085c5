// What the jukebox list viewers build into: a tree of nodes with a caption and a data object
// each. The touch tree view and the platform tree widget each have an adapter (src/jukebox/ui);
// tests use a tree in memory. Node handles belong to the sink and live until its next build.
#pragma once

#include "common/tobject.h"

#include <QString>

// An opaque node of a sink: the sink's own node object behind a handle. Null is the root.
struct TtreeSinkNode;

class IjukeboxTreeSink {
public:
    virtual ~IjukeboxTreeSink() = default;
    // Holds the rows and empties the tree; EndBuild shows the new rows once.
    virtual void BeginBuild() = 0;
    virtual void EndBuild() = 0;
    // A new last child of parent (null: top level) with a plain caption and data (not owned).
    virtual TtreeSinkNode* AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) = 0;
    virtual void SetNodeData(TtreeSinkNode* node, TObject* data) = 0;
    // Edits of the top level between builds (the viewer's ChangeDisplayMode), bracketed by
    // BeginEdit and EndEdit, which shows the rows once: a new top-level node at index (0..count)
    // and a top-level node dropped with everything below it. Other nodes stay as they are.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    virtual TtreeSinkNode* InsertTopNode(int index, const QString& caption, TObject* data) = 0;
    virtual void RemoveTopNode(TtreeSinkNode* node) = 0;
    // Shows node as a branch whose children come when it first opens (the viewer's
    // FillDeferred); false when the sink cannot, and the children are made at once.
    virtual bool SetChildrenDeferred(TtreeSinkNode* node) {
        (void)node;
        return false;
    }
    virtual TObject* NodeData(const TtreeSinkNode* node) const = 0;
    virtual QString NodeText(const TtreeSinkNode* node) const = 0;
    // Null for a top-level node.
    virtual TtreeSinkNode* NodeParent(const TtreeSinkNode* node) const = 0;
    virtual int ChildCount(const TtreeSinkNode* node) const = 0;
    // Children of null are the top-level nodes.
    virtual TtreeSinkNode* Child(const TtreeSinkNode* node, int index) const = 0;
};
