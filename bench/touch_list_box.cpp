// Scrolling a touch list of 100,000 rows by one page, painting included: the guest's swipe
// through the whole library must never lag. Rows are painted in mark-up as the windows do.
#include "skin/touch_list_box.h"
#include "skin/markup.h"
#include "skin/markup_canvas.h"
#include "widget_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

void BM_ListScrollPage(benchmark::State& state) {
    TyorvListBox list;
    benchdata::TrepaintTarget screen(list, QSize(600, 800));
    list.SetItemHeight(32);
    list.SetCount(static_cast<int>(state.range(0)));
    const TtextMetrics metrics = FontMetricsOf(list.font());
    list.OnPaintItem = [&](TObject*, int i, const QRect& r, QPainter& p, TyorvListItemState s) {
        if (s & lisSelected) p.fillRect(r, Qt::darkBlue);
        TpainterMarkupCanvas canvas(p);
        canvas.Font = TmarkupFont::FromFont(list.font(), Qt::black);
        DrawMarkupLine(QStringLiteral("<b>Artist %1</b> - Title of track %1 [3:07]").arg(i), r, canvas, false,
                       metrics, Qt::AlignLeft | Qt::AlignVCenter);
    };
    int top = 0;
    for (auto _ : state) {
        top += list.VisibleRows();
        if (top >= list.Count()) top = 0;
        list.SetTopIndex(top);
        screen.Repaint();
    }
}
BENCHMARK(BM_ListScrollPage)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QApplication>(argc, argv); }
