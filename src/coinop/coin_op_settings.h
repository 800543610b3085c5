// The [Settings] section of the coin-op controller's settings file ("coinopsettings.ini" in the
// jukebox's settings folder when hosted, "settings.ini" in the separate controller's own folder).
// A value that does not parse, or is zero or negative where only positive values make sense,
// keeps its default. Plain data; the controller owns one.
#pragma once

#include <QString>

class TiniFile;

struct TcoinOpSettings {
    static constexpr int kMaxPorts = 64;
    static constexpr int kMaxTracks = 999999;

    bool AutoEnable = false;
    bool DecimalValues = true;
    QString CurrencySymbolPrefix = QStringLiteral("$");
    QString CurrencySymbolSuffix;
    int NumPorts = 2;  // 1..64
    int ComPortNumber = 1;
    int BonusMultiplier = 2;  // 1: no bonus package
    int CreditValue = 100;
    int TokenValue = 100;
    int TracksPerBonus = 3;
    int TracksPerCredit = 1;
    int CoinInsertDelay = 5;  // seconds
    bool HasConnected = false;
    bool UseCOMPort = false;
    // A stable device path (a udev by-id link, say); empty: "Com%d" picks from the ports found.
    QString PortName;

    void Read(const TiniFile& ini);
    // CreditValue and TokenValue are written as whole numbers.
    void Write(TiniFile& ini) const;
    // Puts every value into its allowed range the way Read does (for values set by hand).
    void Clamp();
    // 1..NumPorts, else 1.
    int EffectivePortNumber() const noexcept;
    // "Com%d" for a port number.
    static QString ComName(int number) { return QStringLiteral("Com%1").arg(number); }
};
