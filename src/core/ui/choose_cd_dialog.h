// TfrmChooseCD: the album chooser of "Queue Album": the library tree with albums, compilations,
// genres and their albums; OK takes the selected entry only when it is an album. Touch-sized on a
// skinned panel. UI thread only.
#pragma once

#include "library/records/audio_tag_list_list.h"

#include <QDialog>

class TalbumTree;
class TcustomJukeboxList;
class TmySkinButton;

class TfrmChooseCD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChooseCD(TcustomJukeboxList& list, QWidget* parent = nullptr);
    ~TfrmChooseCD() override;

    TalbumTree* Tree() const noexcept { return FTree; }
    TmySkinButton* OKButton() const noexcept { return FOK; }
    TmySkinButton* CancelButton() const noexcept { return FCancel; }
    // The album selected now; null when the selection is no album.
    TaudioTagListPtr SelectedAlbum() const;

    // Shows the chooser modally; the chosen album, null when cancelled.
    static TaudioTagListPtr Execute(TcustomJukeboxList& list, QWidget* parent = nullptr);

private:
    void UpdateOK();

    TcustomJukeboxList& FList;
    TalbumTree* FTree;
    TmySkinButton* FOK;
    TmySkinButton* FCancel;
};
