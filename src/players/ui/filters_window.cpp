#include "players/ui/filters_window.h"

#include "players/filter_graph.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFilters::TfrmFilters(TmyFilterGraph& graph, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("DirectShow Filters"));
    resize(180, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FList = new QListWidget(this);
    graph.RefreshFilters();
    FList->addItems(graph.Filters().Names());
    layout->addWidget(FList, 1);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(31);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 3, 0, 3);
    auto* close = new QPushButton(QStringLiteral("&Close"), strip);
    close->setFixedSize(75, 25);
    stripLayout->addStretch();
    stripLayout->addWidget(close);
    stripLayout->addStretch();
    layout->addWidget(strip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    if (owner) move(owner->window()->geometry().center() - rect().center());
}
