// The about window, which doubles as the start-up progress window: a caption, a step counter and
// a gauge. Owned by TfrmMain; UI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmVJAbout : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVJAbout(QWidget* parent = nullptr);

    // "Velmora Jukebox is Starting Up" while the process brings the jukebox up.
    void ShowStartupMessage(const QString& text);
    // A long job starts: before the jukebox is ready it counts a step and shows the window,
    // afterwards only the caption changes.
    void JobStart(const QString& caption, bool beforeReady);
    // Sets the gauge; shows the window first when it is hidden and the job is long.
    void JobProgress(int index, int count);
    void JobEnd();

    int StepCount() const noexcept { return FStep; }
    QString Caption() const;

private:
    QLabel* FCaption;
    QLabel* FStepLabel;
    QProgressBar* FGauge;
    int FStep = 0;
};
