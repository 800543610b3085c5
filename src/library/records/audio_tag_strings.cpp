#include "library/records/audio_tag_strings.h"

#include <QHash>
#include <QSet>

#include <array>
#include <mutex>

namespace {

// Past this many entries the pool drops the values no record holds any more; if that frees
// too little it starts afresh (records keep their copies either way).
constexpr qsizetype kPoolLimit = 1 << 14;

struct Tpool {
    std::mutex Lock;
    QSet<QString> Values;

    void Trim() {
        if (Values.size() < kPoolLimit) return;
        // An entry whose text nobody else shares is held by the pool alone.
        for (auto it = Values.begin(); it != Values.end();)
            it = it->isDetached() ? Values.erase(it) : std::next(it);
        if (Values.size() >= kPoolLimit / 2) Values.clear();
    }
};

Tpool& Pool() {
    static Tpool pool;
    return pool;
}

// Recently seen artists and albums, one slot per hash bucket: the tracks of an album come
// together, a scan that sets the artist twice (tag, then folder name) still finds both, and a
// library of a few thousand artists read in any order mostly shares them. About 300 KB a
// thread that sets artists.
constexpr std::size_t kRecentSlots = 4096;

struct TrecentArtist {
    QString Artist;
    QString ArtistKey;
};

struct Trecent {
    std::array<TrecentArtist, kRecentSlots> Artists;
    std::array<QString, kRecentSlots> Albums;
};

Trecent& Recent() {
    thread_local Trecent recent;
    return recent;
}

std::size_t Slot(const QString& text) noexcept { return qHash(text) & (kRecentSlots - 1); }

}  // namespace

namespace AudioTagStrings {

QString Shared(const QString& text) {
    if (text.isEmpty()) return text;
    Tpool& pool = Pool();
    std::lock_guard guard(pool.Lock);
    const auto it = pool.Values.constFind(text);
    if (it != pool.Values.constEnd()) return *it;
    pool.Trim();
    pool.Values.insert(text);
    return text;
}

int PoolSize() {
    Tpool& pool = Pool();
    std::lock_guard guard(pool.Lock);
    return static_cast<int>(pool.Values.size());
}

void Artist(const QString& value, QString& artist, QString& key) {
    if (value.isEmpty()) {
        artist = value;
        key = value;
        return;
    }
    TrecentArtist& slot = Recent().Artists[Slot(value)];
    if (value != slot.Artist) {
        slot.Artist = value;
        slot.ArtistKey = value.toUpper();
    }
    artist = slot.Artist;
    key = slot.ArtistKey;
}

QString Album(const QString& value) {
    if (value.isEmpty()) return value;
    QString& slot = Recent().Albums[Slot(value)];
    if (value != slot) slot = value;
    return slot;
}

}  // namespace AudioTagStrings
