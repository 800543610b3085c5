#include "coinop/ui/coin_op_log.h"

TcoinOpLog::TcoinOpLog(std::function<QDateTime()> clock, QObject* parent)
    : QAbstractListModel(parent), FClock(std::move(clock)) {}

QString TcoinOpLog::FormatLine(const QDateTime& when, const QString& text) {
    return QLatin1Char('[') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("] ") + text;
}

void TcoinOpLog::Add(const QString& text) {
    const QString line = FormatLine(FClock ? FClock() : QDateTime::currentDateTime(), text);
    // The list keeps kShown rows: at the cap the top row leaves before the new one arrives, so
    // the view moves by one row and is never rebuilt.
    if (FShownRows == kShown) {
        beginRemoveRows({}, 0, 0);
        --FShownRows;
        endRemoveRows();
    }
    beginInsertRows({}, FShownRows, FShownRows);
    FLines.push_back(line);
    if (FLines.size() > size_t(kKept)) FLines.pop_front();
    ++FShownRows;
    endInsertRows();
}

void TcoinOpLog::Clear() {
    beginResetModel();
    FLines.clear();
    FShownRows = 0;
    endResetModel();
}

int TcoinOpLog::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FShownRows; }

QVariant TcoinOpLog::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FShownRows) return {};
    return FLines[FLines.size() - size_t(FShownRows) + size_t(index.row())];
}
