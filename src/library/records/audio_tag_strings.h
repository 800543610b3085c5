// Shared text of track records. Years, genre names and tag types take few values across a
// whole library, so records hold pooled copies of them. Artists and albums take many values
// but come in runs (the tracks of one album are read one after another), so a record reuses
// a recently seen copy, and the artist's upper-case key with it, when the text repeats.
// Safe from any thread (tag readers may fill records on a worker).
#pragma once

#include <QString>

namespace AudioTagStrings {

// The pooled copy of text (equal to it). Empty text is returned as it is.
QString Shared(const QString& text);
// Number of pooled values (for tests and figures).
int PoolSize();

// The artist and its upper-case key, shared with a recent call on this thread for the same artist.
void Artist(const QString& value, QString& artist, QString& key);
// The album, shared with a recent call on this thread for the same album.
QString Album(const QString& value);

}  // namespace AudioTagStrings
