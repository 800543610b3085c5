#include "skin/touch_tree_view.h"

#include "skin/markup.h"
#include "skin/touch_input.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

using namespace vjtest;

namespace {

// A tree of top-level nodes "A0".. with the given numbers of children "A0/0"..; ten visible rows.
struct TreeFixture {
    TyorvTreeView Tree;
    explicit TreeFixture(std::initializer_list<int> children) {
        Tree.resize(200, 160);
        Tree.Items().BeginUpdate();
        int a = 0;
        for (int n : children) {
            TmyNode* node = Tree.Items().Add();
            node->SetCaption(QStringLiteral("A%1").arg(a));
            for (int c = 0; c < n; ++c)
                node->Children().Add()->SetCaption(QStringLiteral("A%1/%2").arg(a).arg(c));
            ++a;
        }
        Tree.Items().EndUpdate();
    }
    TmyNode* Top(int i) { return Tree.Items().Items(i); }
    QString CaptionAt(int row) const {
        const TmyNode* n = Tree.NodeAt(row);
        return n ? n->Caption() : QString();
    }
    void TapRow(int visibleRow) { Tap(Tree, QPoint(20, visibleRow * 16 + 8)); }
};

}  // namespace

TEST(TyorvTreeView, NodesFlattenDepthFirstThroughExpandedBranchesOnly) {
    TmyNodeList root;
    TmyNode* a = root.Add();
    TmyNode* b = root.Add();
    TmyNode* a1 = a->Children().Add();
    a->Children().Add();
    TmyNode* a1x = a1->Children().Add();
    b->Children().Add();
    EXPECT_FALSE(a1x->HasChildren());
    a1x->SetExpanded(true);  // no children: stays closed
    EXPECT_FALSE(a1x->Expanded());
    EXPECT_EQ(a1x->Level(), 2);
    EXPECT_EQ(a1x->Parent(), a1);
    EXPECT_EQ(a->Parent(), nullptr);

    EXPECT_EQ(root.VisibleCount(), 2);
    a1x->ExpandAncestors();
    EXPECT_TRUE(a->Expanded());
    EXPECT_TRUE(a1->Expanded());
    b->SetExpanded(true);  // the root list here is not single-branch: both stay open
    EXPECT_EQ(root.VisibleCount(), 6);
    std::vector<TmyNode*> flat;
    root.Flatten(flat);
    ASSERT_EQ(flat.size(), 6u);
    EXPECT_EQ(flat[1], a1);
    EXPECT_EQ(flat[2], a1x);
    EXPECT_EQ(flat[4], b);
    root.CollapseAll();
    EXPECT_EQ(root.VisibleCount(), 2);
    EXPECT_FALSE(a1->Expanded());
    a1->Children().Clear();
    EXPECT_FALSE(a1->HasChildren());
}

TEST(TyorvTreeView, ATapSelectsARowAndOpensOrClosesItsBranch) {
    TreeFixture f{3, 2, 0};
    int itemChanges = 0;
    f.Tree.OnItemIndexChange = [&](TObject*) { ++itemChanges; };
    f.TapRow(1);
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(1));
    EXPECT_TRUE(f.Top(1)->Expanded());
    EXPECT_EQ(f.Tree.Count(), 5);
    EXPECT_EQ(f.CaptionAt(2), "A1/0");
    EXPECT_EQ(itemChanges, 1);  // one tap, one notification

    f.TapRow(1);  // the same row again closes it
    EXPECT_FALSE(f.Top(1)->Expanded());
    EXPECT_EQ(f.Tree.Count(), 3);
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(1));
    EXPECT_EQ(f.Tree.SelCount(), 1);

    f.TapRow(2);  // a leaf is only selected
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(2));
    EXPECT_EQ(f.Tree.Count(), 3);
}

TEST(TyorvTreeView, OpeningASecondBranchClosesTheFirst) {
    TreeFixture f{3, 2, 4};
    f.TapRow(0);
    EXPECT_EQ(f.Tree.Count(), 6);
    f.TapRow(5);  // "A2" below the open branch
    EXPECT_FALSE(f.Top(0)->Expanded());
    EXPECT_TRUE(f.Top(2)->Expanded());
    EXPECT_EQ(f.Tree.Count(), 7);
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(2));
    EXPECT_EQ(f.CaptionAt(3), "A2/0");
}

