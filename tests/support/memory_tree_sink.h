// A tree sink that keeps its nodes in memory, for the viewer and browsing tests: the tree can be
// printed as indented lines and walked by caption.
#pragma once

#include "jukebox/jukebox_tree_sink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TtreeSinkNode {
    QString Caption;
    TObject* Data = nullptr;
    TtreeSinkNode* Parent = nullptr;
    bool Deferred = false;
    std::vector<std::unique_ptr<TtreeSinkNode>> Children;
};

class TmemoryTreeSink : public IjukeboxTreeSink {
public:
    TtreeSinkNode Root;
    int Builds = 0;
    bool Building = false;
    bool CanDefer = false;  // whether nodes may wait for their children

    void BeginBuild() override {
        Root.Children.clear();
        Building = true;
    }
    void EndBuild() override {
        Building = false;
        ++Builds;
    }
    TtreeSinkNode* AddNode(TtreeSinkNode* parent, const QString& caption, TObject* data) override {
        TtreeSinkNode& p = parent ? *parent : Root;
        auto node = std::make_unique<TtreeSinkNode>();
        node->Caption = caption;
        node->Data = data;
        node->Parent = parent;
        p.Children.push_back(std::move(node));
        return p.Children.back().get();
    }
    void SetNodeData(TtreeSinkNode* node, TObject* data) override { node->Data = data; }
    TtreeSinkNode* InsertTopNode(int index, const QString& caption, TObject* data) override {
        auto node = std::make_unique<TtreeSinkNode>();
        node->Caption = caption;
        node->Data = data;
        return Root.Children.insert(Root.Children.begin() + index, std::move(node))->get();
    }
    void RemoveTopNode(TtreeSinkNode* node) override {
        std::erase_if(Root.Children, [node](const auto& c) { return c.get() == node; });
    }
    bool SetChildrenDeferred(TtreeSinkNode* node) override {
        if (CanDefer) node->Deferred = true;
        return CanDefer;
    }
    TObject* NodeData(const TtreeSinkNode* node) const override { return node ? node->Data : nullptr; }
    QString NodeText(const TtreeSinkNode* node) const override { return node ? node->Caption : QString(); }
    TtreeSinkNode* NodeParent(const TtreeSinkNode* node) const override {
        return node ? node->Parent : nullptr;
    }
    int ChildCount(const TtreeSinkNode* node) const override {
        return static_cast<int>((node ? node : &Root)->Children.size());
    }
    TtreeSinkNode* Child(const TtreeSinkNode* node, int index) const override {
        const auto& c = (node ? node : &Root)->Children;
        return index >= 0 && index < static_cast<int>(c.size()) ? c[static_cast<size_t>(index)].get()
                                                                : nullptr;
    }

    // The captions of a node's children (top level for null).
    QStringList Captions(const TtreeSinkNode* node = nullptr) const {
        QStringList out;
        for (const auto& c : (node ? node : &Root)->Children) out << c->Caption;
        return out;
    }
    // The child of that caption under node (top level for null); null when none.
    TtreeSinkNode* Find(const QString& caption, const TtreeSinkNode* node = nullptr) const {
        for (const auto& c : (node ? node : &Root)->Children)
            if (c->Caption == caption) return c.get();
        return nullptr;
    }
    // The whole tree below node as indented "caption" lines, "+" marking a node that waits for
    // its children.
    QStringList Lines(const TtreeSinkNode* node = nullptr, int depth = 0) const {
        QStringList out;
        for (const auto& c : (node ? node : &Root)->Children) {
            out << QString(depth * 2, QLatin1Char(' ')) + c->Caption +
                       (c->Deferred ? QStringLiteral(" +") : QString());
            out += Lines(c.get(), depth + 1);
        }
        return out;
    }
    // A path of captions from the top level down.
    TtreeSinkNode* Path(const QStringList& captions) const {
        const TtreeSinkNode* node = nullptr;
        for (const QString& caption : captions) {
            node = Find(caption, node);
            if (!node) return nullptr;
        }
        return const_cast<TtreeSinkNode*>(node);
    }
};
