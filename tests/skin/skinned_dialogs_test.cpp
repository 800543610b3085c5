/*
 * Tests of two touch-sized skinned dialogs, driven by QTest key presses and mouse clicks.
 * TfrmSkinnedOKCancel accepts on Return or OK and rejects on Escape or Cancel, except that without
 * a Cancel button Escape accepts too. Its static Execute is tested by a zero-delay timer that
 * finds the modal dialog once it runs and clicks OK. TfrmSkinnedSelectString keeps OK disabled
 * until a row is tapped, and its skinned scroll bar moves the list's top row.
 */
#include "skin/my_skin_button.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/skinned_ok_cancel.h"
#include "skin/skinned_select_string.h"
#include "skin/touch_list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// The centre in the widget's own coordinates, the position QTest clicks expect.
QPoint Middle(QWidget* w) { return w->rect().center(); }

}  // namespace

TEST(TfrmSkinnedOKCancel, ButtonsAndKeysGiveTheResult) {
    struct Case {
        bool withCancel;
        int key;
        QDialog::DialogCode want;
    };
    const Case keys[] = {
        {true, Qt::Key_Return, QDialog::Accepted},
        {true, Qt::Key_Escape, QDialog::Rejected},
        {false, Qt::Key_Escape, QDialog::Accepted},  // an information box has only OK
    };
    // A new box for each case, so no result carries over from the previous key.
    for (const auto& c : keys) {
        TfrmSkinnedOKCancel box;
        box.SetShowCancel(c.withCancel);
        box.show();
        QTest::keyClick(&box, Qt::Key(c.key));
        EXPECT_EQ(box.result(), c.want) << c.key;
    }

    TfrmSkinnedOKCancel box;
    box.SetCaption(QStringLiteral("Clear the queue?"));
    box.SetMessage(QStringLiteral("All 12 tracks leave the queue."));
    box.show();
    EXPECT_TRUE(box.CancelButton()->isVisible());
    EXPECT_GE(box.OKButton()->height(), 64) << "touch-sized";
    QTest::mouseClick(box.CancelButton(), Qt::LeftButton, {}, Middle(box.CancelButton()));
    EXPECT_EQ(box.result(), QDialog::Rejected);

    // The same box is shown again after Cancel is hidden, since isVisible is only true for a shown
    // dialog.
    box.SetShowCancel(false);
    box.show();
    EXPECT_FALSE(box.CancelButton()->isVisible());
    QTest::mouseClick(box.OKButton(), Qt::LeftButton, {}, Middle(box.OKButton()));
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(TfrmSkinnedOKCancel, ExecuteReturnsTheChoice) {
    // Execute blocks in a modal loop, so the click has to come from this timer, which fires once
    // that loop is running.
    QTimer::singleShot(0, [] {
        auto* box = dynamic_cast<TfrmSkinnedOKCancel*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Message(), QStringLiteral("Stop?"));
        QTest::mouseClick(box->OKButton(), Qt::LeftButton, {}, Middle(box->OKButton()));
    });
    EXPECT_TRUE(TfrmSkinnedOKCancel::Execute(nullptr, QStringLiteral("Party"), QStringLiteral("Stop?")));
}

TEST(TfrmSkinnedSelectString, TapChoosesARowAndOKAcceptsIt) {
    TfrmSkinnedSelectString chooser;
    chooser.SetCaption(QStringLiteral("Choose a playlist"));
    QStringList items;
    for (int i = 0; i < 30; ++i) items << QStringLiteral("Playlist %1").arg(i);
    chooser.SetItems(items);
    // 600 pixels cannot hold 30 rows, so the scroll bar gets a maximum above 0.
    chooser.resize(600, 600);
    chooser.show();
    EXPECT_EQ(chooser.ItemIndex(), -1);
    EXPECT_FALSE(chooser.OKButton()->isEnabled()) << "nothing chosen yet";
    EXPECT_GT(chooser.ScrollBar()->Max(), 0) << "30 rows do not fit";

    TyorvListBox* list = chooser.List();
    // One row height plus 5 pixels down lands in the second row while the list shows row 0 on top,
    // e.g. y 21 for 16-pixel rows.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, list->ItemHeight() + 5));
    EXPECT_EQ(chooser.ItemIndex(), 1);
    EXPECT_EQ(chooser.SelectedString(), QStringLiteral("Playlist 1"));
    EXPECT_TRUE(chooser.OKButton()->isEnabled());

    // The skinned bar scrolls the list.
    chooser.ScrollBar()->SetPosition(5);
    // The bar's position becomes the list's top row one for one.
    EXPECT_EQ(list->TopIndex(), 5);

    QTest::mouseClick(chooser.OKButton(), Qt::LeftButton, {}, Middle(chooser.OKButton()));
    EXPECT_EQ(chooser.result(), QDialog::Accepted);

    TfrmSkinnedSelectString empty;
    empty.SetItems({});
    empty.show();
    // With no rows nothing can be chosen, so Return must not accept the dialog.
    QTest::keyClick(&empty, Qt::Key_Return);
    EXPECT_NE(empty.result(), QDialog::Accepted) << "OK needs a chosen row";
}
