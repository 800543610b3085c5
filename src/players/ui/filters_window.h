// The list of the elements in a graph, in the graph's order, for the owner who wants to see what
// plays a file. Built at run time; shown modally by the video panel.
#pragma once

#include <QDialog>

class QListWidget;
class TmyFilterGraph;

class TfrmFilters : public QDialog {
    Q_OBJECT
public:
    TfrmFilters(TmyFilterGraph& graph, QWidget* owner);

    QListWidget* List() const noexcept { return FList; }

private:
    QListWidget* FList;
};
