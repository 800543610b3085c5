#include "library/records/random_pointer_list.h"

#include "library/records/audio_tag.h"

#include <chrono>

namespace {

// Each rebuild draws a fresh seed from the clock; the counter keeps two rebuilds within one
// clock tick apart.
std::uint64_t ClockSeed() noexcept {
    static std::uint64_t counter = 0;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(ticks) ^ (++counter * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

void TrandomPointerList::Rebuild(const std::vector<TtagPtr>& items) { Rebuild(items, ClockSeed()); }

void TrandomPointerList::Rebuild(const std::vector<TtagPtr>& items, std::uint64_t seed) {
    FItems = items;
    std::mt19937_64 rng(seed);
    Deal(rng);
}

void TrandomPointerList::Deal(std::mt19937_64& rng) {
    // j is drawn from 0..i-1, never i itself, which makes the order one cycle through all tracks.
    for (std::size_t i = FItems.size(); i-- > 1;) {
        const std::size_t j = std::uniform_int_distribution<std::size_t>(0, i - 1)(rng);
        FItems[i].swap(FItems[j]);
    }
}

TrandomPointerList::TtagPtr TrandomPointerList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)];
}

TrandomPointerList::TtagPtr TrandomPointerList::Extract(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    TtagPtr tag = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return tag;
}

void TrandomPointerList::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    TtagPtr tag = std::move(FItems[static_cast<std::size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(tag));
}

void TrandomPointerList::RemoveAll(const TaudioTag* tag) {
    std::erase_if(FItems, [tag](const TtagPtr& item) { return item.get() == tag; });
}
