// The touch tree view: a tree of nodes shown as an indented touch list in which one tap selects
// a row and opens or closes its branch, with only one branch open at a time. Nodes are owned by
// their node lists; a node's Data is never owned. UI thread only.
#pragma once

#include "skin/touch_list_box.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TmyNode;

// An owned list of nodes. A change (add, clear, expand) is passed up through the owning node;
// the root list's change goes to its owner (the tree view), which rebuilds its rows.
class TmyNodeList : public TObject {
public:
    explicit TmyNodeList(TmyNode* owner = nullptr) : FOwner(owner) {}
    TmyNodeList(const TmyNodeList&) = delete;
    TmyNodeList& operator=(const TmyNodeList&) = delete;
    ~TmyNodeList() override;

    TmyNode* Add();
    TmyNode* AddData(TObject* data, bool expanded);
    // A new node at index (clamped to 0..Count), and the node at index dropped with its children.
    TmyNode* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    void CollapseAll();
    int VisibleCount() const noexcept;
    void Flatten(std::vector<TmyNode*>& list) const;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TmyNode* Items(int i) const noexcept { return FItems[static_cast<size_t>(i)].get(); }
    TmyNode* Owner() const noexcept { return FOwner; }
    bool SingleBranch() const noexcept { return FSingleBranch; }
    void SetSingleBranch(bool on) noexcept { FSingleBranch = on; }

    std::function<void()> OnChange;
    // Set on the root list: makes the children of a node marked SetChildrenDeferred as it first
    // opens. The tree's rows are rebuilt once, after the call.
    std::function<void(TmyNode*)> OnFillChildren;

    void Changed();

private:
    friend class TmyNode;
    void CollapseAllSilently() noexcept;

    TmyNode* FOwner;
    std::vector<std::unique_ptr<TmyNode>> FItems;
    int FUpdateCount = 0;
    bool FChangePending = false;
    bool FSingleBranch = false;
    bool FMayHaveExpanded = false;  // some node in or below this list may be open
};

class TmyNode : public TObject {
public:
    explicit TmyNode(TmyNodeList* ownerList) : FOwnerList(ownerList) {}

    TObject* Data() const noexcept { return FData; }
    void SetData(TObject* data) noexcept { FData = data; }
    const QString& Caption() const noexcept { return FCaption; }
    void SetCaption(const QString& caption) {
        FCaption = caption;
        FCaptionPending = false;
    }
    // A caption made only when its row is first painted (the tree view's OnMakeCaption): a long
    // list then costs nothing for the rows no one scrolls to. Setting a caption ends the wait.
    bool CaptionPending() const noexcept { return FCaptionPending; }
    void SetCaptionPending() noexcept { FCaptionPending = true; }
    bool Expanded() const noexcept { return FExpanded; }
    void SetExpanded(bool on);
    bool HasChildren() const noexcept { return FChildrenDeferred || (FChildren && FChildren->Count() > 0); }
    // A branch whose children are made when it first opens (the root list's OnFillChildren): it
    // shows as a branch until then.
    bool ChildrenDeferred() const noexcept { return FChildrenDeferred; }
    void SetChildrenDeferred(bool on) noexcept { FChildrenDeferred = on; }
    TmyNodeList& Children();  // made on first use
    const TmyNodeList* ChildList() const noexcept { return FChildren.get(); }
    TmyNodeList* OwnerList() const noexcept { return FOwnerList; }
    TmyNode* Parent() const noexcept { return FOwnerList ? FOwnerList->Owner() : nullptr; }
    int Level() const noexcept;
    void ExpandAncestors();

private:
    friend class TmyNodeList;
    TmyNodeList* RootList() const noexcept;
    void MarkExpanded() noexcept;

    TmyNodeList* FOwnerList;
    std::unique_ptr<TmyNodeList> FChildren;
    TObject* FData = nullptr;
    QString FCaption;
    bool FCaptionPending = false;
    bool FExpanded = false;
    bool FChildrenDeferred = false;
};

class TyorvTreeView : public TcustomYorvListBox {
    Q_OBJECT
public:
    explicit TyorvTreeView(QWidget* parent = nullptr);
    ~TyorvTreeView() override;

    TmyNodeList& Items() noexcept { return FItems; }
    void Rebuild();
    TmyNode* NodeAt(int row) const noexcept;
    int RowOf(const TmyNode* node) const noexcept;
    TmyNode* SelectedNode() const noexcept { return NodeAt(ItemIndex()); }
    void SelectNode(TmyNode* node, bool expand);
    void SelectAndExpand(TmyNode* node);
    void ToggleSelected();
    void SetSelectedExpanded(bool on);

    // Makes the caption of a node whose caption is pending as its row (the shown row's number)
    // is about to be painted.
    std::function<void(TmyNode*, int row)> OnMakeCaption;

    // Pixels of indent per level when the tree paints its own rows (no OnPaintItem handler).
    int Indent() const noexcept { return FIndent; }
    void SetIndent(int px) {
        FIndent = px;
        update();
    }

protected:
    void DoPointerDown(const QPoint& pos, Qt::KeyboardModifiers mods) override;
    bool DoKey(int key, Qt::KeyboardModifiers mods) override;
    void PaintRow(QPainter& p, int index, const QRect& rect, TyorvListItemState state) override;

private:
    void SetCurrentExpanded(bool toggle, bool on);

    TmyNodeList FItems;
    std::vector<TmyNode*> FFlat;
    int FIndent = 16;
};
