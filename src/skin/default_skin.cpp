/*
 * Looks up compiled-in PNG templates by name, decoding each one on first request into 32-bit RGB
 * and keeping the result in a cache, so later calls for that name return the stored image.
 */
#include "skin/default_skin.h"

#include <QHash>

QImage DefaultSkinImage(const QString& name) {
    static QHash<QString, QImage> cache;  // UI thread only, like the controls that ask
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    QImage image;
    for (int i = 0; i < kDefaultSkinBlobCount; ++i) {
        const auto& blob = kDefaultSkinBlobs[i];
        if (name == QLatin1String(blob.Name)) {
            image.loadFromData(blob.Data, static_cast<int>(blob.Size), "PNG");
            image = image.convertToFormat(QImage::Format_RGB32);
            break;
        }
    }
    // An unknown name is cached too, as an empty image, so the blob table is scanned at most once
    // per name.
    cache.insert(name, image);
    return image;
}

QStringList DefaultSkinNames() {
    QStringList names;
    for (int i = 0; i < kDefaultSkinBlobCount; ++i) names << QLatin1String(kDefaultSkinBlobs[i].Name);
    return names;
}
