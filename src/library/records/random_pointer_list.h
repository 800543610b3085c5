// The remaining random play order of a track list: references to the list's records, dealt so
// that every track leaves its place. Holds shared references, so a track deleted from the list
// while the order is still dealt can never dangle. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class TaudioTag;

class TrandomPointerList {
public:
    using TtagPtr = std::shared_ptr<TaudioTag>;

    // Copies the references, then for i from Count-1 down to 1 swaps i with a j drawn uniformly
    // from 0..i-1: with two or more tracks no track keeps its position. The generator is
    // reseeded from the clock unless a seed is given.
    void Rebuild(const std::vector<TtagPtr>& items);
    void Rebuild(const std::vector<TtagPtr>& items, std::uint64_t seed);

    // Takes the references in the given order, without dealing.
    void Assign(std::vector<TtagPtr> items) noexcept { FItems = std::move(items); }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const noexcept { return FItems.empty(); }
    // Out of range: no track.
    TtagPtr Items(int index) const;
    // Removes the entry and returns its track; out of range: no track.
    TtagPtr Extract(int index);
    // Both indexes must be in range, otherwise nothing happens.
    void Move(int from, int to);
    void Clear() noexcept { FItems.clear(); }
    // Drops every entry of that track.
    void RemoveAll(const TaudioTag* tag);

private:
    void Deal(std::mt19937_64& rng);

    std::vector<TtagPtr> FItems;
};
