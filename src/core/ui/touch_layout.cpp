#include "core/ui/touch_layout.h"

#include "common/error_log.h"
#include "core/jukebox_core.h"
#include "jukebox/jukebox_list_viewer.h"
#include "jukebox/ui/tree_sinks.h"
#include "players/custom_media_player.h"
#include "skin/touch_tree_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QString TrackCaption(const TaudioTag& tag) {
    if (tag.Artist().isEmpty()) return tag.Title();
    return tag.Artist() + QStringLiteral(" - ") + tag.Title();
}

void FillFlat(TyorvTreeView& view, const TaudioTagList* list) {
    TmyNodeList& items = view.Items();
    items.BeginUpdate();
    items.Clear();
    if (list)
        for (int i = 0; i < list->Count(); ++i) {
            const TaudioTagPtr tag = list->Items(i);
            if (!tag) continue;
            TmyNode* node = items.AddData(tag.get(), false);
            node->SetCaption(TrackCaption(*tag));
        }
    items.EndUpdate();
}

// A touch list with room for a finger.
TyorvTreeView* MakeList(QWidget* parent, const char* name) {
    auto* view = new TyorvTreeView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetTouchMode(true);
    view->SetItemHeight(44);
    return view;
}

}  // namespace

TtouchLayout::TtouchLayout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TouchLayout"));
    FTree = MakeList(this, "JukeboxList");
    FTracks = MakeList(this, "TrackList");
    FQueue = MakeList(this, "QueueList");
    FBanner = new QLabel(this);
    FBanner->setObjectName(QStringLiteral("SongTitle"));
    FBanner->setTextFormat(Qt::PlainText);
    FBanner->setAlignment(Qt::AlignCenter);
    QFont big = FBanner->font();
    big.setPointSize(18);
    big.setBold(true);
    FBanner->setFont(big);
    FBanner->setMinimumHeight(48);
    FCover = new QLabel(this);
    FCover->setObjectName(QStringLiteral("CoverArt"));
    FCover->setAlignment(Qt::AlignCenter);
    FCover->setFixedSize(240, 240);
    FCover->setFrameShape(QFrame::Box);
    FTime = new QLabel(QStringLiteral("0:00"), this);
    FTime->setObjectName(QStringLiteral("Timer"));
    FTime->setMinimumWidth(120);
    FPlay = new QPushButton(QStringLiteral("Play"), this);
    FPlay->setObjectName(QStringLiteral("PlayPause"));
    FNext = new QPushButton(QStringLiteral("Next"), this);
    FNext->setObjectName(QStringLiteral("NextTrack"));
    for (QPushButton* b : {FPlay, FNext}) b->setMinimumSize(96, 56);
    FVolume = new QSlider(Qt::Horizontal, this);
    FVolume->setObjectName(QStringLiteral("VolumeBar"));
    FVolume->setRange(0, 255);
    FVolume->setMinimumWidth(160);

    auto* right = new QVBoxLayout;
    right->addWidget(FCover, 0, Qt::AlignHCenter);
    auto* queueTitle = new QLabel(QStringLiteral("Queue"), this);
    queueTitle->setObjectName(QStringLiteral("QueueTitle"));
    right->addWidget(queueTitle);
    right->addWidget(FQueue, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(FTree, 2);
    lists->addWidget(FTracks, 3);
    lists->addLayout(right, 2);
    auto* controls = new QHBoxLayout;
    controls->addWidget(FPlay);
    controls->addWidget(FNext);
    controls->addWidget(FTime);
    controls->addStretch(1);
    controls->addWidget(new QLabel(QStringLiteral("Volume"), this));
    controls->addWidget(FVolume);
    auto* main = new QVBoxLayout(this);
    main->addWidget(FBanner);
    main->addLayout(lists, 1);
    main->addLayout(controls);

    FSink = std::make_unique<TyorvTreeSink>(*FTree);
    FViewer = std::make_unique<TcustomJukeboxListViewer2>(*FSink);
    FTree->OnItemIndexChange = [this](TObject*) { TreeSelectionChanged(); };
    FTracks->installEventFilter(this);
    connect(FPlay, &QPushButton::clicked, this, [this] {
        if (!FCore) return;
        try {
            TcustomMediaPlayer& player = FCore->RequirePlayer();
            if (player.GetState() == psPlaying)
                FCore->Sequencer().PauseAction(false);
            else
                FCore->Sequencer().Play();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("The play button"));
        }
    });
    connect(FNext, &QPushButton::clicked, this, [this] {
        if (FCore && FCore->HasSequencer()) FCore->Sequencer().NextAction(false);
    });
    connect(FVolume, &QSlider::valueChanged, this, [this](int value) {
        if (FCore && FCore->HasSequencer() && FCore->Player()) FCore->Sequencer().ChangeVolume(value, false);
    });
}

