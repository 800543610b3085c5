/*
 * Decodes cover pictures on pool threads and keeps at most FCapacity of them, dropping the least
 * recently used first. Request serves a hit at once and moves it to the front of FAges. A miss
 * files its callback in FWaiting and starts at most one job per key. The job queues Deliver on the
 * cache through Shared, which the job holds so it outlives the cache. Deliver drops results older
 * than the last Clear, stores the picture, evicts from the back of FAges and runs the waiting
 * callbacks.
 */
#include "core/cover_image_cache.h"

#include <QImageReader>
#include <QMetaObject>
#include <QThreadPool>

#include <mutex>

// Between the cache and its pool jobs: a job posts only while Receiver is set, under the lock;
// the cache clears it before it goes, so no result reaches a destroyed cache.
struct TcoverImageCache::Shared {
    std::mutex Lock;
    TcoverImageCache* Receiver = nullptr;
};

TcoverImageCache::TcoverImageCache(int capacity, QObject* parent)
    : QObject(parent), FCapacity(std::max(1, capacity)), FShared(std::make_shared<Shared>()) {
    FShared->Receiver = this;
}

TcoverImageCache::~TcoverImageCache() {
    // Clearing Receiver under the lock waits for any job between its check and its post; after
    // this, no job can queue a call to this cache.
    std::lock_guard lock(FShared->Lock);
    FShared->Receiver = nullptr;
}

QString TcoverImageCache::KeyOf(const QString& fileName, const QSize& target) {
    // Size first, then the file name, as in "120x120|a.jpg". One file at two sizes makes two
    // entries.
    return QStringLiteral("%1x%2|").arg(target.width()).arg(target.height()) + fileName;
}

QImage TcoverImageCache::Decode(const QString& fileName, const QSize& target) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) return QImage();
    // A 64-bit product avoids int overflow. 8192x8192 equals kMaxPixels and passes; one pixel more
    // is refused.
    if (qint64(natural.width()) * natural.height() > kMaxPixels) return QImage();
    // Only shrinks, keeping the aspect ratio. For example, 1000x500 into 200x200 reads as 200x100.
    if (target.isValid() && !target.isEmpty() &&
        (natural.width() > target.width() || natural.height() > target.height()))
        reader.setScaledSize(natural.scaled(target, Qt::KeepAspectRatio));
    return reader.read();
}

bool TcoverImageCache::Request(const QString& fileName, const QSize& target,
                               std::function<void(const QImage&)> onReady) {
    const QString key = KeyOf(fileName, target);
    if (auto it = FCache.find(key); it != FCache.end()) {
        // splice moves the key to the front without invalidating the iterator stored in the entry.
        FAges.splice(FAges.begin(), FAges, it->Age);
        if (onReady) onReady(it->Image);
        return true;
    }
    auto waiting = FWaiting.find(key);
    // A key already in FWaiting has a job running, so the call only adds its callback.
    const bool started = waiting != FWaiting.end();
    if (onReady)
        FWaiting[key].push_back(std::move(onReady));
    else if (!started)
        FWaiting[key];
    if (started) return false;
    QThreadPool::globalInstance()->start([shared = FShared, key, fileName, target, generation = FGeneration] {
        {
            std::lock_guard lock(shared->Lock);
            if (!shared->Receiver) return;
        }
        const QImage image = Decode(fileName, target);
        // Posting under the lock keeps the destructor from completing between the check and the
        // post.
        std::lock_guard lock(shared->Lock);
        TcoverImageCache* receiver = shared->Receiver;
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver, [receiver, key, image, generation] { receiver->Deliver(key, image, generation); },
            Qt::QueuedConnection);
    });
    return false;
}

bool TcoverImageCache::Find(const QString& fileName, const QSize& target, QImage& image) const {
    const auto it = FCache.constFind(KeyOf(fileName, target));
    if (it == FCache.constEnd()) return false;
    image = it->Image;
    return true;
}

void TcoverImageCache::Deliver(const QString& key, const QImage& image, quint64 generation) {
    // Clear emptied FWaiting when it bumped the generation, so nothing waits for this result.
    if (generation != FGeneration) return;  // cleared since: a late result
    auto waiting = FWaiting.take(key);
    FAges.push_front(key);
    FCache.insert(key, Tentry{image, FAges.begin()});
    while (FCache.size() > FCapacity) {
        FCache.remove(FAges.back());
        FAges.pop_back();
    }
    // Callbacks run after the cache is updated, so one that calls Find gets the picture. Null
    // pictures are cached too, so they are not decoded again until evicted or cleared.
    for (auto& ready : waiting) ready(image);
}

void TcoverImageCache::Clear() {
    ++FGeneration;
    FCache.clear();
    FAges.clear();
    FWaiting.clear();
}
