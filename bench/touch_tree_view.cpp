// Opening a branch of 200 albums in a tree of 3,000 artists: a tap on an artist closes the open
// branch, opens the new one, rebuilds the rows, corrects the scroll position and repaints.
#include "skin/touch_tree_view.h"
#include "widget_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

void BM_TreeOpenBranch(benchmark::State& state) {
    const int artists = static_cast<int>(state.range(0));
    const int albums = static_cast<int>(state.range(1));
    TyorvTreeView tree;
    benchdata::TrepaintTarget screen(tree, QSize(600, 800));
    tree.SetItemHeight(32);
    tree.Items().BeginUpdate();
    for (int a = 0; a < artists; ++a) {
        TmyNode* artist = tree.Items().Add();
        artist->SetCaption(QStringLiteral("Artist %1").arg(a));
        for (int b = 0; b < albums; ++b)
            artist->Children().Add()->SetCaption(QStringLiteral("Album %1").arg(b));
    }
    tree.Items().EndUpdate();
    int next = 0;
    for (auto _ : state) {
        next = (next + 997) % artists;  // a different branch every time, far from the last one
        tree.SelectNode(tree.Items().Items(next), true);
        screen.Repaint();  // the tree paints its own rows in mark-up
    }
}
BENCHMARK(BM_TreeOpenBranch)->Args({3000, 200})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QApplication>(argc, argv); }
