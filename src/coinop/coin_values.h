// The coin value table of the coin acceptor: what each coin number is worth in the smallest
// currency unit (a negative value marks a token) and how money is shown. Owned by the coin-op
// controller; UI thread.
#pragma once

#include "common/event_list.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TiniFile;

class TcoinValues {
public:
    // 200, 100, 20, 10, a token, 0.
    TcoinValues();

    int Count() const noexcept { return static_cast<int>(FValues.size()); }
    // 0 for an index out of range.
    std::int32_t Value(int index) const noexcept;
    // An index out of range is ignored.
    void SetValue(int index, std::int32_t value);
    void Append(std::int32_t value);
    void Clear();
    void ResetDefaults();

    bool Decimal() const noexcept { return FDecimal; }
    void SetDecimal(bool on);
    const QString& Prefix() const noexcept { return FPrefix; }
    void SetPrefix(const QString& prefix);
    const QString& Suffix() const noexcept { return FSuffix; }
    void SetSuffix(const QString& suffix);

    // Prefix + number + suffix; decimal shows value / 100 with two decimals ($1.50 for 150),
    // worked out in integers so no amount is rounded.
    QString FormatValue(std::int64_t value) const;
    // "invalid" out of range, "Token" for a negative value, else FormatValue.
    QString Describe(int index) const;
    // "Value %d: %s" per coin, numbered from 1.
    QStringList DescribeAll() const;

    // Reads the values of the section in file order ("CoinValue%d" keys, though any key counts);
    // a value that is not a whole number in 32 bits is skipped and named in the returned lines.
    // An empty or missing section gives the default table.
    QStringList ReadSettings(const TiniFile& ini, const QString& section = QStringLiteral("CoinValues"));
    // Erases the section and writes "CoinValue%d" from 0.
    void WriteSettings(TiniFile& ini, const QString& section = QStringLiteral("CoinValues")) const;

    // Changes inside an update fire OnChange once, at the outermost EndUpdate.
    void BeginUpdate() noexcept { ++FUpdateDepth; }
    void EndUpdate();

    TcustomEventList<> OnChange;

private:
    void Changed();

    std::vector<std::int32_t> FValues;
    bool FDecimal = true;
    QString FPrefix = QStringLiteral("$");
    QString FSuffix;
    int FUpdateDepth = 0;
    bool FChangedInUpdate = false;
};
