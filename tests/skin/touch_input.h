// Pointer, key and wheel events sent straight to a widget, so the touch controls can be driven
// offscreen without a window system or real time.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace vjtest {

inline void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(&w, &e);
}

inline void Press(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    SendMouse(w, QEvent::MouseButtonPress, p, mods);
}
inline void Move(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseMove, p); }
inline void Release(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    SendMouse(w, QEvent::MouseButtonRelease, p, mods);
}
inline void Tap(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    Press(w, p, mods);
    Release(w, p, mods);
}

inline void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &e);
}

// A wheel turn in eighths of a degree (120 is one notch); up (away from the user) when positive.
inline void WheelBy(QWidget& w, int angleDelta) {
    const QPointF p(5, 5);
    QWheelEvent e(p, w.mapToGlobal(p), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}
inline void Wheel(QWidget& w, int notches) { WheelBy(w, 120 * notches); }

}  // namespace vjtest
