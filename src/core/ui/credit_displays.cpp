/*
 * Builds the three credit panels and keeps their count, visibility and fonts in step with a
 * Tcredits object and a font container. The constructor makes each TcreditDisplay, loads the
 * designed fonts, subscribes to font changes and ends in Refresh. Attach subscribes to the
 * credits' changes and the mode-change event, and Detach removes both subscriptions; each path
 * ends in Refresh, so the panels always hold the current count. ApplySkin reapplies the fonts and,
 * when the skin has no section of the container's name, picks black or white ink from the skin's
 * panel colour.
 */
#include "core/ui/credit_displays.h"

#include "common/ini_file.h"
#include "core/credits.h"
#include "skin/skin_file.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

// Indices into FFonts.Items in the order ResetFonts adds them, caption first and count second;
// ApplyFonts relies on this order.
enum { cfCaption, cfCount };

// Bold Arial at the given point size; ResetFonts uses 14 for the caption and 20 for the count.
QFont DesignedFont(int points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

// Black on backgrounds with lightness 128 or more, white below; e.g. a panel lightness of 200
// gives black, 60 gives white.
QColor InkOn(const QColor& background) {
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Only the text role of the label's palette changes; its background stays as it was.
void SetInk(QLabel* label, const QColor& ink) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ink);
    label->setPalette(pal);
}

}  // namespace

TcreditDisplay::TcreditDisplay(const QString& name, Tarrangement arrangement, QWidget* parent)
    : TmySkinPanel(parent) {
    setObjectName(name);
    // Beside gets a colon because the count follows on the same line.
    FCaption = new QLabel(
        arrangement == Tarrangement::Beside ? QStringLiteral("Credits:") : QStringLiteral("Credits"), this);
    FCaption->setObjectName(name + QStringLiteral("Caption"));
    FCount = new QLabel(QStringLiteral("0"), this);
    FCount->setObjectName(name + QStringLiteral("Count"));
    QBoxLayout* box = nullptr;
    if (arrangement == Tarrangement::Beside) {
        box = new QHBoxLayout(this);
        box->setContentsMargins(12, 4, 12, 4);
        box->setSpacing(8);
        FCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        box = new QVBoxLayout(this);
        box->setContentsMargins(8, 4, 8, 4);
        box->setSpacing(0);
        FCaption->setAlignment(Qt::AlignCenter);
        FCount->setAlignment(Qt::AlignCenter);
    }
    box->addWidget(FCaption);
    box->addWidget(FCount);
    // Beside panels keep a fixed width and take the row's height; the Above panel that heads the
    // queue instead takes the queue's width and a fixed height.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (arrangement == Tarrangement::Above) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString TcreditDisplay::CountText() const { return FCount->text(); }

void TcreditDisplay::SetCount(int count) { FCount->setText(QString::number(count)); }

TcreditDisplays::TcreditDisplays(QWidget* titleRow, QWidget* controlStrip, QWidget* queuePanel)
    : FFonts(QStringLiteral("CreditFonts"), QStringLiteral("Credits"), QStringLiteral("Main Window")) {
    using A = TcreditDisplay::Tarrangement;
    FDisplays[cdTitle] = new TcreditDisplay(QStringLiteral("TitleCredits"), A::Beside, titleRow);
    FDisplays[cdTimer] = new TcreditDisplay(QStringLiteral("TimerCredits"), A::Beside, controlStrip);
    FDisplays[cdQueue] = new TcreditDisplay(QStringLiteral("QueueCredits"), A::Above, queuePanel);
    // The fonts are applied directly here; the subscription that follows reapplies them on later
    // changes to the container.
    ResetFonts();
    FFonts.OnChange.Add(this, [this](TObject*) { ApplyFonts(); });
    // With nothing attached yet, this shows count 0 and hides all three panels.
    Refresh();
}

TcreditDisplays::~TcreditDisplays() {
    // Unsubscribes from font changes first, then Detach drops the credit subscriptions.
    FFonts.OnChange.RemoveObject(this);
    Detach();
}

void TcreditDisplays::Attach(Tcredits* credits, TcustomEventList<>* creditModeChanges) {
    // Detaching first makes a second Attach replace the earlier subscriptions instead of adding to
    // them.
    Detach();
    FCredits = credits;
    FModeChanges = creditModeChanges;
    // Either argument may be null; with null credits the panels stay hidden with count 0.
    if (FCredits) FCredits->OnChange.Add(this, [this] { Refresh(); });
    if (FModeChanges) FModeChanges->Add(this, [this] { Refresh(); });
    Refresh();
}

void TcreditDisplays::Detach() {
    if (FCredits) FCredits->OnChange.RemoveObject(this);
    if (FModeChanges) FModeChanges->RemoveObject(this);
    FCredits = nullptr;
    FModeChanges = nullptr;
    // Leaves the panels hidden with count 0 once nothing is attached.
    Refresh();
}

void TcreditDisplays::Refresh() {
    // Hidden unless credits are attached and credit mode is active; the count is written to every
    // panel even while hidden, so it is right the moment they show.
    FShown = FCredits && FCredits->CreditModeActive();
    const int count = FCredits ? FCredits->Count() : 0;
    for (TcreditDisplay* d : FDisplays) {
        d->SetCount(count);
        d->setVisible(FShown);
    }
}

void TcreditDisplays::ResetFonts() {
    FFonts.Items.clear();
    FFonts.Colors.clear();
    FFonts.AddFont(QStringLiteral("Caption"), DesignedFont(14), Qt::black);
    FFonts.AddFont(QStringLiteral("Count"), DesignedFont(20), Qt::black);
    ApplyFonts();
}

void TcreditDisplays::ApplyFonts() {
    // With fewer than two entries in the container, e.g. after Items was cleared and not refilled,
    // the labels keep their current fonts.
    if (FFonts.Items.size() <= cfCount) return;
    for (TcreditDisplay* d : FDisplays) {
        d->Caption()->setFont(FFonts.Items[cfCaption].font);
        SetInk(d->Caption(), FFonts.Items[cfCaption].FontColor);
        d->CountLabel()->setFont(FFonts.Items[cfCount].font);
        SetInk(d->CountLabel(), FFonts.Items[cfCount].FontColor);
    }
}

void TcreditDisplays::ApplySkin(const TskinFile& skin) {
    ApplyFonts();
    // A skin with its own section of the container's name sets the colours itself; only skins
    // without it get the contrast ink, which overrides the colours ApplyFonts just set.
    if (TiniFile(skin.SkinFile()).SectionExists(FFonts.Name)) return;
    const QColor ink = InkOn(skin.PanelColor);
    for (TcreditDisplay* d : FDisplays) {
        SetInk(d->Caption(), ink);
        SetInk(d->CountLabel(), ink);
    }
}
