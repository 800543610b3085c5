#include "skin/touch_tree_view.h"

#include "common/update_scope.h"
#include "skin/markup.h"
#include "skin/markup_canvas.h"

#include <QPainter>

#include <algorithm>

// --- node list ------------------------------------------------------------------------------

TmyNodeList::~TmyNodeList() = default;

void TmyNodeList::Changed() {
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    FChangePending = false;
    if (FOwner) {
        if (FOwner->FOwnerList) FOwner->FOwnerList->Changed();
    } else if (OnChange) {
        OnChange();
    }
}

void TmyNodeList::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangePending) Changed();
}

TmyNode* TmyNodeList::Add() {
    FItems.push_back(std::make_unique<TmyNode>(this));
    TmyNode* node = FItems.back().get();
    Changed();
    return node;
}

TmyNode* TmyNodeList::AddData(TObject* data, bool expanded) {
    const TupdateScope updating(*this);
    TmyNode* node = Add();
    node->SetData(data);
    node->SetExpanded(expanded);
    return node;
}

TmyNode* TmyNodeList::Insert(int index) {
    const auto at = FItems.begin() + std::clamp(index, 0, Count());
    TmyNode* node = FItems.insert(at, std::make_unique<TmyNode>(this))->get();
    Changed();
    return node;
}

void TmyNodeList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TmyNodeList::Clear() {
    FItems.clear();
    // A collapsed list may leave its owner expanded without children: the owner closes.
    if (FOwner) FOwner->FExpanded = false;
    Changed();
}

void TmyNodeList::CollapseAllSilently() noexcept {
    // Only lists that ever had an open node below them are walked, so closing everything in a
    // library tree costs the open branch, not the hundreds of thousands of closed nodes.
    if (!FMayHaveExpanded) return;
    for (auto& node : FItems) {
        node->FExpanded = false;
        if (node->FChildren) node->FChildren->CollapseAllSilently();
    }
    FMayHaveExpanded = false;
}

void TmyNodeList::CollapseAll() {
    CollapseAllSilently();
    Changed();
}

int TmyNodeList::VisibleCount() const noexcept {
    int n = 0;
    for (const auto& node : FItems) {
        ++n;
        if (node->FExpanded && node->FChildren) n += node->FChildren->VisibleCount();
    }
    return n;
}

void TmyNodeList::Flatten(std::vector<TmyNode*>& list) const {
    for (const auto& node : FItems) {
        list.push_back(node.get());
        if (node->FExpanded && node->FChildren) node->FChildren->Flatten(list);
    }
}

// --- node -----------------------------------------------------------------------------------

TmyNodeList& TmyNode::Children() {
    if (!FChildren) FChildren = std::make_unique<TmyNodeList>(this);
    return *FChildren;
}

int TmyNode::Level() const noexcept {
    int level = 0;
    for (TmyNode* p = Parent(); p; p = p->Parent()) ++level;
    return level;
}

TmyNodeList* TmyNode::RootList() const noexcept {
    TmyNodeList* list = FOwnerList;
    while (list && list->Owner()) list = list->Owner()->FOwnerList;
    return list;
}

void TmyNode::SetExpanded(bool on) {
    if (on && FChildrenDeferred) {
        FChildrenDeferred = false;
        TmyNodeList* root = RootList();
        if (root && root->OnFillChildren) {
            // Every added child passes its change up to the root: the rows are made once, after
            // the branch opened.
            const TupdateScope rootUpdating(*root);
            root->OnFillChildren(this);
            SetExpanded(true);
            return;
        }
    }
    const bool want = on && HasChildren();
    if (want == FExpanded) return;
    TmyNodeList* root = RootList();
    if (root && root->SingleBranch()) {
        // Only the branch that leads to this node stays open, and below it nothing.
        const TupdateScope rootUpdating(*root);
        root->CollapseAllSilently();
        for (TmyNode* p = Parent(); p; p = p->Parent())
            if (p->HasChildren()) p->MarkExpanded();
        if (want) MarkExpanded();
        root->Changed();
        return;
    }
    if (want)
        MarkExpanded();
    else
        FExpanded = false;
    if (FOwnerList) FOwnerList->Changed();
}

void TmyNode::MarkExpanded() noexcept {
    FExpanded = true;
    for (TmyNodeList* list = FOwnerList; list; list = list->Owner() ? list->Owner()->FOwnerList : nullptr)
        list->FMayHaveExpanded = true;
}

void TmyNode::ExpandAncestors() {
    std::vector<TmyNode*> chain;
    for (TmyNode* p = Parent(); p; p = p->Parent()) chain.push_back(p);
    // From the top down, so that a single-branch root keeps the whole chain open.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetExpanded(true);
}

// --- tree view ------------------------------------------------------------------------------

TyorvTreeView::TyorvTreeView(QWidget* parent) : TcustomYorvListBox(parent) {
    FItems.SetSingleBranch(true);
    FItems.OnChange = [this] { Rebuild(); };
}

TyorvTreeView::~TyorvTreeView() { FItems.OnChange = nullptr; }

void TyorvTreeView::Rebuild() {
    BeginPaintHold();
    SetCount(0);
    FFlat.clear();
    FItems.Flatten(FFlat);
    SetCount(static_cast<int>(FFlat.size()));
    EndPaintHold();
}

TmyNode* TyorvTreeView::NodeAt(int row) const noexcept {
    return row >= 0 && row < static_cast<int>(FFlat.size()) ? FFlat[static_cast<size_t>(row)] : nullptr;
}