TtouchLayout::~TtouchLayout() { Detach(); }

QWidget* TtouchLayout::CoverPanel() const { return FCover; }

void TtouchLayout::Attach(TjukeboxCore* core) { FCore = core; }

void TtouchLayout::Detach() {
    FCore = nullptr;
    FShown = nullptr;
    if (FViewer) FViewer->SetJukeboxList(nullptr);
    // The rows point at records of the list that goes away.
    FTree->Items().Clear();
    FTracks->Items().Clear();
    FQueue->Items().Clear();
}

void TtouchLayout::RebuildTree(quint32 nodeBits) {
    if (!FCore || !FCore->HasJukeboxList()) return;
    FViewer->SetJukeboxList(&FCore->JukeboxList());
    FViewer->DisplayMode = TtreeViewDisplayMode(nodeBits);
    FViewer->Build();
}

void TtouchLayout::TreeSelectionChanged() {
    const TmyNode* node = FTree->SelectedNode();
    ShowTracksOf(node ? dynamic_cast<const TaudioTagList*>(node->Data()) : nullptr);
}

void TtouchLayout::ShowTracksOf(const TaudioTagList* list) {
    FShown = list;
    FillFlat(*FTracks, list);
}

bool TtouchLayout::QueueTrackAt(int row) {
    if (!FCore || !FShown || row < 0 || row >= FShown->Count()) return false;
    return FCore->JukeboxList().QueueTrack(FShown->Items(row)) > 0;
}

bool TtouchLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FTracks && event->type() == QEvent::MouseButtonDblClick) {
        const int row = FTracks->ItemIndex();
        if (QueueTrackAt(row)) RefreshQueue();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TtouchLayout::RefreshQueue() {
    if (!FCore || !FCore->HasJukeboxList()) return;
    FillFlat(*FQueue, &FCore->JukeboxList().Jukebox().Queue());
}

void TtouchLayout::RefreshNowPlaying() {
    if (!FCore) return;
    const TaudioTagPtr& current = FCore->CurrentTrack();
    FBanner->setText(current ? TrackCaption(*current) : QStringLiteral("Velmora Jukebox"));
    QImage picture;
    if (current) {
        if (TcustomMediaPlayer* player = FCore->Player()) {
            QString imageName;
            try {
                player->LoadCoverArt(QString(), false, &picture, true, nullptr, imageName);
            } catch (const std::exception&) {
                LogCaughtError(QStringLiteral("Loading the cover of the playing track"));
            }
        }
    }
    if (picture.isNull()) {
        FCover->setPixmap(QPixmap());
        FCover->setText(current ? QStringLiteral("No Cover") : QString());
    } else {
        FCover->setPixmap(QPixmap::fromImage(
            picture.scaled(FCover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    RefreshQueue();
}

void TtouchLayout::RefreshState() {
    if (!FCore || !FCore->HasSequencer()) return;
    const TplaybackSequencer& s = FCore->Sequencer();
    FPlay->setText(s.PlayButton() == pbPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
    const int secs = s.TimeDisplay();
    FTime->setText(QStringLiteral("%1%2:%3")
                       .arg(secs < 0 ? QStringLiteral("-") : QString())
                       .arg(std::abs(secs) / 60)
                       .arg(std::abs(secs) % 60, 2, 10, QLatin1Char('0')));
    if (TcustomMediaPlayer* player = FCore->Player()) {
        const QSignalBlocker block(FVolume);
        FVolume->setValue(player->GetVolume());
    }
}
