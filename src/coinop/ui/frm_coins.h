// TfrmCoins: the small stay-on-top overlay that tells guests how much money to add. It fades in
// when money waits in the pool and fades out when the pool is empty. The fade runs on a step
// timer the owner passes (a QTimer in the program, a fake in tests). UI thread only; owned by the
// controller window's owner.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

// A repeating timer: Start calls tick every ms milliseconds until Stop.
class IfadeTimer {
public:
    virtual ~IfadeTimer() = default;
    virtual void Start(int ms, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

// The timer of the running program, on the UI thread's event loop.
std::unique_ptr<IfadeTimer> MakeQtFadeTimer();

class TfrmCoins : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeSteps = 15;
    static constexpr int kStepMs = 16;
    static constexpr int kAlphaStep = 16;
    static constexpr int kFullAlpha = kFadeSteps * kAlphaStep;  // 240 of 255

    explicit TfrmCoins(std::unique_ptr<IfadeTimer> timer = MakeQtFadeTimer(), QWidget* parent = nullptr);
    ~TfrmCoins() override;

    // Shows the overlay (fully transparent at first, then fading in); nothing when it is
    // already shown or fading in. A fade-out under way turns round from where it is.
    void ShowCoins();
    // Fades out and then closes; nothing when hidden or already fading out.
    void HideCoins();
    // Shown while the pool holds money, hidden otherwise; the label carries the prompt.
    void Follow(bool moneyInPool, const QString& prompt);

    void SetPrompt(const QString& text);
    QString Prompt() const;
    // The overlay's opacity as 0..255.
    int Alpha() const noexcept { return FAlpha; }
    bool FadingIn() const noexcept { return FFade > 0; }
    bool FadingOut() const noexcept { return FFade < 0; }
    // Whether the overlay is shown or on its way in.
    bool Showing() const noexcept { return FShowing; }
    // Centres the overlay on the screen that holds the widget (the jukebox's window), or on the
    // primary screen.
    void PlaceOn(const QWidget* over);

private:
    void Step();
    void SetAlpha(int alpha);

    std::unique_ptr<IfadeTimer> FTimer;
    QLabel* FLabel = nullptr;
    int FAlpha = 0;
    int FFade = 0;  // +1 fading in, -1 fading out, 0 still
    bool FShowing = false;
};
