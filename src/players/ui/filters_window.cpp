/*
 * Modal dialog listing the graph's elements by name. Row i of the list is element i of the graph's
 * Filters(), so a double-click opens a second modal dialog listing that element's readable GObject
 * properties as text.
 */
#include "players/ui/filters_window.h"

#include "players/filter_graph.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFilters::TfrmFilters(TmyFilterGraph& graph, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), FGraph(graph) {
    setWindowTitle(QStringLiteral("DirectShow Filters"));
    resize(180, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FList = new QListWidget(this);
    // Refreshed before the names are read, so list rows and Filters() indices stay aligned for
    // ShowProperties.
    graph.RefreshFilters();
    FList->addItems(graph.Filters().Names());
    layout->addWidget(FList, 1);
    connect(FList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ShowProperties(FList->row(item)); });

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

    // Centres the dialog over the owner's top-level window.
    if (owner) move(owner->window()->geometry().center() - rect().center());
}

QStringList TfrmFilters::PropertyLines(GstElement* element) {
    QStringList lines;
    if (!element) return lines;
    guint count = 0;
    // The returned array is freed with g_free below; the specs in it stay owned by the class.
    GParamSpec** params = g_object_class_list_properties(G_OBJECT_GET_CLASS(element), &count);
    for (guint i = 0; i < count; ++i) {
        GParamSpec* param = params[i];
        // Write-only properties cannot be read, so they are left out.
        if (!(param->flags & G_PARAM_READABLE)) continue;
        GValue value = G_VALUE_INIT;
        g_value_init(&value, param->value_type);
        g_object_get_property(G_OBJECT(element), param->name, &value);
        QString text;
        // Object, boxed and pointer values are shown as "..." instead of their contents.
        if (G_VALUE_HOLDS_OBJECT(&value) || G_VALUE_HOLDS_BOXED(&value) || G_VALUE_HOLDS_POINTER(&value)) {
            text = QStringLiteral("...");
        } else {
            gchar* contents = g_strdup_value_contents(&value);
            text = QString::fromUtf8(contents);
            g_free(contents);
        }
        // Unsetting releases whatever the GValue holds, such as a copied string.
        g_value_unset(&value);
        lines << QStringLiteral("%1 = %2").arg(QString::fromUtf8(param->name), text);
    }
    g_free(params);
    return lines;
}

void TfrmFilters::ShowProperties(int row) {
    // Rows outside the element list are ignored.
    if (row < 0 || row >= FGraph.Filters().Count()) return;
    const TmyFilter& filter = FGraph.Filters().Item(row);
    QDialog pages(this);
    pages.setWindowTitle(filter.Name);
    auto* layout = new QVBoxLayout(&pages);
    auto* list = new QListWidget(&pages);
    list->addItems(PropertyLines(filter.Filter.Get()));
    layout->addWidget(list);
    pages.resize(360, 300);
    pages.exec();
}
