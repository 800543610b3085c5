/*
 * Keeps the coin table as a vector of 32-bit values and formats money amounts for display. Each
 * mutator that changes something ends in Changed. Changed fires OnChange at once, or, inside a
 * BeginUpdate/EndUpdate pair, records the change so the outermost EndUpdate fires it once.
 * ReadSettings uses such a pair so a whole reload reaches listeners as one notification.
 * WriteSettings rewrites the section from scratch.
 */
#include "coinop/coin_values.h"

#include "common/ini_file.h"

namespace {
const std::int32_t kDefaultValues[] = {200, 100, 20, 10, -1, 0};
}

TcoinValues::TcoinValues() : FValues(std::begin(kDefaultValues), std::end(kDefaultValues)) {}

std::int32_t TcoinValues::Value(int index) const noexcept {
    return index >= 0 && index < Count() ? FValues[static_cast<std::size_t>(index)] : 0;
}

void TcoinValues::SetValue(int index, std::int32_t value) {
    if (index < 0 || index >= Count()) return;
    FValues[static_cast<std::size_t>(index)] = value;
    Changed();
}

void TcoinValues::Append(std::int32_t value) {
    FValues.push_back(value);
    Changed();
}

void TcoinValues::Clear() {
    FValues.clear();
    Changed();
}

void TcoinValues::ResetDefaults() {
    FValues.assign(std::begin(kDefaultValues), std::end(kDefaultValues));
    Changed();
}

void TcoinValues::SetDecimal(bool on) {
    // The setters return early when nothing would change, so they fire no OnChange.
    if (FDecimal == on) return;
    FDecimal = on;
    Changed();
}

void TcoinValues::SetPrefix(const QString& prefix) {
    if (FPrefix == prefix) return;
    FPrefix = prefix;
    Changed();
}

void TcoinValues::SetSuffix(const QString& suffix) {
    if (FSuffix == suffix) return;
    FSuffix = suffix;
    Changed();
}

QString TcoinValues::FormatValue(std::int64_t value) const {
    QString number;
    if (FDecimal) {
        // The magnitude as unsigned, so the most negative value has one too.
        const bool negative = value < 0;
        const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                                 : static_cast<std::uint64_t>(value);
        // Example: 150 gives "1.50", 5 gives "0.05" and -150 gives "-1.50"; the cents are padded
        // to two digits.
        number = QStringLiteral("%1%2.%3")
                     .arg(negative ? QStringLiteral("-") : QString())
                     .arg(magnitude / 100)
                     .arg(static_cast<unsigned>(magnitude % 100), 2, 10, QLatin1Char('0'));
    } else {
        number = QString::number(value);
    }
    return FPrefix + number + FSuffix;
}

QString TcoinValues::Describe(int index) const {
    if (index < 0 || index >= Count()) return QStringLiteral("invalid");
    const std::int32_t v = Value(index);
    // The default table's -1 shows as "Token" here and is never passed to FormatValue.
    return v < 0 ? QStringLiteral("Token") : FormatValue(v);
}

QStringList TcoinValues::DescribeAll() const {
    QStringList lines;
    for (int i = 0; i < Count(); ++i) lines << QStringLiteral("Value %1: %2").arg(i + 1).arg(Describe(i));
    return lines;
}

QStringList TcoinValues::ReadSettings(const TiniFile& ini, const QString& section) {
    QStringList problems;
    std::vector<std::int32_t> values;
    for (const QString& line : ini.ReadSectionValues(section)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The key name is ignored. A line without '=' yields empty text, which fails toInt and is
        // reported as a problem.
        const QString text = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        bool ok = false;
        // toInt also rejects numbers outside int, such as 3000000000, so those lines are skipped
        // and named too.
        const int value = text.toInt(&ok);
        if (!ok) {
            problems << QStringLiteral("Coin value \"%1\" is not a whole number; skipped").arg(line);
            continue;
        }
        values.push_back(value);
    }
    BeginUpdate();
    // A section whose lines were all skipped also gives the defaults. Example: only
    // "CoinValue0=abc" yields the default table plus one problem line.
    if (values.empty())
        ResetDefaults();
    else {
        FValues = std::move(values);
        Changed();
    }
    EndUpdate();
    return problems;
}

void TcoinValues::WriteSettings(TiniFile& ini, const QString& section) const {
    // Erasing first removes keys left from a longer table. A table shrunk from 6 to 4 values
    // leaves no CoinValue4 or CoinValue5 behind.
    ini.EraseSection(section);
    for (int i = 0; i < Count(); ++i)
        ini.WriteInteger(section, QStringLiteral("CoinValue%1").arg(i), Value(i));
}

void TcoinValues::EndUpdate() {
    // The depth check makes an EndUpdate without a matching BeginUpdate do nothing.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        OnChange.Fire();
    }
}

void TcoinValues::Changed() {
    if (FUpdateDepth > 0)
        FChangedInUpdate = true;
    else
        OnChange.Fire();
}
