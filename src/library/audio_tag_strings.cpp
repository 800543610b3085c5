#include "library/audio_tag_strings.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

// Past this many entries the pool drops the values no record holds any more; if that frees
// too little it starts afresh (records keep their copies either way).
constexpr qsizetype kPoolLimit = 1 << 16;

struct Tpool {
    std::mutex Lock;
    QSet<QString> Values;
    QHash<QString, QString> Keys;  // artist -> upper-case key

    void Trim() {
        if (Values.size() + Keys.size() < kPoolLimit) return;
        // An entry whose text nobody else shares is held by the pool alone.
        for (auto it = Values.begin(); it != Values.end();) it = it->isDetached() ? Values.erase(it) : std::next(it);
        Keys.removeIf([](const auto& entry) { return entry.key().isDetached() && entry.value().isDetached(); });
        if (Values.size() + Keys.size() >= kPoolLimit / 2) {
            Values.clear();
            Keys.clear();
        }
    }
};

Tpool& Pool() {
    static Tpool pool;
    return pool;
}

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

QString SharedKey(const QString& artist) {
    if (artist.isEmpty()) return artist;
    Tpool& pool = Pool();
    std::lock_guard guard(pool.Lock);
    const auto it = pool.Keys.constFind(artist);
    if (it != pool.Keys.constEnd()) return it.value();
    pool.Trim();
    const QString key = artist.toUpper();
    pool.Keys.insert(artist, key);
    return key;
}

int PoolSize() {
    Tpool& pool = Pool();
    std::lock_guard guard(pool.Lock);
    return static_cast<int>(pool.Values.size() + pool.Keys.size());
}

}  // namespace AudioTagStrings
