// Shared text of track records. Artist, album, year, genre and tag type repeat across a library,
// so records take them from a pool and hold one shared copy each; the artist's upper-case key is
// pooled with it. Safe from any thread (tag readers may fill records on a worker).
#pragma once

#include <QString>

namespace AudioTagStrings {

// The pooled copy of text (equal to it). Empty text is returned as it is.
QString Shared(const QString& text);
// The upper-case key of an artist, pooled with the artist.
QString SharedKey(const QString& artist);
// Number of pooled values (for tests and figures).
int PoolSize();

}  // namespace AudioTagStrings
