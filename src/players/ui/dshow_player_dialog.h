// The in-process engine's settings window: sound card, full-screen monitor and automatic full
// screen. OK applies the choices to every video player of the engine; they reach the settings
// file at the engine's next SaveSettings.
#pragma once

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class TdshowPlayer;

class TfrmDShowPlayer : public QDialog {
    Q_OBJECT
public:
    // Monitors and sound cards default to the system's; tests hand their own.
    TfrmDShowPlayer(TdshowPlayer& player, QWidget* owner, const QStringList& soundCards,
                    const std::vector<QRect>& monitors);
    TfrmDShowPlayer(TdshowPlayer& player, QWidget* owner);

    // One line per monitor: "1: (0, 0, 1919, 1079)".
    static QStringList MonitorLines(const std::vector<QRect>& monitors);
    static std::vector<QRect> SystemMonitors();

    QComboBox* SoundCards() const noexcept { return FSoundCards; }
    QComboBox* Monitors() const noexcept { return FMonitors; }
    QCheckBox* AutoFullScreen() const noexcept { return FAutoFullScreen; }

    void accept() override;

private:
    TdshowPlayer& FPlayer;
    QComboBox* FSoundCards;
    QComboBox* FMonitors;
    QCheckBox* FAutoFullScreen;
};
