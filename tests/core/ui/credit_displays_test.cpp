// The touch layout's credit displays: shown only in credit mode, each following every change of
// the count, with the mode switch seen through the event the window hands them.
#include "core/ui/credit_displays.h"

#include "core/credits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

namespace {

struct Displays {
    QWidget window;
    bool creditMode = false;
    Tcredits credits{[this] { return creditMode; }};
    TcustomEventList<> modeChanges;
    TcreditDisplays displays{&window, &window, &window};

    Displays() { displays.Attach(&credits, &modeChanges); }
    ~Displays() { displays.Detach(); }

    void SwitchCreditMode(bool on) {
        creditMode = on;
        modeChanges.Fire();
    }
    // Every display shows the same count and visibility; returns the count, or "" when hidden.
    QString Shown() const {
        QString seen = QStringLiteral("?");
        for (const TcreditDisplay* d : displays.All()) {
            const QString text = d->isHidden() ? QString() : d->CountText();
            if (seen != QStringLiteral("?") && seen != text) return QStringLiteral("displays differ");
            seen = text;
        }
        return seen;
    }
};

TEST(CreditDisplays, ShowTheCountOnlyInCreditModeAndFollowEveryChange) {
    Displays d;
    EXPECT_EQ(d.Shown(), QString());  // outside credit mode: hidden

    d.SwitchCreditMode(true);
    EXPECT_EQ(d.Shown(), QStringLiteral("0"));
    d.credits.ChangeCredits(3);
    EXPECT_EQ(d.Shown(), QStringLiteral("3"));
    d.credits.ChangeCredits(-1);
    EXPECT_EQ(d.Shown(), QStringLiteral("2"));
    d.credits.SetCredits(999999);
    EXPECT_EQ(d.Shown(), QStringLiteral("999999"));

    d.SwitchCreditMode(false);  // the count is kept, the displays go
    EXPECT_EQ(d.Shown(), QString());
    d.SwitchCreditMode(true);
    EXPECT_EQ(d.Shown(), QStringLiteral("999999"));

    d.displays.Detach();  // no longer following: hidden, and a change reaches nothing
    d.credits.SetCredits(5);
    EXPECT_EQ(d.Shown(), QString());
}

}  // namespace
