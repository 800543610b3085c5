// The coin-op controller's log: every line stamped with the minute it was written, the newest
// 40,960 kept, the newest 4,096 offered to the list on screen. A list model, so the window's list
// follows appends without copying the log. UI thread only; owned by the controller window.
#pragma once

#include <QAbstractListModel>
#include <QDateTime>

#include <deque>
#include <functional>

class TcoinOpLog : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kKept = 40960;
    static constexpr int kShown = 4096;

    // clock gives the time each line is stamped with; empty: the local time now.
    explicit TcoinOpLog(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

    // "[YYYY-MM-DD HH:NN] text".
    static QString FormatLine(const QDateTime& when, const QString& text);

    // Stamps and appends one line; the oldest goes once more than kKept are held.
    void Add(const QString& text);
    void Clear();

    int Count() const noexcept { return int(FLines.size()); }
    // Line i of the kept ones, oldest first.
    const QString& Line(int i) const { return FLines.at(size_t(i)); }
    const QString& Last() const { return FLines.back(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::function<QDateTime()> FClock;
    std::deque<QString> FLines;
    int FShownRows = 0;  // the rows the model reports: the newest of FLines
};
