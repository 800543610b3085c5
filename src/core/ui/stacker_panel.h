// The stacker's strip on the main window: three virtual CDs (the previous, the one playing, the
// next; "Random" in random mode) with the stacker's actions behind them (a tap on the previous or
// next CD steps to it, "Random" switches random mode, "Stacker" opens the stacker window). Shown
// only while the stacker is enabled and party play does not lock it. UI thread only.
#pragma once

#include "skin/my_skin_panel.h"

class QAction;
class QLabel;
class TaudioTagStacker;
class TmySkinButton;

class TstackerPanel : public TmySkinPanel {
    Q_OBJECT
public:
    explicit TstackerPanel(QWidget* parent = nullptr);

    // The window's actions the panel's buttons trigger (any may be null).
    void SetActions(QAction* previousCD, QAction* nextCD, QAction* random, QAction* configure);
    // Captions and visibility from the stacker; locked: party play hides the stacker's controls.
    void Refresh(const TaudioTagStacker& stacker, bool locked);

    QLabel* CurrentCD() const noexcept { return FCurrent; }
    TmySkinButton* PreviousCDButton() const noexcept { return FPrevious; }
    TmySkinButton* NextCDButton() const noexcept { return FNext; }
    TmySkinButton* RandomButton() const noexcept { return FRandom; }
    TmySkinButton* StackerButton() const noexcept { return FStacker; }

private:
    QLabel* FCurrent;
    TmySkinButton* FPrevious;
    TmySkinButton* FNext;
    TmySkinButton* FRandom;
    TmySkinButton* FStacker;
};
