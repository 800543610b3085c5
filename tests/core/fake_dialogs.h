// A dialog service for tests: records every box and choice and answers from a script.
#pragma once

#include "platform/dialog_service.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

struct TfakeDialogs : IdialogService {
    struct Box {
        QString Text, Caption;
        TdialogIcon Icon;
        TdialogButtons Buttons;
    };
    struct Choice {
        QString CaptionLine;
        QStringList Items;
        int Preselected;
    };
    struct File {
        TfileChooser Chooser;
        bool Save;
    };
    std::vector<Box> Boxes;
    std::vector<Choice> Choices;
    std::vector<File> Files;
    std::vector<QString> Prompts;
    // What a text question answers; "<cancel>" cancels.
    QString TextAnswer;
    // The path a file chooser answers; empty cancels.
    QString FileAnswer;
    std::deque<TdialogResult> BoxAnswers;  // default: the first button
    // The entry to pick; empty picks the preselected one; "<cancel>" cancels.
    QString ChoiceAnswer;
    // Entries typed into the password window, tried in order until one is taken; when they run
    // out the user gives up. Empty: one try with TextAnswer.
    std::deque<QString> PasswordEntries;

    TdialogResult MessageBox(const QString& text, const QString& caption, TdialogIcon icon,
                             TdialogButtons buttons) override {
        Boxes.push_back({text, caption, icon, buttons});
        if (!BoxAnswers.empty()) {
            const TdialogResult r = BoxAnswers.front();
            BoxAnswers.pop_front();
            return r;
        }
        return buttons == TdialogButtons::YesNo ? TdialogResult::Yes : TdialogResult::Ok;
    }
    bool SelectString(const QString& captionLine, const QStringList& items, int preselected,
                      QString* chosen) override {
        Choices.push_back({captionLine, items, preselected});
        if (ChoiceAnswer == QStringLiteral("<cancel>")) return false;
        *chosen = ChoiceAnswer.isEmpty() ? items.value(preselected) : ChoiceAnswer;
        return true;
    }
    bool OpenFileName(const TfileChooser& chooser, QString* chosen) override {
        return ChooseFile(chooser, false, chosen);
    }
    bool SaveFileName(const TfileChooser& chooser, QString* chosen) override {
        return ChooseFile(chooser, true, chosen);
    }
    bool InputText(const QString& prompt, QString* text) override {
        Prompts.push_back(prompt);
        if (TextAnswer == QStringLiteral("<cancel>")) return false;
        *text = TextAnswer;
        return true;
    }
    bool AskPassword(const QString& prompt, const std::function<bool(const QString&)>& accept) override {
        if (PasswordEntries.empty()) return IdialogService::AskPassword(prompt, accept);
        Prompts.push_back(prompt);
        while (!PasswordEntries.empty()) {
            const QString entry = PasswordEntries.front();
            PasswordEntries.pop_front();
            if (accept(entry)) return true;
        }
        return false;
    }
    bool ChooseFile(const TfileChooser& chooser, bool save, QString* chosen) {
        Files.push_back({chooser, save});
        if (FileAnswer.isEmpty()) return false;
        *chosen = FileAnswer;
        return true;
    }
};

// Installs a fake for the life of a test.
struct TscopedDialogs {
    TfakeDialogs Dialogs;
    TscopedDialogs() { SetDialogService(&Dialogs); }
    ~TscopedDialogs() { SetDialogService(nullptr); }
};
