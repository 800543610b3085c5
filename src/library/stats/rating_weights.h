// Rating weights: how strongly each rating 0..5 is drawn in weighted random play, and the list of
// every set the owner can choose from. UI thread only.
#pragma once

#include "common/tobject.h"

#include <QString>

#include <array>
#include <vector>

class TiniFile;
class TmyStringList;

class TratingWeights : public TObject {
public:
    // The default set: 1, 3, 6, 10, 30, 50 percent for ratings 0..5.
    TratingWeights() noexcept;
    explicit TratingWeights(const std::array<int, 6>& weights) noexcept : Weights(weights) {}

    // "5(50%), 4(30%), 3(10%), 2(6%), 1(3%), 0(1%)": ratings from 5 down to 0.
    QString Describe() const;

    std::array<int, 6> Weights{};  // percent per rating 0..5
};

class TratingWeightsList : public TObject {
public:
    // Replaces the list with every set of the generator, in its loop order.
    void Generate();

    int Count() const noexcept { return static_cast<int>(FSets.size()); }
    // Out of range throws.
    const TratingWeights& Weights(int index) const;
    // The selected set, or nothing when none is selected or the list is empty.
    const TratingWeights* Selected() const noexcept;
    int SelectedIndex() const noexcept { return FSelectedIndex; }
    // An index at or past the end selects the first set; a negative one selects none.
    void SetSelectedIndex(int index) noexcept;
    bool Active() const noexcept { return FActive; }
    void SetActive(bool value) noexcept { FActive = value; }

    // One line per set, in list order.
    void Describe(TmyStringList& strings) const;

    // Keys "Active" (default off) and "SelectedIndex" (default 3) of the section.
    void ReadSettings(const TiniFile& ini, const QString& section);
    void WriteSettings(TiniFile& ini, const QString& section) const;

private:
    std::vector<TratingWeights> FSets;
    int FSelectedIndex = 3;
    bool FActive = false;
};
