// The credit displays of the touch layout: one beside the song-title banner, one right of the
// timer in the control strip and one heading the queue. Each is a skinned panel with a caption
// and the count; all three are shown only while credit mode is in force and follow every change
// of the count. The layout owns TcreditDisplays and places its panels; the panels belong to the
// widget tree. UI thread only.
#pragma once

#include "common/event_list.h"
#include "skin/font_container.h"
#include "skin/my_skin_panel.h"

#include <array>

class QLabel;
class Tcredits;
class TskinFile;

// One display: "Credits:" beside the count, or "Credits" above it.
class TcreditDisplay : public TmySkinPanel {
public:
    enum class Tarrangement { Beside, Above };

    TcreditDisplay(const QString& name, Tarrangement arrangement, QWidget* parent);

    QLabel* Caption() const noexcept { return FCaption; }
    QLabel* CountLabel() const noexcept { return FCount; }
    QString CountText() const;
    void SetCount(int count);

private:
    QLabel* FCaption;
    QLabel* FCount;
};

class TcreditDisplays {
public:
    enum { cdTitle, cdTimer, cdQueue, cdCount };

    // The panels are made as children of the given parents; the caller puts them in its layouts.
    TcreditDisplays(QWidget* titleRow, QWidget* controlStrip, QWidget* queuePanel);
    ~TcreditDisplays();
    TcreditDisplays(const TcreditDisplays&) = delete;
    TcreditDisplays& operator=(const TcreditDisplays&) = delete;

    TcreditDisplay* Title() const noexcept { return FDisplays[cdTitle]; }
    TcreditDisplay* Timer() const noexcept { return FDisplays[cdTimer]; }
    TcreditDisplay* Queue() const noexcept { return FDisplays[cdQueue]; }
    const std::array<TcreditDisplay*, cdCount>& All() const noexcept { return FDisplays; }

    // Follows the count (not owned; Detach before it goes) and, when given, an event that fires
    // when credit mode may have been switched (the party-play options).
    void Attach(Tcredits* credits, TcustomEventList<>* creditModeChanges);
    void Detach();
    // Shows the count and shows or hides the displays as credit mode says; the window calls it
    // after switching party play as well.
    void Refresh();
    bool Shown() const noexcept { return FShown; }

    // Section "CreditFonts" of a skin file: the caption's and the count's fonts.
    TfontContainer& Fonts() noexcept { return FFonts; }
    void ResetFonts();
    // A skin that does not colour the displays still gets text that reads on its panels.
    void ApplySkin(const TskinFile& skin);

private:
    void ApplyFonts();

    std::array<TcreditDisplay*, cdCount> FDisplays{};
    TfontContainer FFonts;
    Tcredits* FCredits = nullptr;
    TcustomEventList<>* FModeChanges = nullptr;
    bool FShown = false;
};
