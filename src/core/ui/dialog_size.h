// The jukebox's dialogs are designed for a large touch screen; on a smaller one they take at most
// the room the screen has.
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

inline void FitDialogToScreen(QWidget* dialog) {
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = screen->availableSize();
    dialog->resize(std::min(dialog->width(), room.width()), std::min(dialog->height(), room.height()));
}
