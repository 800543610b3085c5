/*
 * Builds the skin window's three tabs and bottom row and keeps them in step with the TskinFile it
 * edits. Each command changes FSkin, then refreshes the affected widgets through ShowColours,
 * FillFontTree or ShowProblems. The checkbox and spin box values reach FSkin only through
 * ReadSettingsFromFields, which saving and exporting call first. Each font tree row stores its
 * container, kind and index in item data roles, and the choose commands read these to find the
 * setting to change. Colour, font and message dialogs go through replaceable function members that
 * the constructor fills with Qt dialogs.
 */
#include "skin/skin_window.h"

#include "common/errors.h"
#include "skin/font_container.h"
#include "skin/markup.h"
#include "skin/skin_file.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a row of the font tree stands for.
enum TfontRowKind { frFont, frExtraColour, frNamedColour };
// Custom roles on column 0 of child rows; container heading rows carry none.
constexpr int RowContainer = Qt::UserRole;
constexpr int RowKind = Qt::UserRole + 1;
constexpr int RowIndex = Qt::UserRole + 2;

// The text colour follows the swatch's lightness to stay readable: black, with lightness 0, gets
// white text.
void ShowSwatch(QPushButton* button, const QColor& colour) {
    button->setText(ColorToText(colour));
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                              .arg(colour.name(), colour.lightness() < 128 ? "white" : "black"));
}

}  // namespace

TfrmSkins::TfrmSkins(TskinFile& skin, QWidget* parent) : QDialog(parent), FSkin(skin) {
    setWindowTitle(tr("Skins"));
    // A cancelled QColorDialog returns an invalid colour, which counts as no choice and leaves
    // colour unchanged.
    ChooseColour = [this](QColor& colour, const QString& title) {
        const QColor chosen = QColorDialog::getColor(colour, this, title);
        if (!chosen.isValid()) return false;
        colour = chosen;
        return true;
    };
    ChooseFont = [this](QFont& font, const QString& title) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this, title);
        if (ok) font = chosen;
        return ok;
    };
    ShowMessage = [this](const QString& text, const QString& caption) {
        QMessageBox::warning(this, caption, text);
    };
    // BuildUi must come first: every later call uses the widget pointers it sets.
    BuildUi();
    RefreshList();
    ShowColours();
    FillFontTree();
    ShowProblems();
}

