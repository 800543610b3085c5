// Cover pictures for the cover grid: decoded on pool threads, scaled while read, kept in a small
// cache and handed over on the UI thread. Pictures too large to decode safely and files that are
// not pictures come back as a null image (the tile then shows "no cover"). Owned by the window
// that shows the grid; UI thread only.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <list>
#include <memory>

class TcoverImageCache : public QObject {
public:
    // Pictures with more pixels than this are refused before decoding.
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    explicit TcoverImageCache(int capacity = 256, QObject* parent = nullptr);
    ~TcoverImageCache() override;

    // The picture when it is cached (true); otherwise starts decoding it (once per file and size)
    // and returns false. onReady runs on the UI thread when it arrives, unless Clear came first.
    bool Request(const QString& fileName, const QSize& target, std::function<void(const QImage&)> onReady);
    // The cached picture, without starting a decode; false when it is not cached.
    bool Find(const QString& fileName, const QSize& target, QImage& image) const;
    // Drops every picture and every decode in flight.
    void Clear();
    int Pending() const noexcept { return static_cast<int>(FWaiting.size()); }

    // Decodes as a pool job does: the size is checked before anything is decoded, and the picture
    // is scaled to fit target while it is read. Null for a refused or unreadable file.
    static QImage Decode(const QString& fileName, const QSize& target);

    struct Shared;

private:
    struct Tentry {
        QImage Image;
        std::list<QString>::iterator Age;
    };
    void Deliver(const QString& key, const QImage& image, quint64 generation);
    static QString KeyOf(const QString& fileName, const QSize& target);

    int FCapacity;
    quint64 FGeneration = 0;
    QHash<QString, Tentry> FCache;
    std::list<QString> FAges;  // most recent first
    QHash<QString, std::vector<std::function<void(const QImage&)>>> FWaiting;
    std::shared_ptr<Shared> FShared;
};
