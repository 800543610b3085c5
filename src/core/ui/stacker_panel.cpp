/*
 * Builds the stacker's strip as one row: a previous-CD button, a centred label for the current CD,
 * a next-CD button, a "Random" check button and a "Stacker" button. SetActions connects each
 * button's click to a window action through Trigger. Refresh is called with the stacker's state
 * each time it changes. It recomputes the panel's visibility, the label text, both neighbour
 * captions, whether those buttons are enabled, and the Random check.
 */
#include "core/ui/stacker_panel.h"

#include "common/markup_escape.h"
#include "jukebox/audio_tag_stacker.h"
#include "skin/default_skin.h"
#include "skin/my_skin_button.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Every stacker button gets the panel-button skin, a 56 px minimum height, a caller-chosen minimum
// width and a bold 12 pt caption.
TmySkinButton* CDButton(QWidget* parent, const char* name, int minWidth) {
    auto* button = new TmySkinButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetPanelButtonSkin(true);
    button->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    button->setMinimumSize(minWidth, 56);
    QFont font = button->font();
    font.setPointSize(12);
    font.setBold(true);
    button->setFont(font);
    return button;
}

// A null or disabled action is ignored, so SetActions may be given null for any button.
void Trigger(QAction* action) {
    if (action && action->isEnabled()) action->trigger();
}

}  // namespace

// Previous, current and next share the row's spare width 2:3:2, while Random and Stacker keep
// their natural width. The panel starts hidden until Refresh decides to show it.
TstackerPanel::TstackerPanel(QWidget* parent) : TmySkinPanel(parent) {
    setObjectName(QStringLiteral("StackerPanel"));
    FPrevious = CDButton(this, "StackerPreviousCD", 180);
    FCurrent = new QLabel(this);
    FCurrent->setObjectName(QStringLiteral("StackerCurrentCD"));
    // Plain text, so a CD title containing markup is drawn literally.
    FCurrent->setTextFormat(Qt::PlainText);
    FCurrent->setAlignment(Qt::AlignCenter);
    QFont font = FCurrent->font();
    font.setPointSize(15);
    font.setBold(true);
    FCurrent->setFont(font);
    FNext = CDButton(this, "StackerNextCD", 180);
    FRandom = CDButton(this, "StackerRandom", 110);
    FRandom->SetCaption(QStringLiteral("Random"));
    FRandom->SetIsCheckButton(true);
    FStacker = CDButton(this, "StackerButton", 110);
    FStacker->SetCaption(QStringLiteral("Stacker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(FPrevious, 2);
    row->addWidget(FCurrent, 3);
    row->addWidget(FNext, 2);
    row->addWidget(FRandom);
    row->addWidget(FStacker);
    hide();
}

void TstackerPanel::SetActions(QAction* previousCD, QAction* nextCD, QAction* random, QAction* configure) {
    FPrevious->OnClick = [previousCD](TObject*) { Trigger(previousCD); };
    FNext->OnClick = [nextCD](TObject*) { Trigger(nextCD); };
    FRandom->OnClick = [random](TObject*) { Trigger(random); };
    FStacker->OnClick = [configure](TObject*) { Trigger(configure); };
}

void TstackerPanel::Refresh(const TaudioTagStacker& stacker, bool locked) {
    setVisible(stacker.Active() && !locked);
    // Stepping only makes sense in order with at least one CD: this flag drives both neighbour
    // captions and whether those buttons can be pressed.
    const bool sequential = !stacker.Random() && stacker.Count() > 0;
    // A CD's name is outside text: an "&" in it is shown, not taken for the access key.
    const auto elided = [](const TmySkinButton* b, const QString& text) {
        // The room left for a name is the button's width less 16 px, but never under 60: a 180 px
        // button leaves 164 px, a 50 px one still gets 60.
        return EscapeMnemonic(
            QFontMetrics(b->font()).elidedText(text, Qt::ElideRight, std::max(b->width() - 16, 60)));
    };
    // An empty stacker wins over random mode, so zero CDs shows "No CDs loaded" even with Random
    // checked.
    if (stacker.Count() == 0) {
        FCurrent->setText(QStringLiteral("No CDs loaded"));
    } else if (stacker.Random()) {
        FCurrent->setText(QStringLiteral("Random: %1 CDs").arg(stacker.Count()));
    } else {
        // The title comes from the current CD's list when there is one, otherwise from the list at
        // the current index. The index is zero-based, so index 0 reads "CD 1".
        const TaudioTagListPtr& cd = stacker.CurrentCD();
        const int index = stacker.CurrentCDIndex();
        FCurrent->setText(
            QStringLiteral("CD %1: %2").arg(index + 1).arg(cd ? cd->Title() : stacker.ListAt(index).Title()));
    }
    // In order the neighbours show their names ("< name", "name >"); in random mode or when empty
    // they fall back to fixed captions.
    FPrevious->SetCaption(sequential ? QStringLiteral("< ") + elided(FPrevious, stacker.PreviousCDName())
                                     : QStringLiteral("Previous CD"));
    FNext->SetCaption(sequential ? elided(FNext, stacker.NextCDName()) + QStringLiteral(" >")
                                 : QStringLiteral("Next CD"));
    FPrevious->setEnabled(sequential);
    FNext->setEnabled(sequential);
    FRandom->SetChecked(stacker.Random());
}
