#include "jukebox/ui/tree_sinks.h"

#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "skin/touch_tree_view.h"
#include "support/memory_tree_sink.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree as indented "caption|has data" lines, walked through the sink interface alone.
void Dump(const IjukeboxTreeSink& sink, const TtreeSinkNode* node, int depth, QStringList& out) {
    for (int i = 0; i < sink.ChildCount(node); ++i) {
        const TtreeSinkNode* child = sink.Child(node, i);
        EXPECT_EQ(sink.NodeParent(child), node);
        out << QString(depth, QLatin1Char(' ')) + sink.NodeText(child) +
                   (sink.NodeData(child) ? "|data" : "");
        Dump(sink, child, depth + 1, out);
    }
}

QStringList BuildWith(IjukeboxTreeSink& sink, TcustomJukeboxList& list) {
    TcustomJukeboxListViewer2 viewer(sink);
    viewer.SetJukeboxList(&list);
    viewer.DisplayMode = {dmArtists, dmAlbums, dmInvalid, dmCompilations, dmGenres, dmVideo};
    viewer.Build();
    viewer.Build();  // a second build replaces the first
    QStringList out;
    Dump(sink, nullptr, 0, out);
    return out;
}

TEST(TreeSinks, TouchTreeAndTreeWidgetHoldTheViewersTree) {
    TcustomJukeboxList list;
    list.ReadOnly = true;
    list.GlobalList().BeginUpdate();
    int n = 0;
    for (const char* artist : {"Air", "Air", "Bob", "", "Cat"}) {
        ++n;
        auto t = vjtest::Track(QStringLiteral("/m/%1.mp3").arg(n), QString::fromUtf8(artist),
                               QStringLiteral("T%1").arg(n));
        t->SetAlbum(QStringLiteral("Album %1").arg(QString::fromUtf8(artist)));
        t->SetGenreString(QStringLiteral("Pop"));
        list.GlobalList().Add(t);
    }
    list.GlobalList().EndUpdate();

    TmemoryTreeSink memory;
    const QStringList want = BuildWith(memory, list);
    ASSERT_GT(want.size(), 40);

    TyorvTreeView view;
    int rebuilds = 0;
    TyorvTreeSink touch(view);
    view.Items().OnChange = [&, inner = view.Items().OnChange] {
        ++rebuilds;
        if (inner) inner();
    };
    EXPECT_EQ(BuildWith(touch, list), want);
    EXPECT_EQ(rebuilds, 2);       // once per build
    EXPECT_EQ(view.Count(), 41);  // the top-level rows

    QTreeWidget widget;
    TtreeWidgetSink items(widget);
    EXPECT_EQ(BuildWith(items, list), want);
    EXPECT_EQ(widget.topLevelItemCount(), 41);
}

}  // namespace