int TyorvTreeView::RowOf(const TmyNode* node) const noexcept {
    if (!node) return -1;
    const auto it = std::find(FFlat.begin(), FFlat.end(), node);
    return it == FFlat.end() ? -1 : static_cast<int>(it - FFlat.begin());
}

void TyorvTreeView::SetCurrentExpanded(bool toggle, bool on) {
    BeginPaintHold();
    BeginItemIndexHold();
    BeginScrollHold();
    TmyNode* p = NodeAt(ItemIndex());
    TmyNode* q = NodeAt(TopIndex());
    if (p && p->HasChildren()) {
        p->SetExpanded(toggle ? !p->Expanded() : on);
        const int row = RowOf(p);
        SelectIndex(row);
        // The old top row stays on top; when it was closed away, the branch that hid it does.
        int top = -1;
        for (const TmyNode* n = q; n && top < 0; n = n->Parent()) top = RowOf(n);
        SetTopIndex(std::max(top, 0));
        if (p->Expanded()) {
            const int shown = p->ChildList()->VisibleCount();
            if (shown >= VisibleRows()) {
                SetTopIndex(row);
            } else {
                const TmyNodeList* children = p->ChildList();
                const int last = RowOf(children->Items(children->Count() - 1));
                if (last - TopIndex() >= VisibleRows()) ScrollToBottom(last);
            }
        }
    }
    EndScrollHold();
    EndItemIndexHold();
    EndPaintHold();
}

void TyorvTreeView::ToggleSelected() { SetCurrentExpanded(true, false); }

void TyorvTreeView::SetSelectedExpanded(bool on) { SetCurrentExpanded(false, on); }

void TyorvTreeView::SelectNode(TmyNode* node, bool expand) {
    const int row = RowOf(node);
    if (row < 0) return;
    BeginPaintHold();
    SelectIndex(row);
    if (expand) SetSelectedExpanded(true);
    EndPaintHold();
}

void TyorvTreeView::SelectAndExpand(TmyNode* node) {
    ClearSelection();
    SetItemIndex(RowOf(node));
    SetSelectedExpanded(true);
}

void TyorvTreeView::DoPointerDown(const QPoint& pos, Qt::KeyboardModifiers mods) {
    BeginItemIndexHold();
    TcustomYorvListBox::DoPointerDown(pos, mods);
    ToggleSelected();
    EndItemIndexHold();
}

bool TyorvTreeView::DoKey(int key, Qt::KeyboardModifiers mods) {
    TmyNode* node = SelectedNode();
    if (key == Qt::Key_Left && node) {
        if (node->Expanded() && node->HasChildren()) {
            SetSelectedExpanded(false);
        } else if (TmyNode* parent = node->Parent()) {
            ClearSelection();
            SelectIndex(RowOf(parent));
        }
        return true;
    }
    if (key == Qt::Key_Right && node) {
        if (node->HasChildren()) {
            if (node->Expanded()) {
                ClearSelection();
                SelectIndex(ItemIndex() + 1);
            } else {
                SetSelectedExpanded(true);
            }
        }
        return true;
    }
    return TcustomYorvListBox::DoKey(key, mods);
}

void TyorvTreeView::PaintRow(QPainter& p, int index, const QRect& rect, TyorvListItemState state) {
    if (TmyNode* pending = NodeAt(index); pending && pending->CaptionPending() && OnMakeCaption)
        OnMakeCaption(pending, index);
    if (OnPaintItem) {
        TcustomYorvListBox::PaintRow(p, index, rect, state);
        return;
    }
    // Without an owner painter the tree shows each caption in mark-up, indented by its level,
    // with a sign for branches.
    const TmyNode* node = NodeAt(index);
    if (!node) return;
    const bool selected = state & lisSelected;
    if (selected) p.fillRect(rect, palette().highlight());
    const QColor ink = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    QRect r = rect.adjusted(4 + node->Level() * FIndent, 0, 0, 0);
    p.setPen(ink);
    p.setFont(font());
    if (node->HasChildren())
        p.drawText(QRect(r.left(), r.top(), FIndent, r.height()), Qt::AlignCenter,
                   node->Expanded() ? QStringLiteral("\u2212") : QStringLiteral("+"));
    r.setLeft(r.left() + FIndent);
    TpainterMarkupCanvas canvas(p);
    canvas.Font = TmarkupFont::FromFont(font(), ink);
    // The caption's own colours may be the highlight's (the Dark skin's headings are amber).
    if (selected) canvas.ForcedColor = ink;
    // A caption of several lines (a format with line breaks) takes them when the row has the
    // height; otherwise its lines follow each other on one, spaced apart. Either way text that
    // does not fit ends in an ellipsis at the row's edge.
    const TtextMetrics metrics = FontMetricsOf(font(), p.device());
    const QString& caption = node->Caption();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | MarkupElide;
    if (!caption.contains(u'\n')) {
        DrawMarkupLine(caption, r, canvas, false, metrics, flags);
        return;
    }
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const int lines = static_cast<int>(text.count(u'\n')) + 1;
    if (metrics.Height > 0 && r.height() >= lines * metrics.Height)
        DrawMarkupText(text, r, canvas, metrics, flags);
    else
        DrawMarkupLine(text.replace(u'\n', QStringLiteral("   ")), r, canvas, false, metrics, flags);
}
