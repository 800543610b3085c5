/*
 * Settings dialog for the engine's video players. It fills its lists from the system, or from
 * lists a test hands in, and preselects the values of the engine's Video() player. OK writes the
 * choices back to every video player before the dialog closes.
 */
#include "players/ui/dshow_player_dialog.h"

#include "players/audio_output_devices.h"
#include "players/dshow_player.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Delegates to the main constructor with the system's sound cards and the screens Qt reports.
TfrmDShowPlayer::TfrmDShowPlayer(TdshowPlayer& player, QWidget* owner)
    : TfrmDShowPlayer(player, owner, AudioOutputDeviceNames(SystemAudioOutputDevices()), SystemMonitors()) {}

TfrmDShowPlayer::TfrmDShowPlayer(TdshowPlayer& player, QWidget* owner, const QStringList& soundCards,
                                 const std::vector<QRect>& monitors)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FPlayer(player) {
    setWindowTitle(QStringLiteral("DirectShow Configuration"));
    auto* group = new QGroupBox(QStringLiteral("Settings"), this);
    auto* form = new QFormLayout(group);
    FSoundCards = new QComboBox(group);
    FMonitors = new QComboBox(group);
    FAutoFullScreen = new QCheckBox(QStringLiteral("Auto Full Screen"), group);
    form->addRow(QStringLiteral("Sound Card (Driver):"), FSoundCards);
    form->addRow(QStringLiteral("Full Screen Monitor:"), FMonitors);
    form->addRow(FAutoFullScreen);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FMonitors->addItems(MonitorLines(monitors));
    FSoundCards->addItems(soundCards);
    TVideoPlayer& video = FPlayer.Video();
    FAutoFullScreen->setChecked(video.GetAutoFullScreen());
    const int monitor = video.GetFullScreenMonitor();
    // A saved index the monitor list cannot show selects the first line; for example, monitor 3
    // with two screens selects index 0.
    FMonitors->setCurrentIndex(monitor < 0 || monitor >= FMonitors->count() ? 0 : monitor);
    // indexOf gives -1 when the saved card is not in the list, which leaves the combo with no
    // selection; accept then keeps the player's card unchanged.
    FSoundCards->setCurrentIndex(static_cast<int>(soundCards.indexOf(video.VideoSoundCard())));
}

// For a 1920x1080 screen at the origin this builds "1: (0, 0, 1920, 1080)", because right and
// bottom are computed as left + width and top + height.
QStringList TfrmDShowPlayer::MonitorLines(const std::vector<QRect>& monitors) {
    QStringList lines;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const QRect& r = monitors[i];
        // Right and bottom are exclusive, as the system counts them.
        const QString bounds = QStringLiteral("(%1, %2, %3, %4)")
                                   .arg(r.left())
                                   .arg(r.top())
                                   .arg(r.left() + r.width())
                                   .arg(r.top() + r.height());
        // Lines are numbered from 1, while the combo index used as the monitor stays zero-based.
        lines << QStringLiteral("%1: %2").arg(i + 1).arg(bounds);
    }
    return lines;
}

std::vector<QRect> TfrmDShowPlayer::SystemMonitors() {
    std::vector<QRect> result;
    // Kept in QGuiApplication::screens() order, the same order the video panel's SetMonitor
    // indexes, so combo row i is screen i.
    for (QScreen* screen : QGuiApplication::screens()) result.push_back(screen->geometry());
    return result;
}

void TfrmDShowPlayer::accept() {
    // Every video player gets the same values, not only the Video() player the dialog was filled
    // from.
    for (int i = 0; i < FPlayer.VideoPlayerCount(); ++i) {
        TVideoPlayer& video = FPlayer.VideoPlayerAt(i);
        video.SetAutoFullScreen(FAutoFullScreen->isChecked());
        video.SetFullScreenMonitor(FMonitors->currentIndex());
        // An index of -1 means no card is selected, so the player's sound card is left as it was.
        if (FSoundCards->currentIndex() >= 0) video.SetVideoSoundCard(FSoundCards->currentText());
    }
    QDialog::accept();
}