TEST(TyorvTreeView, OpeningABranchScrollsSoThatItShows) {
    // More children than fit: the branch node goes to the top.
    TreeFixture big{1, 1, 1, 1, 1, 30, 1};
    big.TapRow(5);
    EXPECT_EQ(big.Tree.TopIndex(), 5);
    EXPECT_EQ(big.Tree.SelectedNode(), big.Top(5));

    // A few children near the bottom: scrolled just far enough to show the last child.
    TreeFixture few{0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    few.TapRow(8);
    EXPECT_EQ(few.Tree.TopIndex(), 3);  // last child at row 12 is the last visible row
    EXPECT_EQ(few.Tree.LastVisible(), 12);

    // Room enough: the top row stays where it was.
    TreeFixture room{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    room.Tree.SetTopIndex(1);
    room.TapRow(3);  // "A4"
    EXPECT_EQ(room.Tree.TopIndex(), 1);
    EXPECT_EQ(room.CaptionAt(room.Tree.ItemIndex()), "A4");
}

TEST(TyorvTreeView, ClosingTheBranchThatHoldsTheTopRowKeepsTheBranchOnTop) {
    TreeFixture f{30, 0, 0};
    f.TapRow(0);
    for (int i = 0; i < 12; ++i) Wheel(f.Tree, -1);  // a child of A0 is on top, A0 out of view
    ASSERT_EQ(f.CaptionAt(f.Tree.TopIndex()), "A0/11");
    f.Tree.ToggleSelected();
    EXPECT_FALSE(f.Top(0)->Expanded());
    EXPECT_EQ(f.Tree.TopIndex(), 0);
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(0));
}

TEST(TyorvTreeView, LeftAndRightKeysCloseOpenAndWalkTheBranch) {
    TreeFixture f{2, 2};
    f.Tree.SelectNode(f.Top(1), false);
    Key(f.Tree, Qt::Key_Right);  // opens
    EXPECT_TRUE(f.Top(1)->Expanded());
    Key(f.Tree, Qt::Key_Right);  // walks into the first child
    EXPECT_EQ(f.CaptionAt(f.Tree.ItemIndex()), "A1/0");
    Key(f.Tree, Qt::Key_Left);  // a child goes to its parent
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(1));
    EXPECT_EQ(f.Tree.SelCount(), 1);
    Key(f.Tree, Qt::Key_Left);  // an open parent closes
    EXPECT_FALSE(f.Top(1)->Expanded());
    Key(f.Tree, Qt::Key_Up);
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(0));
}

TEST(TyorvTreeView, SelectAndExpandOpensTheNodesBranch) {
    TreeFixture f{2, 3};
    f.Tree.SelectAndExpand(f.Top(1));
    EXPECT_TRUE(f.Top(1)->Expanded());
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(1));
    f.Tree.SelectNode(f.Top(0), true);
    EXPECT_TRUE(f.Top(0)->Expanded());
    EXPECT_FALSE(f.Top(1)->Expanded());
}

