// TfrmSkins: the skin window. Lists the installed skins with their description, switches skins,
// shows what was wrong with the skin in use, edits the two skin colours, the fonts and colours of
// the font containers and a few layout settings, and exports the current look as a new skin.
// Works on the main window's TskinFile, which it does not own. UI thread only.
#pragma once

#include "common/tobject.h"
#include "skin/skin_list.h"

#include <QDialog>
#include <QFont>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TskinFile;

class TfrmSkins : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TfrmSkins(TskinFile& skin, QWidget* parent = nullptr);

    // Re-reads the skins folder and selects the skin in use.
    void RefreshList();
    // Index in Skins() of the selected row, or -1.
    int SelectedSkin() const;
    void SelectSkin(int index);
    const TskinRecList& Skins() const noexcept { return FSkins; }

    // The window's commands.
    void UseSelectedSkin();
    void ChooseButtonColour();
    void ChoosePanelColour();
    void ChooseFontOfSelectedItem();
    void ChooseColourOfSelectedItem();
    // Saves the skin in use (in a folder the user can write).
    bool SaveCurrentSkin();
    // Exports under the name in the export field; false when the name was refused or saving failed.
    bool ExportSkin();

    // Where choices and messages go; tests and touch screens replace them.
    std::function<bool(QColor& colour, const QString& title)> ChooseColour;
    std::function<bool(QFont& font, const QString& title)> ChooseFont;
    std::function<void(const QString& text, const QString& caption)> ShowMessage;

    // The widgets, for the window's owner and for tests.
    QListWidget* SkinListBox() const noexcept { return FSkinList; }
    QLabel* DescriptionLabel() const noexcept { return FDescription; }
    QPlainTextEdit* ProblemsBox() const noexcept { return FProblems; }
    QTreeWidget* FontTree() const noexcept { return FFontTree; }
    QLineEdit* ExportNameEdit() const noexcept { return FExportName; }
    QCheckBox* FontShadowsBox() const noexcept { return FFontShadows; }

private:
    void BuildUi();
    void ShowSelectedInfo();
    void ShowProblems();
    void ShowColours();
    void FillFontTree();
    void ReadSettingsFromFields();

    TskinFile& FSkin;
    TskinRecList FSkins;
    QListWidget* FSkinList = nullptr;
    QLabel* FDescription = nullptr;
    QLabel* FCreator = nullptr;
    QPlainTextEdit* FProblems = nullptr;
    QPushButton* FButtonColour = nullptr;
    QPushButton* FPanelColour = nullptr;
    QTreeWidget* FFontTree = nullptr;
    QCheckBox* FFontShadows = nullptr;
    QCheckBox* FUseFontHeight = nullptr;
    QSpinBox* FMenuSize = nullptr;
    QSpinBox* FItemHeight = nullptr;
    QLineEdit* FExportName = nullptr;
};
