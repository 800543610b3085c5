/*
 * Loads and saves the controller's [Settings] section through TiniFile and keeps every numeric
 * value in range. Read takes each key with a freshly built TcoinOpSettings as the fallback and
 * passes integers through ReadPositive. It then finishes with Clamp, so values read from a file
 * and values set by hand end in the same ranges. Write puts each field back under the same key
 * names. EffectivePortNumber turns the stored port choice into a number the port list can hold.
 */
#include "coinop/coin_op_settings.h"

#include "common/ini_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Read and Write share this one section name, so the keys they use stay in step.
const QString kSection = QStringLiteral("Settings");

// Whole numbers, or a number written with a decimal part by an older controller ("100.0"), taken
// when it is at least 1 and fits; anything else keeps the default.
int ReadPositive(const TiniFile& ini, const QString& key, int def) {
    const QString text = ini.ReadString(kSection, key).trimmed();
    bool ok = false;
    // The integer parse comes first so "250" is taken exactly, without a trip through floating
    // point.
    qint64 v = text.toLongLong(&ok);
    if (!ok) {
        // NaN as the fallback makes a missing or unreadable key fail the isfinite test. Example:
        // "100.0" fails toLongLong, reads as 100.0 and rounds to 100; "0.4" is below 1 and keeps
        // the default.
        const double d = ini.ReadFloat(kSection, key, std::nan(""));
        if (!std::isfinite(d) || d < 1 || d > std::numeric_limits<int>::max()) return def;
        v = static_cast<qint64>(std::llround(d));
    }
    // The whole-number path is range-checked here too. "-3" or "5000000000" parse as qint64 but
    // fall outside 1..INT_MAX, so they keep the default.
    return v >= 1 && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : def;
}
}  // namespace

void TcoinOpSettings::Read(const TiniFile& ini) {
    // A default-constructed object supplies each fallback, so the defaults are written only once,
    // in the header's initializers.
    const TcoinOpSettings d;
    AutoEnable = ini.ReadBool(kSection, QStringLiteral("AutoEnable"), d.AutoEnable);
    DecimalValues = ini.ReadBool(kSection, QStringLiteral("DecimalValues"), d.DecimalValues);
    CurrencySymbolPrefix =
        ini.ReadString(kSection, QStringLiteral("CurrencySymbolPrefix"), d.CurrencySymbolPrefix);
    CurrencySymbolSuffix =
        ini.ReadString(kSection, QStringLiteral("CurrencySymbolSuffix"), d.CurrencySymbolSuffix);
    NumPorts = ReadPositive(ini, QStringLiteral("NumPorts"), d.NumPorts);
    ComPortNumber = ReadPositive(ini, QStringLiteral("ComPortNumber"), d.ComPortNumber);
    BonusMultiplier = ReadPositive(ini, QStringLiteral("BonusMultiplier"), d.BonusMultiplier);
    CreditValue = ReadPositive(ini, QStringLiteral("CreditValue"), d.CreditValue);
    TokenValue = ReadPositive(ini, QStringLiteral("TokenValue"), d.TokenValue);
    TracksPerBonus = ReadPositive(ini, QStringLiteral("TracksPerBonus"), d.TracksPerBonus);
    TracksPerCredit = ReadPositive(ini, QStringLiteral("TracksPerCredit"), d.TracksPerCredit);
    CoinInsertDelay = ReadPositive(ini, QStringLiteral("CoinInsertDelay"), d.CoinInsertDelay);
    HasConnected = ini.ReadBool(kSection, QStringLiteral("HasConnected"), d.HasConnected);
    UseCOMPort = ini.ReadBool(kSection, QStringLiteral("UseCOMPort"), d.UseCOMPort);
    // Trimmed so a stray space around a device path in the file does not become part of the device
    // name.
    PortName = ini.ReadString(kSection, QStringLiteral("PortName")).trimmed();
    // Clamp adds the upper limits (NumPorts at kMaxPorts, the track counts at kMaxTracks), which
    // ReadPositive alone does not apply.
    Clamp();
}

void TcoinOpSettings::Write(TiniFile& ini) const {
    ini.WriteBool(kSection, QStringLiteral("AutoEnable"), AutoEnable);
    ini.WriteBool(kSection, QStringLiteral("DecimalValues"), DecimalValues);
    ini.WriteString(kSection, QStringLiteral("CurrencySymbolPrefix"), CurrencySymbolPrefix);
    ini.WriteString(kSection, QStringLiteral("CurrencySymbolSuffix"), CurrencySymbolSuffix);
    ini.WriteInteger(kSection, QStringLiteral("NumPorts"), NumPorts);
    ini.WriteInteger(kSection, QStringLiteral("ComPortNumber"), ComPortNumber);
    ini.WriteInteger(kSection, QStringLiteral("BonusMultiplier"), BonusMultiplier);
    ini.WriteInteger(kSection, QStringLiteral("CreditValue"), CreditValue);
    ini.WriteInteger(kSection, QStringLiteral("TokenValue"), TokenValue);
    ini.WriteInteger(kSection, QStringLiteral("TracksPerBonus"), TracksPerBonus);
    ini.WriteInteger(kSection, QStringLiteral("TracksPerCredit"), TracksPerCredit);
    ini.WriteInteger(kSection, QStringLiteral("CoinInsertDelay"), CoinInsertDelay);
    ini.WriteBool(kSection, QStringLiteral("HasConnected"), HasConnected);
    ini.WriteBool(kSection, QStringLiteral("UseCOMPort"), UseCOMPort);
    // An empty name removes the key instead of writing an empty value, so the file holds PortName
    // only when a device path was chosen.
    if (PortName.isEmpty())
        ini.DeleteKey(kSection, QStringLiteral("PortName"));
    else
        ini.WriteString(kSection, QStringLiteral("PortName"), PortName);
}

void TcoinOpSettings::Clamp() {
    const TcoinOpSettings d;
    // Zero or negative falls back to the default, as in Read. Values above range are handled
    // separately below.
    auto positive = [](int& v, int def) {
        if (v < 1) v = def;
    };
    positive(NumPorts, d.NumPorts);
    // Example: NumPorts 100 becomes 64, and NumPorts 0 first becomes the default 2.
    if (NumPorts > kMaxPorts) NumPorts = kMaxPorts;
    positive(ComPortNumber, d.ComPortNumber);
    positive(BonusMultiplier, d.BonusMultiplier);
    positive(CreditValue, d.CreditValue);
    positive(TokenValue, d.TokenValue);
    positive(TracksPerBonus, d.TracksPerBonus);
    positive(TracksPerCredit, d.TracksPerCredit);
    positive(CoinInsertDelay, d.CoinInsertDelay);
    // One package must fit into one award (the jukebox's count ends at 999,999).
    TracksPerBonus = std::min(TracksPerBonus, kMaxTracks);
    // Example: TracksPerCredit 2,000,000 becomes 999,999, the same limit the window's spin boxes
    // use.
    TracksPerCredit = std::min(TracksPerCredit, kMaxTracks);
}

int TcoinOpSettings::EffectivePortNumber() const noexcept {
    // A stored port beyond the current NumPorts falls back to 1. With NumPorts 2 and ComPortNumber
    // 5 the result is 1, so the window's combo index (result - 1) always names an existing entry.
    return ComPortNumber >= 1 && ComPortNumber <= NumPorts ? ComPortNumber : 1;
}
