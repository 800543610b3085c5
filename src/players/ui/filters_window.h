// The list of the elements in a graph, in the graph's order, for the owner who wants to see what
// plays a file; double-clicking an element shows its readable properties. Built at run time;
// shown modally by the video panel.
#pragma once

#include <QDialog>
#include <QStringList>

#include <gst/gst.h>

class QListWidget;
class TmyFilterGraph;

class TfrmFilters : public QDialog {
    Q_OBJECT
public:
    TfrmFilters(TmyFilterGraph& graph, QWidget* owner);

    QListWidget* List() const noexcept { return FList; }

    // "name = value" for every readable property of the element, in its class's order.
    static QStringList PropertyLines(GstElement* element);

private:
    void ShowProperties(int row);

    TmyFilterGraph& FGraph;
    QListWidget* FList;
};
