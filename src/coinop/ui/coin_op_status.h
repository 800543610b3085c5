// What the controller window's two status panels say and in which colours: the connection to the
// jukebox and the coin acceptor's port. Colours are the skin files' integers (red in the low
// byte). Plain functions of the controller's state, so the window only paints them.
#pragma once

#include <QColor>
#include <QString>

struct TcoinOpPanel {
    QString Text;
    QColor Font;
    QColor Background;
};

struct TcoinOpStatusInput {
    bool Connected = false;
    bool PortOpen = false;
    bool UseComPort = false;  // "Enable COM Port"
    bool PortLost = false;    // the open port went away and is being reopened
    QString Port;
};

struct TcoinOpStatus {
    TcoinOpPanel Connection;
    TcoinOpPanel Port;
};

TcoinOpStatus CoinOpStatus(const TcoinOpStatusInput& in);

// Paints a label as a status panel.
class QLabel;
void PaintCoinOpPanel(QLabel& label, const TcoinOpPanel& panel);
