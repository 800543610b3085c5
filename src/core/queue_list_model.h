// What the queue list shows: the target's rows (the queue, or the playlist being edited) with
// their numbers, the random up-next rows after them, and the heading of the queue panel. A Qt
// list model over the queue operations; the window's list view (and the mini queue) show it. UI
// thread only; the main window owns it beside the queue operations.
#pragma once

#include "library/records/audio_tag.h"

#include <QAbstractListModel>
#include <QString>

#include <functional>

class TqueueOperations;

// The heading: font-2 mark-up, the title ("Up Next", or Editing "name"), a space, font-4
// mark-up, then "(n Track(s), Duration h:mm:ss)".
QString QueueHeadingText(const QString& font2, const QString& title, const QString& font4, int tracks,
                         qint64 durationSeconds);

class TqueueListModel : public QAbstractListModel {
public:
    explicit TqueueListModel(TqueueOperations& operations, QObject* parent = nullptr);

    // A queued row in the queue-list format (format string 4) and its number in the track-number
    // format (format string 3); the window installs the renderers of its display formats.
    // Without them: "artist - title" and "n : ".
    std::function<QString(const TaudioTag& tag)> RowFormat;
    std::function<QString(const TaudioTag& tag)> NumberFormat;
    bool ShowTrackNumbers = true;
    // Mark-up of the heading's fonts 2 and 4.
    QString HeadingFont2, HeadingFont4;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The text of a row; empty outside.
    QString RowText(int row) const;
    QString Heading() const;
    // The queue, the up-next list or the edit target changed: numbers again and redraws.
    void Refresh();

private:
    TqueueOperations& FOps;
};