TEST(TyorvTreeView, PaintsItsOwnRowsWithoutAnOwnerPainter) {
    TreeFixture f{2};
    f.Top(0)->SetCaption(QStringLiteral("<b>Bold</b> artist"));
    f.TapRow(0);
    QImage image(f.Tree.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    f.Tree.render(&image);
    // The selected row is highlighted; the rows below the tree's three rows keep the background.
    EXPECT_NE(image.pixelColor(150, 8), f.Tree.Color());
    EXPECT_EQ(image.pixelColor(150, 100), f.Tree.Color());
}

// A pending caption is made as its row is painted, once, and only for rows on screen: a list
// of thousands of tracks costs its visible rows. A caption set meanwhile is not made again.
TEST(TyorvTreeView, PendingCaptionsAreMadeOnlyForThePaintedRows) {
    TyorvTreeView tree;
    tree.resize(200, 160);  // ten rows of 16 px
    tree.Items().BeginUpdate();
    for (int i = 0; i < 1000; ++i) tree.Items().Add()->SetCaptionPending();
    tree.Items().EndUpdate();
    tree.Items().Items(1)->SetCaption(QStringLiteral("set"));
    std::vector<int> made;
    tree.OnMakeCaption = [&](TmyNode* node, int row) {
        made.push_back(row);
        node->SetCaption(QStringLiteral("row %1").arg(row));
    };
    QImage image(tree.size(), QImage::Format_ARGB32);
    auto paint = [&] { tree.render(&image); };
    paint();
    ASSERT_FALSE(made.empty());
    EXPECT_LE(made.size(), 11u);  // a partly shown eleventh row at most
    EXPECT_EQ(std::count(made.begin(), made.end(), 1), 0);
    EXPECT_EQ(tree.Items().Items(0)->Caption(), QStringLiteral("row 0"));
    EXPECT_FALSE(tree.Items().Items(0)->CaptionPending());
    EXPECT_TRUE(tree.Items().Items(500)->CaptionPending());
    const std::size_t first = made.size();
    paint();  // painted again: nothing new to make
    EXPECT_EQ(made.size(), first);
    tree.SetTopIndex(500);
    paint();
    EXPECT_EQ(tree.Items().Items(500)->Caption(), QStringLiteral("row 500"));
    EXPECT_TRUE(tree.Items().Items(300)->CaptionPending());
    tree.OnMakeCaption = nullptr;
}

TEST(TyorvTreeView, ATouchSwipeScrollsWithoutOpeningABranch) {
    TreeFixture f{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    qint64 now = 0;
    f.Tree.SetClock([&] { return now; });
    f.Tree.SetTouchMode(true);
    Press(f.Tree, QPoint(20, 150));
    now += 200;
    Move(f.Tree, QPoint(20, 100));
    now += 200;
    Release(f.Tree, QPoint(20, 70));  // slow: no glide
    EXPECT_EQ(f.Tree.TopIndex(), 5);
    EXPECT_FALSE(f.Tree.MomentumActive());
    EXPECT_EQ(f.Tree.ItemIndex(), -1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(f.Top(i)->Expanded());
    f.TapRow(0);  // a tap still opens
    EXPECT_TRUE(f.Top(5)->Expanded());
}

TEST(TyorvTreeView, ClosingABranchClosesEverythingBelowIt) {
    TreeFixture f{2, 0};
    TmyNode* child = f.Top(0)->Children().Items(0);
    child->Children().Add()->SetCaption(QStringLiteral("A0/0/0"));
    f.Tree.SelectNode(f.Top(0), true);
    f.Tree.SelectNode(child, true);
    EXPECT_TRUE(f.Top(0)->Expanded());
    EXPECT_TRUE(child->Expanded());
    EXPECT_EQ(f.Tree.Count(), 5);
    f.Tree.SelectNode(f.Top(0), false);
    f.Tree.ToggleSelected();
    EXPECT_FALSE(child->Expanded());
    f.Tree.ToggleSelected();  // reopened: its child branch stays closed
    EXPECT_EQ(f.Tree.Count(), 4);
}

TEST(TyorvTreeView, ABranchWaitingForItsChildrenGetsThemWhenFirstTapped) {
    TreeFixture f{0, 0, 0};
    f.Top(0)->SetChildrenDeferred(true);
    f.Top(1)->SetChildrenDeferred(true);
    int fills = 0, rebuilds = 0;
    f.Tree.Items().OnFillChildren = [&](TmyNode* node) {
        ++fills;
        if (node != f.Top(0)) return;  // A1's fill finds nothing
        for (int c = 0; c < 3; ++c) node->Children().Add()->SetCaption(QStringLiteral("A0/%1").arg(c));
    };
    const auto rebuild = f.Tree.Items().OnChange;
    f.Tree.Items().OnChange = [&] {
        ++rebuilds;
        rebuild();
    };
    EXPECT_TRUE(f.Top(0)->HasChildren());  // shown as a branch before it has any

    f.TapRow(0);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(rebuilds, 1);  // one row rebuild for the filled and opened branch
    EXPECT_TRUE(f.Top(0)->Expanded());
    EXPECT_EQ(f.Tree.Count(), 6);
    EXPECT_EQ(f.CaptionAt(3), "A0/2");
    f.TapRow(0);
    f.TapRow(0);  // closed and opened again: filled once
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(f.Tree.Count(), 6);

    f.TapRow(4);  // "A1": nothing came, so it is a leaf and only selected
    EXPECT_EQ(fills, 2);
    EXPECT_FALSE(f.Top(1)->Expanded());
    EXPECT_FALSE(f.Top(1)->HasChildren());
    EXPECT_EQ(f.Tree.SelectedNode(), f.Top(1));
    EXPECT_EQ(f.Tree.Count(), 6);
}

// The rows of the ink in a band of the picture (pixels unlike the background).
static std::vector<int> InkRows(const QImage& image, const QRect& band, const QColor& background) {
    std::vector<int> rows;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (image.pixelColor(x, y) != background) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// A caption with a line break takes two lines when the row has room for them, else its lines
// follow each other on one.
TEST(TyorvTreeView, CaptionsOfTwoLinesTakeTwoLinesWhenTheRowHasTheHeight) {
    TreeFixture f{0};
    f.Tree.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QFontMetrics fm(f.Tree.font());
    auto render = [&] {
        QImage image(f.Tree.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        f.Tree.render(&image);
        return image;
    };
    f.Top(0)->SetCaption(QStringLiteral("Title\r\nArtist"));
    f.Tree.SetItemHeight(fm.height() * 2 + 4);
    std::vector<int> ink = InkRows(render(), QRect(0, 0, 200, fm.height() * 2 + 4), f.Tree.Color());
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.back() - ink.front(), fm.height()) << "two lines, one over the other";

    f.Tree.SetItemHeight(fm.height() + 2);
    ink = InkRows(render(), QRect(0, 0, 200, fm.height() + 2), f.Tree.Color());
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.back() - ink.front(), fm.height());
}

// A selected row draws its caption in the highlight's text colour whatever colour its mark-up
// names, so a skin whose headings share the highlight's colour keeps them readable.
TEST(TyorvTreeView, ASelectedRowShowsItsCaptionOnTheHighlight) {
    TreeFixture f{0};
    const QColor highlight = f.Tree.palette().color(QPalette::Highlight);
    f.Top(0)->SetCaption(FontToTag(f.Tree.font(), highlight) + QStringLiteral("<b>HEADING</b>"));
    f.TapRow(0);
    ASSERT_EQ(f.Tree.SelectedNode(), f.Top(0));
    QImage image(f.Tree.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    f.Tree.render(&image);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) != highlight;
    EXPECT_GT(ink, 20);
}
