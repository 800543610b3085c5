// The preview sheet of velmora-skin-preview: sections register here and are laid out one under
// the other. A section lives in its own file in this folder and registers itself with
// VJ_PREVIEW_SECTION, so adding one needs no edit of the others.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

struct TpreviewContext {
    QString SkinFolder;  // the skin shown, empty for the default skin
};

// Builds a section's content; the sheet takes ownership and applies the skin afterwards, so
// the controls only need object names the skin can find.
using TpreviewSectionBuilder = std::function<QWidget*(const TpreviewContext& context)>;

struct TpreviewSection {
    int Order;  // smaller comes first
    QString Title;
    TpreviewSectionBuilder Build;
};

bool RegisterPreviewSection(int order, const QString& title, TpreviewSectionBuilder build);
// The registered sections in sheet order.
std::vector<TpreviewSection> PreviewSections();

#define VJ_PREVIEW_CONCAT2(a, b) a##b
#define VJ_PREVIEW_CONCAT(a, b) VJ_PREVIEW_CONCAT2(a, b)
// At namespace scope of a section file: VJ_PREVIEW_SECTION(20, "Lists", BuildListsSection);
#define VJ_PREVIEW_SECTION(order, title, builder)                      \
    static const bool VJ_PREVIEW_CONCAT(vjPreviewSection_, __LINE__) = \
        RegisterPreviewSection(order, QStringLiteral(title), builder)

// Helpers for sections: a grid of samples, each with a short caption underneath.
class TpreviewGrid : public QWidget {
public:
    explicit TpreviewGrid(int columns);
    // Adds control (sized as it is) with its caption in the next cell.
    void Add(QWidget* control, const QString& caption);
    // Starts a new row with a heading across the grid.
    void Heading(const QString& text);

private:
    QGridLayout* FLayout;
    int FColumns;
    int FRow = 0;
    int FColumn = 0;
};

// Builds the whole sheet, applies the skin (or the default skin's colours) and renders it.
QImage RenderPreviewSheet(const TpreviewContext& context, QString* skinTitle = nullptr,
                          QStringList* problems = nullptr);
