/*
 * Builds the album chooser: a skinned frame with a caption, an album tree built with genres, and
 * OK and Cancel buttons. OK, a double tap and the enabled state of OK all go through
 * SelectedAlbum. That returns the jukebox's own album list when the selection is one, or otherwise
 * a new list copied from the selected node. Execute runs the dialog modally and returns that list
 * only when it is accepted.
 */
#include "core/ui/choose_cd_dialog.h"
#include "core/ui/dialog_size.h"

#include "core/ui/album_tree.h"
#include "core/ui/dialog_size.h"
#include "jukebox/jukebox_list.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"
#include "skin/skinned_ok_cancel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmChooseCD::TfrmChooseCD(TcustomJukeboxList& list, QWidget* parent) : QDialog(parent), FList(list) {
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(this, QStringLiteral("frmChooseCD"));
    setWindowTitle(QStringLiteral("Choose CD"));
    frame.Caption->setText(QStringLiteral("Choose an album to queue"));
    frame.Layout->addWidget(frame.Caption);
    FTree = new TalbumTree(frame.Panel);
    FTree->setObjectName(QStringLiteral("tvAlbums"));
    frame.Layout->addWidget(FTree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOK = MakeDialogButton(frame.Panel, QStringLiteral("OK"), "btnOK");
    FCancel = MakeDialogButton(frame.Panel, QStringLiteral("Cancel"), "btnCancel");
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    frame.Layout->addLayout(buttons);
    MatchTextToPanel(frame.Panel, {frame.Caption});
    FOK->OnClick = [this](TObject*) {
        if (SelectedAlbum()) accept();
    };
    FCancel->OnClick = [this](TObject*) { reject(); };
    FTree->Build(list, true);
    // Wraps the tree's own caption handler instead of replacing it, so opened levels still get
    // captions before OK is refreshed.
    FTree->OnItemIndexChange = [this, caption = FTree->OnItemIndexChange](TObject* sender) {
        if (caption) caption(sender);
        UpdateOK();
    };
    FTree->OnActivate = [this] {
        if (SelectedAlbum()) accept();
    };
    UpdateOK();
    resize(720, 760);
    FitDialogToScreen(this);
}

// The wrapped handler captures this; clearing it keeps the tree from calling into the dialog while
// the dialog's children are destroyed.
TfrmChooseCD::~TfrmChooseCD() { FTree->OnItemIndexChange = nullptr; }

void TfrmChooseCD::UpdateOK() { FOK->setEnabled(SelectedAlbum() != nullptr); }

TaudioTagListPtr TfrmChooseCD::SelectedAlbum() const {
    TaudioTagList* album = FTree->SelectedAlbum();
    if (!album || album->Count() == 0) return nullptr;
    TaudioTagAlbumList& albums = FList.AlbumList();
    // A list found in AlbumList is returned as that shared list; on a miss the node's list is
    // copied into a new one.
    if (const int index = albums.IndexOfList(album); index >= 0) return albums.Lists(index);
    // An album of a genre is that genre's own list: its tracks, in their order.
    auto copy = std::make_shared<TaudioTagList>();
    copy->SetTitle(album->Title());
    for (int i = 0; i < album->Count(); ++i) copy->Add(album->Items(i));
    return copy;
}

TaudioTagListPtr TfrmChooseCD::Execute(TcustomJukeboxList& list, QWidget* parent) {
    TfrmChooseCD chooser(list, parent);
    // SelectedAlbum is read after exec returns, while the chooser and its tree still exist.
    return chooser.exec() == QDialog::Accepted ? chooser.SelectedAlbum() : nullptr;
}
