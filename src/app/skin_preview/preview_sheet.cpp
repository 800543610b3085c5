/*
 * Collects preview sections that register themselves during static initialisation, builds each
 * one's content under a heading on a single sheet widget, then applies a skin to that sheet and
 * paints it into an image. Registration appends to a function-local list, and PreviewSections
 * hands out a sorted copy of it. TpreviewGrid places each sample in one row and its caption in the
 * row below, marking every label it makes with the previewLabel property. RenderPreviewSheet does
 * the same with its own title and headings, and once the skin is loaded it recolours only the
 * labels carrying that mark. Sections are built before the skin is registered and loaded.
 */
#include "preview_sheet.h"

#include "skin/skin_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A function-local static is created on first use, so RegisterPreviewSection can be called from
// other files' static initialisers regardless of the order in which those files initialise.
std::vector<TpreviewSection>& Registry() {
    static std::vector<TpreviewSection> sections;
    return sections;
}

// Plain-text format, so captions holding mark-up such as "<b>" show their tags literally instead
// of being read as rich text.
QLabel* MakeLabel(const QString& text, int pointSize, bool bold, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Labels on the sheet stay readable on whatever panel colour the skin has.
void ColourLabels(QWidget* sheet, const QColor& panel) {
    // qGray weights red, green and blue as (11r + 16g + 5b) / 32. Pure blue (0,0,255) gives 39,
    // below 110, so white text; light grey (200,200,200) gives 200, so black text.
    const QColor text = qGray(panel.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black);
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        // Only labels the sheet or its grids marked are recoloured; other QLabels inside section
        // content keep their own palette.
        if (!label->property("previewLabel").toBool()) continue;
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, text);
        label->setPalette(pal);
    }
}

}  // namespace

// Returns a bool so VJ_PREVIEW_SECTION can use the call to initialise a static constant; the
// result is always true.
bool RegisterPreviewSection(int order, const QString& title, TpreviewSectionBuilder build) {
    Registry().push_back({order, title, std::move(build)});
    return true;
}

std::vector<TpreviewSection> PreviewSections() {
    // Sorting a copy leaves the registry untouched. Equal orders fall back to the title, and
    // stable_sort keeps registration order when both order and title are equal.
    auto sections = Registry();
    std::stable_sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Title < b.Title;
    });
    return sections;
}

TpreviewGrid::TpreviewGrid(int columns) : FLayout(new QGridLayout(this)), FColumns(columns) {
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setHorizontalSpacing(24);
    FLayout->setVerticalSpacing(8);
}

// Each sample takes two layout rows, the control and then its caption. With 2 columns, the first
// two Adds fill row 0 (captions in row 1), and the third wraps to row 2, column 0.
void TpreviewGrid::Add(QWidget* control, const QString& caption) {
    if (FColumn >= FColumns) {
        FColumn = 0;
        FRow += 2;
    }
    FLayout->addWidget(control, FRow, FColumn, Qt::AlignLeft | Qt::AlignBottom);
    QLabel* label = MakeLabel(caption, 10, false, this);
    label->setProperty("previewLabel", true);
    FLayout->addWidget(label, FRow + 1, FColumn, Qt::AlignLeft | Qt::AlignTop);
    ++FColumn;
}

void TpreviewGrid::Heading(const QString& text) {
    // A heading after any content skips past the last caption row; a heading on an empty grid
    // stays in row 0.
    if (FColumn > 0 || FRow > 0) FRow += 2;
    FColumn = 0;
    QLabel* label = MakeLabel(text, 12, true, this);
    label->setProperty("previewLabel", true);
    // Spans every column. FRow then moves down by one and FColumn is 0, so the next Add starts
    // right under the heading without wrapping.
    FLayout->addWidget(label, FRow, 0, 1, FColumns);
    FRow += 1;
}

QImage RenderPreviewSheet(const TpreviewContext& context, QString* skinTitle, QStringList* problems) {
    // The sheet is a local widget; the layouts, labels and reparented section content are its
    // children and are destroyed with it once the image is returned.
    QWidget sheet;
    sheet.setObjectName(QStringLiteral("frmSkinPreview"));
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(32, 24, 32, 32);
    layout->setSpacing(12);
    QLabel* title = MakeLabel(QString(), 20, true, &sheet);
    title->setProperty("previewLabel", true);
    layout->addWidget(title);

    for (const TpreviewSection& section : PreviewSections()) {
        QLabel* heading = MakeLabel(section.Title, 16, true, &sheet);
        heading->setProperty("previewLabel", true);
        layout->addSpacing(12);
        layout->addWidget(heading);
        // A builder may return null, in which case only the heading shows. Reparenting makes the
        // sheet own the content.
        QWidget* content = section.Build(context);
        if (content) {
            content->setParent(&sheet);
            layout->addWidget(content, 0, Qt::AlignLeft);
        }
    }

    TskinFile skin;
    skin.RegisterWindow(&sheet);
    // No folder: the default title, with the skin object's own button and panel colours applied as
    // they are.
    if (context.SkinFolder.isEmpty()) {
        skin.Title = QStringLiteral("Default");
        skin.ApplySkinColours(skin.ButtonColor, skin.PanelColor);
    } else {
        skin.LoadSkin(context.SkinFolder + QStringLiteral("/skin.usk"));
        // A loaded skin that leaves Title empty is named after its folder.
        if (skin.Title.isEmpty()) skin.Title = QFileInfo(context.SkinFolder).fileName();
    }
    title->setText(QStringLiteral("Skin preview: %1").arg(skin.Title));
    // Runs after the skin is loaded, so the contrast is judged against the panel colour actually
    // in use.
    ColourLabels(&sheet, skin.PanelColor);
    if (skinTitle) *skinTitle = skin.Title;
    if (problems) *problems = skin.Problems;

    // The sheet is sized, shown and given one round of event processing before rendering, so
    // layouts have settled. The image is first filled with the panel colour, so any area the
    // widgets leave unpainted shows that colour.
    sheet.adjustSize();
    sheet.show();
    QApplication::processEvents();
    QImage image(sheet.size(), QImage::Format_RGB32);
    image.fill(skin.PanelColor);
    sheet.render(&image);
    return image;
}
