/*
 * Decodes an image file or byte buffer on the global thread pool, fitted to the target size, and
 * hands the picture back on the loader's thread. Every load gets a new shared Ticket, and Start
 * cancels the previous one first. The pool job posts only while its ticket still names a receiver,
 * and Deliver also discards any result whose ticket is no longer current. SetTargetSize, LoadFile
 * and LoadData all restart the load.
 */
#include "skin/region_grid_image_loader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>
#include <QThreadPool>

#include <atomic>
#include <mutex>

// Shared between the loader and its pool job. The job posts its result only while holding the
// lock and only while Receiver is set; the loader clears Receiver under the lock before it goes
// away, and a posted result dies with its receiver, so nothing reaches a destroyed loader.
struct TregionImageLoader::Ticket {
    std::mutex Lock;
    TregionImageLoader* Receiver = nullptr;
    // This flag is checked without the lock before decoding, so a cancelled job skips the work.
    std::atomic<bool> Cancelled{false};
};

namespace {

QImage Decode(const QString& file, const QByteArray& data, const QSize& target) {
    QBuffer buffer;
    QImageReader reader;
    if (file.isEmpty()) {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(file);
    }
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && target.isValid() && !target.isEmpty())
        reader.setScaledSize(natural.scaled(target, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Only images the reader returned larger than the target are shrunk; smaller ones stay as
    // read.
    if (!image.isNull() && target.isValid() && !target.isEmpty() &&
        (image.width() > target.width() || image.height() > target.height()))
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

TregionImageLoader::TregionImageLoader(QObject* parent) : QObject(parent) {}

TregionImageLoader::~TregionImageLoader() { Cancel(); }

void TregionImageLoader::SetTargetSize(const QSize& size) {
    // An unchanged size returns early, so re-placing the grid at the same size reloads nothing.
    if (size == FTargetSize) return;
    FTargetSize = size;
    if (!FFile.isEmpty() || !FData.isEmpty()) Start();
}

void TregionImageLoader::LoadFile(const QString& path) {
    FFile = path;
    FData.clear();
    Start();
}

void TregionImageLoader::LoadData(const QByteArray& bytes) {
    FFile.clear();
    FData = bytes;
    Start();
}

void TregionImageLoader::Clear() {
    Cancel();
    FFile.clear();
    FData.clear();
    FPicture = QImage();
}

void TregionImageLoader::Cancel() {
    if (!FTicket) return;
    std::lock_guard lock(FTicket->Lock);
    FTicket->Cancelled = true;
    FTicket->Receiver = nullptr;
    FTicket.reset();
}

void TregionImageLoader::Start() {
    Cancel();
    if (FFile.isEmpty() && FData.isEmpty()) return;
    auto ticket = std::make_shared<Ticket>();
    ticket->Receiver = this;
    FTicket = ticket;
    // The job captures its own copies of the source and size, so later changes to the loader do
    // not affect it.
    QThreadPool::globalInstance()->start([ticket, file = FFile, data = FData, target = FTargetSize] {
        if (ticket->Cancelled) return;
        const QImage image = Decode(file, data, target);
        std::lock_guard lock(ticket->Lock);
        if (ticket->Cancelled || !ticket->Receiver) return;
        TregionImageLoader* receiver = ticket->Receiver;
        QMetaObject::invokeMethod(
            receiver, [receiver, ticket, image] { receiver->Deliver(ticket, image); }, Qt::QueuedConnection);
    });
}

void TregionImageLoader::Deliver(const std::shared_ptr<Ticket>& ticket, const QImage& image) {
    if (ticket != FTicket || ticket->Cancelled) return;  // a later load or Clear won
    // Dropping the ticket makes Loading() false before OnLoaded runs.
    FTicket.reset();
    FPicture = image;
    if (OnLoaded) OnLoaded();
}
