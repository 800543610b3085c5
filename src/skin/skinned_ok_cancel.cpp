/*
 * Builds the skinned message box and the pieces the other skinned dialogs share: a frameless modal
 * dialog filled by one skinned panel, with a padded column holding a caption, a plain-text message
 * and large OK and Cancel buttons. The constructor wires the buttons to accept and reject.
 * SetCaption, SetMessage and SetShowCancel fill the box before it is shown, and showEvent picks
 * the text colour from the panel's colour at that moment. Execute runs this sequence on a box that
 * lives on its stack and turns the modal result into a bool.
 */
#include "skin/skinned_ok_cancel.h"

#include "skin/my_skin_button.h"
#include "skin/my_skin_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Space added inside the panel's corner pictures on every side of the content column.
constexpr int kPadding = 20;

}  // namespace

// The button becomes a child of the given parent, but the caller still has to place it in a
// layout; 160 by 64 pixels keeps it large enough for a finger.
TmySkinButton* MakeDialogButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new TmySkinButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->SetPanelButtonSkin(true);
    button->SetCaption(caption);
    QFont font = button->font();
    font.setPointSize(16);
    font.setBold(true);
    button->setFont(font);
    button->setMinimumSize(160, 64);
    return button;
}

void MatchTextToPanel(TmySkinPanel* panel, const QList<QLabel*>& labels) {
    const QColor back = panel->SkinColors().Color1();
    // qGray weights the channels into one brightness from 0 to 255, and anything below 110 counts
    // as dark and gets white text; a panel of (40, 40, 40) gives 40 and white text, while (200,
    // 200, 200) gives black text.
    const bool dark = qGray(back.rgb()) < 110;
    for (QLabel* label : labels) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        label->setPalette(pal);
    }
}

TskinnedDialogFrame BuildSkinnedDialogFrame(QDialog* dialog, const QString& objectName) {
    dialog->setObjectName(objectName);
    dialog->setModal(true);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TmySkinPanel(dialog);
    panel->setObjectName(QStringLiteral("pnlBack"));
    outer->addWidget(panel);

    auto* layout = new QVBoxLayout(panel);
    const auto& parts = panel->Parts();
    // The margins clear the panel's skinned corners: with a TopLeft part of 12 by 10 pixels, the
    // column starts 32 pixels from the left and 30 from the top.
    layout->setContentsMargins(parts.TopLeft.width() + kPadding, parts.TopLeft.height() + kPadding,
                               parts.BottomRight.width() + kPadding, parts.BottomRight.height() + kPadding);
    layout->setSpacing(16);

    auto* caption = new QLabel(panel);
    caption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = caption->font();
    captionFont.setPointSize(20);
    captionFont.setBold(true);
    caption->setFont(captionFont);
    caption->setWordWrap(true);
    // The caption comes back unplaced, so each dialog decides where it goes in the column.
    return {panel, layout, caption};
}

TfrmSkinnedOKCancel::TfrmSkinnedOKCancel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    const TskinnedDialogFrame frame = BuildSkinnedDialogFrame(this, QStringLiteral("frmSkinnedOKCancel"));
    FPanel = frame.Panel;
    FCaptionLabel = frame.Caption;
    QVBoxLayout* layout = frame.Layout;
    layout->addWidget(FCaptionLabel);

    FMessageLabel = new QLabel(FPanel);
    FMessageLabel->setObjectName(QStringLiteral("lblMessage"));
    QFont messageFont = FMessageLabel->font();
    messageFont.setPointSize(16);
    FMessageLabel->setFont(messageFont);
    FMessageLabel->setWordWrap(true);
    // Plain text, so a message holding markup-like characters shows exactly as typed.
    FMessageLabel->setTextFormat(Qt::PlainText);
    FMessageLabel->setMinimumWidth(420);
    // A stretch factor of 1 gives the message the spare height and keeps the buttons at the
    // bottom.
    layout->addWidget(FMessageLabel, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    // The leading stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    FOK = MakeDialogButton(FPanel, QStringLiteral("OK"), "btnOK");
    FCancel = MakeDialogButton(FPanel, QStringLiteral("Cancel"), "btnCancel");
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);

    FOK->OnClick = [this](TObject*) { accept(); };
    FCancel->OnClick = [this](TObject*) { reject(); };
    FCaptionLabel->setTextFormat(Qt::PlainText);
    // The caption stays hidden until SetCaption gives it text, so an untitled box has no empty gap
    // above the message.
    FCaptionLabel->hide();
}

QString TfrmSkinnedOKCancel::Caption() const { return FCaptionLabel->text(); }

void TfrmSkinnedOKCancel::SetCaption(const QString& caption) {
    FCaptionLabel->setText(caption);
    FCaptionLabel->setVisible(!caption.isEmpty());
    setWindowTitle(caption);
}

QString TfrmSkinnedOKCancel::Message() const { return FMessageLabel->text(); }

void TfrmSkinnedOKCancel::SetMessage(const QString& message) { FMessageLabel->setText(message); }

void TfrmSkinnedOKCancel::SetShowCancel(bool value) {
    FShowCancel = value;
    // Hiding Cancel only removes the button; Escape still closes the box, as keyPressEvent shows.
    FCancel->setVisible(value);
}

void TfrmSkinnedOKCancel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            // An information box closes with Escape as with OK.
            if (FShowCancel)
                reject();
            else
                accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TfrmSkinnedOKCancel::showEvent(QShowEvent* event) {
    // The colours are read at each show, so the text follows whatever colour the skin gave the
    // panel after construction.
    MatchTextToPanel(FPanel, {FCaptionLabel, FMessageLabel});
    QDialog::showEvent(event);
}

bool TfrmSkinnedOKCancel::Execute(QWidget* parent, const QString& caption, const QString& message,
                                  bool withCancel) {
    // The box lives on the stack, so it and its child widgets are destroyed when Execute returns,
    // after exec has given its result.
    TfrmSkinnedOKCancel box(parent);
    box.SetCaption(caption);
    box.SetMessage(message);
    box.SetShowCancel(withCancel);
    return box.exec() == QDialog::Accepted;
}