void TfrmSkins::BuildUi() {
    auto* tabs = new QTabWidget(this);

    // Skins: the list, what the selected one says about itself, and what was wrong with the one in use.
    auto* skinsPage = new QWidget;
    auto* skinsLayout = new QVBoxLayout(skinsPage);
    FSkinList = new QListWidget;
    FDescription = new QLabel;
    FDescription->setWordWrap(true);
    FCreator = new QLabel;
    auto* use = new QPushButton(tr("Use Skin"));
    FProblems = new QPlainTextEdit;
    FProblems->setReadOnly(true);
    FProblems->setMaximumHeight(90);
    skinsLayout->addWidget(FSkinList, 1);
    skinsLayout->addWidget(FDescription);
    skinsLayout->addWidget(FCreator);
    skinsLayout->addWidget(use);
    skinsLayout->addWidget(new QLabel(tr("Problems with the skin in use:")));
    skinsLayout->addWidget(FProblems);
    tabs->addTab(skinsPage, tr("Skins"));

    // Colours and layout settings.
    auto* coloursPage = new QWidget;
    auto* form = new QFormLayout(coloursPage);
    FButtonColour = new QPushButton;
    FPanelColour = new QPushButton;
    FFontShadows = new QCheckBox(tr("Draw text with a shadow"));
    FUseFontHeight = new QCheckBox(tr("Item height follows the font"));
    FMenuSize = new QSpinBox;
    // QSpinBox clamps values to this range, so a skin value outside 10 to 400 is shown clamped and
    // written back clamped by ReadSettingsFromFields.
    FMenuSize->setRange(10, 400);
    FItemHeight = new QSpinBox;
    FItemHeight->setRange(10, 400);
    form->addRow(tr("Button colour"), FButtonColour);
    form->addRow(tr("Panel colour"), FPanelColour);
    form->addRow(FFontShadows);
    form->addRow(tr("Menu size"), FMenuSize);
    form->addRow(FUseFontHeight);
    form->addRow(tr("Item height"), FItemHeight);
    tabs->addTab(coloursPage, tr("Colours"));

    // Fonts of every container.
    auto* fontsPage = new QWidget;
    auto* fontsLayout = new QVBoxLayout(fontsPage);
    FFontTree = new QTreeWidget;
    FFontTree->setHeaderLabels({tr("Font"), tr("Setting")});
    auto* fontButtons = new QHBoxLayout;
    auto* changeFont = new QPushButton(tr("Font..."));
    auto* changeColour = new QPushButton(tr("Colour..."));
    fontButtons->addWidget(changeFont);
    fontButtons->addWidget(changeColour);
    fontsLayout->addWidget(FFontTree, 1);
    fontsLayout->addLayout(fontButtons);
    tabs->addTab(fontsPage, tr("Fonts"));

    // Saving and exporting.
    auto* bottom = new QHBoxLayout;
    FExportName = new QLineEdit;
    FExportName->setPlaceholderText(tr("Name of the new skin"));
    auto* exportButton = new QPushButton(tr("Export"));
    auto* save = new QPushButton(tr("Save"));
    auto* close = new QPushButton(tr("Close"));
    bottom->addWidget(FExportName, 1);
    bottom->addWidget(exportButton);
    bottom->addWidget(save);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);

    // Also fires while RefreshList clears and refills the list, so the labels follow every row
    // change.
    connect(FSkinList, &QListWidget::currentRowChanged, this, [this] { ShowSelectedInfo(); });
    connect(FSkinList, &QListWidget::itemDoubleClicked, this, [this] { UseSelectedSkin(); });
    connect(use, &QPushButton::clicked, this, [this] { UseSelectedSkin(); });
    connect(FButtonColour, &QPushButton::clicked, this, [this] { ChooseButtonColour(); });
    connect(FPanelColour, &QPushButton::clicked, this, [this] { ChoosePanelColour(); });
    connect(changeFont, &QPushButton::clicked, this, [this] { ChooseFontOfSelectedItem(); });
    connect(changeColour, &QPushButton::clicked, this, [this] { ChooseColourOfSelectedItem(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportSkin(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveCurrentSkin(); });
    // Close only accepts the dialog; checkbox and spin box values reach FSkin only through Save or
    // Export.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSkins::RefreshList() {
    FSkins.Scan(FSkin.SkinsFolder());
    FSkinList->clear();
    for (const TskinRec& rec : FSkins.Items()) FSkinList->addItem(rec.Title);
    const int current = FSkins.IndexOfFile(FSkin.SkinFile());
    // A skin in use that is missing from the folder selects the first row instead.
    FSkinList->setCurrentRow(current >= 0 ? current : 0);
    ShowSelectedInfo();
}

int TfrmSkins::SelectedSkin() const { return FSkinList->currentRow(); }

void TfrmSkins::SelectSkin(int index) { FSkinList->setCurrentRow(index); }

void TfrmSkins::ShowSelectedInfo() {
    const int i = SelectedSkin();
    // Covers no selection (-1) and an index beyond a list that has since been rescanned.
    if (i < 0 || i >= FSkins.Count()) {
        FDescription->clear();
        FCreator->clear();
        return;
    }
    FDescription->setText(QStringLiteral("Description : %1").arg(FSkins[i].Description));
    FCreator->setText(QStringLiteral("Creator : %1").arg(FSkins[i].Creator));
}

void TfrmSkins::ShowProblems() {
    // One problem per line; an empty list shows "None.".
    FProblems->setPlainText(FSkin.Problems.isEmpty() ? tr("None.") : FSkin.Problems.join('\n'));
}

void TfrmSkins::ShowColours() {
    ShowSwatch(FButtonColour, FSkin.ButtonColor);
    ShowSwatch(FPanelColour, FSkin.PanelColor);
    FFontShadows->setChecked(FSkin.FontShadows);
    FUseFontHeight->setChecked(FSkin.UseFontHeightForItemHeight);
    FMenuSize->setValue(FSkin.MenuSize);
    FItemHeight->setValue(FSkin.CustomItemHeight);
}

void TfrmSkins::ReadSettingsFromFields() {
    FSkin.FontShadows = FFontShadows->isChecked();
    FSkin.UseFontHeightForItemHeight = FUseFontHeight->isChecked();
    FSkin.MenuSize = FMenuSize->value();
    FSkin.CustomItemHeight = FItemHeight->value();
}

void TfrmSkins::FillFontTree() {
    // The tree is rebuilt from scratch, so any edit that calls this loses the current row
    // selection.
    FFontTree->clear();
    const auto& containers = FSkin.FontContainers();
    for (size_t c = 0; c < containers.size(); ++c) {
        const TfontContainer& container = *containers[c];
        const QString heading = container.Category.isEmpty()
                                    ? container.NiceName
                                    : container.Category + " / " + container.NiceName;
        auto* top = new QTreeWidgetItem(FFontTree, {heading});
        const auto addRow = [&](const QString& name, const QString& value, int kind, int index) {
            auto* row = new QTreeWidgetItem(top, {name, value});
            // Container and item indices stay valid only while the containers are unchanged, which
            // is why every edit rebuilds the tree.
            row->setData(0, RowContainer, int(c));
            row->setData(0, RowKind, kind);
            row->setData(0, RowIndex, index);
        };
        for (size_t i = 0; i < container.Items.size(); ++i) {
            const TfontItem& item = container.Items[i];
            addRow(item.NiceName,
                   QStringLiteral("%1 %2pt %3")
                       .arg(item.font.family())
                       .arg(item.font.pointSize())
                       .arg(ColorToText(item.FontColor)),
                   frFont, int(i));
            // The extra colour row shares item index i with the font row; only RowKind tells the
            // two apart.
            if (!item.ColorNiceName.isEmpty())
                addRow(item.NiceName + " - " + item.ColorNiceName, ColorToText(item.Color), frExtraColour,
                       int(i));
        }
        for (size_t i = 0; i < container.Colors.size(); ++i)
            addRow(container.Colors[i].NiceName, ColorToText(container.Colors[i].color), frNamedColour,
                   int(i));
    }
    FFontTree->expandAll();
}

void TfrmSkins::UseSelectedSkin() {
    const int i = SelectedSkin();
    if (i < 0 || i >= FSkins.Count()) return;
    // After a skin loads, its colours, fonts and problems are redrawn; the list selection stays
    // where it was.
    FSkin.LoadSkin(FSkins[i].FileName);
    ShowColours();
    FillFontTree();
    ShowProblems();
}

void TfrmSkins::ChooseButtonColour() {
    QColor colour = FSkin.ButtonColor;
    // A missing ChooseColour or a cancelled choice leaves the skin untouched. ApplySkinColours
    // takes both colours, so the other one is passed through unchanged.
    if (!ChooseColour || !ChooseColour(colour, tr("Button colour"))) return;
    FSkin.ApplySkinColours(colour, FSkin.PanelColor);
    ShowColours();
}

void TfrmSkins::ChoosePanelColour() {
    QColor colour = FSkin.PanelColor;
    if (!ChooseColour || !ChooseColour(colour, tr("Panel colour"))) return;
    FSkin.ApplySkinColours(FSkin.ButtonColor, colour);
    ShowColours();
}

void TfrmSkins::ChooseFontOfSelectedItem() {
    const QTreeWidgetItem* row = FFontTree->currentItem();
    // Heading rows have no parent; colour rows are refused here and handled by
    // ChooseColourOfSelectedItem.
    if (!row || !row->parent() || row->data(0, RowKind).toInt() != frFont) return;
    TfontContainer& container = *FSkin.FontContainers().at(size_t(row->data(0, RowContainer).toInt()));
    TfontItem& item = container.Items.at(size_t(row->data(0, RowIndex).toInt()));
    // An item whose mask allows none of name, size, bold or italic gets no dialog.
    if (!(item.Mask & (fmName | fmSize | fmBold | fmItalic))) return;
    QFont font = item.font;
    if (!ChooseFont || !ChooseFont(font, item.NiceName)) return;
    // Only the attributes the mask allows are copied. With fmSize alone, a new family from the
    // dialog is ignored. A font sized in pixels reports point size -1, so its size is kept.
    if (item.Mask & fmName) item.font.setFamily(font.family());
    if ((item.Mask & fmSize) && font.pointSize() > 0) item.font.setPointSize(font.pointSize());
    if (item.Mask & fmBold) item.font.setBold(font.bold());
    if (item.Mask & fmItalic) item.font.setItalic(font.italic());
    container.Changed();
    // Rebuilt so the row shows the new values.
    FillFontTree();
}

void TfrmSkins::ChooseColourOfSelectedItem() {
    const QTreeWidgetItem* row = FFontTree->currentItem();
    if (!row || !row->parent()) return;
    TfontContainer& container = *FSkin.FontContainers().at(size_t(row->data(0, RowContainer).toInt()));
    const size_t index = size_t(row->data(0, RowIndex).toInt());
    QColor* target = nullptr;
    // Font rows need fmColor and extra colour rows need fmExtraColor; named colours are always
    // editable. Any other case leaves target null, and the method returns without a dialog.
    switch (row->data(0, RowKind).toInt()) {
        case frFont:
            if (container.Items.at(index).Mask & fmColor) target = &container.Items.at(index).FontColor;
            break;
        case frExtraColour:
            if (container.Items.at(index).Mask & fmExtraColor) target = &container.Items.at(index).Color;
            break;
        case frNamedColour:
            target = &container.Colors.at(index).color;
            break;
    }
    if (!target) return;
    QColor colour = *target;
    // The dialog title is the row's text, for an extra colour "item name - colour name".
    if (!ChooseColour || !ChooseColour(colour, row->text(0))) return;
    *target = colour;
    container.Changed();
    FillFontTree();
}

bool TfrmSkins::SaveCurrentSkin() {
    ReadSettingsFromFields();
    const QString target = FSkin.WritableSkinFile();
    // A skin from a folder the user cannot write is saved to the user's skins with its pictures.
    const bool moved = QFileInfo(target).absoluteFilePath() != QFileInfo(FSkin.SkinFile()).absoluteFilePath();
    try {
        FSkin.SaveSkin(target, moved);
    } catch (const EvjError& e) {
        // Only EvjError is caught here; on it the user sees the message and the skin is neither
        // reloaded nor the list rescanned.
        ShowMessage(e.Message(), QStringLiteral("ERROR"));
        return false;
    }
    if (moved) {
        // After a move, the skin is reloaded from the copy it was saved to, and the list is
        // rescanned so it includes that copy.
        FSkin.LoadSkin(target);
        RefreshList();
        ShowProblems();
    }
    return true;
}

bool TfrmSkins::ExportSkin() {
    ReadSettingsFromFields();
    const QString name = FExportName->text();
    // The name is checked before anything is written; a refused name shows the message and returns
    // false.
    if (!TskinFile::IsValidSkinName(name)) {
        ShowMessage(InvalidSkinNameText, InvalidSkinNameCaption);
        return false;
    }
    try {
        FSkin.ExportSkin(name);
    } catch (const EvjError& e) {
        ShowMessage(e.Message(), QStringLiteral("ERROR"));
        return false;
    }
    // Rescans so the exported skin appears; RefreshList selects the skin in use again, not the
    // export.
    RefreshList();
    return true;
}
