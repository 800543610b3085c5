// Every message box, question and list choice of the system goes through one dialog service, so
// a kiosk can show its skinned forms, the tests can answer without a screen, and model code never
// needs Qt Widgets. The program installs its service at start (see core/ui); until then a silent
// service answers with the default button and writes the text to the console.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

enum class TdialogIcon { None, Information, Warning, Error, Question };
enum class TdialogButtons { Ok, OkCancel, YesNo };
enum class TdialogResult { Ok, Cancel, Yes, No };

// A file chooser: the filter in Qt's form ("Stacker Cartridges (*.ctg)"), the extension (without
// the dot) a typed name without one gets, and the folder it opens in.
struct TfileChooser {
    QString Caption;
    QString Filter;
    QString DefaultExt;
    QString Folder;
};

class IdialogService {
public:
    virtual ~IdialogService() = default;
    virtual TdialogResult MessageBox(const QString& text, const QString& caption, TdialogIcon icon,
                                     TdialogButtons buttons) = 0;
    // A list of strings under a caption line with one entry preselected (-1: none). Returns
    // false when the user cancelled; otherwise *chosen is the chosen string.
    virtual bool SelectString(const QString& captionLine, const QStringList& items, int preselected,
                              QString* chosen) = 0;
    // The chooser for an existing file to open, and for a file to write. False when the user
    // cancelled; otherwise *chosen is the file's path.
    virtual bool OpenFileName(const TfileChooser& chooser, QString* chosen) = 0;
    virtual bool SaveFileName(const TfileChooser& chooser, QString* chosen) = 0;
    // A line of text asked for under a prompt, *text holding the proposal. False when the user
    // cancelled; otherwise *text is what was entered.
    virtual bool InputText(const QString& prompt, QString* text) = 0;
    // A password asked for under a prompt, masked, until accept takes an entry (true) or the user
    // gives up. accept tells the user itself why it refused an entry; the entry is then emptied
    // for another try. This default asks once through InputText.
    virtual bool AskPassword(const QString& prompt, const std::function<bool(const QString& entry)>& accept);
    // A message that counts the seconds down: text holds "%1" for the seconds left, and the box
    // closes by itself when they have run out (or earlier when dismissed). This default shows the
    // text once with the seconds at the start.
    virtual void CountdownMessage(const QString& text, const QString& caption, TdialogIcon icon, int seconds);
};

// Answers every box with its first button (OK, Yes), every choice with the preselected entry and
// every file chooser and text question with a cancel, and writes what it was asked to stderr.
class TsilentDialogService : public IdialogService {
public:
    TdialogResult MessageBox(const QString& text, const QString& caption, TdialogIcon icon,
                             TdialogButtons buttons) override;
    bool SelectString(const QString& captionLine, const QStringList& items, int preselected,
                      QString* chosen) override;
    bool OpenFileName(const TfileChooser& chooser, QString* chosen) override;
    bool SaveFileName(const TfileChooser& chooser, QString* chosen) override;
    bool InputText(const QString& prompt, QString* text) override;
};

IdialogService& DialogService();
// Installs the service (nullptr restores the silent one). The caller keeps ownership.
void SetDialogService(IdialogService* service);
