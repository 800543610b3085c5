#include "library/stats/rating_weights.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "common/update_scope.h"

#include <cmath>

namespace {

// The step sequence of the generator: 0, 1.5, 3.125, then doubling.
double NextStep(double value) noexcept {
    if (value == 0) return 1.5;
    if (value == 1.5) return 3.125;
    return value * 2;
}

// Nearest integer, ties to the even one (12.5 gives 12).
int RoundEven(double value) noexcept { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

TratingWeights::TratingWeights() noexcept : Weights{1, 3, 6, 10, 30, 50} {}

QString TratingWeights::Describe() const {
    QStringList parts;
    for (int rating = 5; rating >= 0; --rating)
        parts << QStringLiteral("%1(%2%)").arg(rating).arg(Weights[static_cast<std::size_t>(rating)]);
    return parts.join(QStringLiteral(", "));
}

void TratingWeightsList::Generate() {
    FSets.clear();
    // Each weight is at least the one before it; every rating from 0 to 4 has its own ceiling and
    // rating 5 takes what is left, provided it is not below rating 4's share.
    for (double w0 = 0; w0 <= 16; w0 = NextStep(w0))
        for (double w1 = w0; w1 <= 20; w1 = NextStep(w1))
            for (double w2 = w1; w2 <= 25; w2 = NextStep(w2))
                for (double w3 = w2; w3 <= 33; w3 = NextStep(w3))
                    for (double w4 = w3; w4 <= 50; w4 = NextStep(w4)) {
                        const double sum = w0 + w1 + w2 + w3 + w4;
                        if (sum >= 100) continue;
                        const int rest = RoundEven(100 - sum);
                        if (w4 > rest) continue;
                        FSets.emplace_back(std::array<int, 6>{RoundEven(w0), RoundEven(w1), RoundEven(w2),
                                                              RoundEven(w3), RoundEven(w4), rest});
                    }
}

const TratingWeights& TratingWeightsList::Weights(int index) const {
    if (index < 0 || index >= Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FSets[static_cast<std::size_t>(index)];
}

const TratingWeights* TratingWeightsList::Selected() const noexcept {
    if (FSelectedIndex < 0 || FSets.empty()) return nullptr;
    return &FSets[static_cast<std::size_t>(FSelectedIndex < Count() ? FSelectedIndex : 0)];
}

void TratingWeightsList::SetSelectedIndex(int index) noexcept {
    // Kept as given: the sets may be generated after the settings were read.
    FSelectedIndex = index < 0 ? -1 : index;
}

void TratingWeightsList::Describe(TmyStringList& strings) const {
    const TupdateScope stringsUpdating(strings);
    for (const TratingWeights& w : FSets) strings.Add(w.Describe());
}

void TratingWeightsList::ReadSettings(const TiniFile& ini, const QString& section) {
    FActive = ini.ReadBool(section, QStringLiteral("Active"), false);
    SetSelectedIndex(ini.ReadInteger(section, QStringLiteral("SelectedIndex"), 3));
}

void TratingWeightsList::WriteSettings(TiniFile& ini, const QString& section) const {
    ini.WriteBool(section, QStringLiteral("Active"), FActive);
    ini.WriteInteger(section, QStringLiteral("SelectedIndex"), FSelectedIndex);
}
