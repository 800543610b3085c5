/*
 * Presents the queue operations' rows as a flat Qt list model. RowText turns each track into text
 * with the installed formatters or the defaults, and Refresh renumbers between the reset signals
 * so views reread the numbers.
 */
#include "core/queue_list_model.h"

#include "core/queue_operations.h"
#include "core/track_text.h"

TqueueListModel::TqueueListModel(TqueueOperations& operations, QObject* parent)
    : QAbstractListModel(parent), FOps(operations) {}

QString QueueHeadingText(const QString& font2, const QString& title, const QString& font4, int tracks,
                         qint64 durationSeconds) {
    // The first arg fills %1 to %3, the next fills %4 with the count, and the last fills %5 and
    // %6. A count of 1 leaves the plural s out, giving "(1 Track, ...".
    return QStringLiteral("%1%2 %3(%4 Track%5, Duration %6)")
        .arg(font2, title, font4)
        .arg(tracks)
        .arg(tracks == 1 ? QString() : QStringLiteral("s"), HoursMinutesSecondsText(durationSeconds));
}

int TqueueListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FOps.RowCount();
}

QVariant TqueueListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return RowText(index.row());
}

QString TqueueListModel::RowText(int row) const {
    const TaudioTagPtr tag = FOps.RowTrack(row);
    if (!tag) return {};
    const QString text = RowFormat ? RowFormat(*tag) : tag->Artist() + QStringLiteral(" - ") + tag->Title();
    // Up-next rows carry the random marker and never a number.
    if (FOps.IsUpNextRow(row)) return QStringLiteral("<FDU:[>RANDOM<FDU:]> ") + text;
    if (!ShowTrackNumbers) return text;
    const QString number =
        NumberFormat ? NumberFormat(*tag) : QStringLiteral("%1 : ").arg(tag->DisplayTrackNo());
    // With the default formats, track number 3 reads "3 :  artist - title" with two spaces,
    // because a space follows the number text.
    return number + QLatin1Char(' ') + text;
}

QString TqueueListModel::Heading() const {
    const TaudioTagList& target = FOps.Target();
    const QString title =
        FOps.EditTarget() ? QStringLiteral("Editing \"%1\"").arg(target.Title()) : QStringLiteral("Up Next");
    return QueueHeadingText(HeadingFont2, title, HeadingFont4, target.Count(), target.TotalDuration());
}

void TqueueListModel::Refresh() {
    beginResetModel();
    FOps.NumberRows();
    endResetModel();
}
