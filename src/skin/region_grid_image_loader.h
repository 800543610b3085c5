// The image loader behind the grid's image regions: decodes a picture on a pool thread, scaled
// to fit the target size, and hands it over on the UI thread. A new load, Clear and destruction
// cancel the load in flight, so a result never reaches a loader (or region) that is gone.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class TregionImageLoader : public QObject {
    Q_OBJECT
public:
    explicit TregionImageLoader(QObject* parent = nullptr);
    ~TregionImageLoader() override;

    // The size pictures are scaled to (keeping their aspect ratio). A change reloads the source.
    QSize TargetSize() const noexcept { return FTargetSize; }
    void SetTargetSize(const QSize& size);

    void LoadFile(const QString& path);
    void LoadData(const QByteArray& bytes);
    void Clear();  // no picture, and any load in flight is dropped

    const QImage& Picture() const noexcept { return FPicture; }
    bool Loading() const noexcept { return static_cast<bool>(FTicket); }

    // Fires on the UI thread when a picture has arrived.
    std::function<void()> OnLoaded;

    struct Ticket;

private:
    void Start();
    void Cancel();
    void Deliver(const std::shared_ptr<Ticket>& ticket, const QImage& image);

    QSize FTargetSize;
    QString FFile;
    QByteArray FData;
    QImage FPicture;
    std::shared_ptr<Ticket> FTicket;
};
