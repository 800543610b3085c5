/*
 * Maps the controller's state to the text and colours of the window's two status panels and paints
 * them onto labels. CoinOpStatus is a plain function. When disconnected, both panels take the off
 * colours whatever the port. Otherwise the port panel is chosen in the order open, lost, failed to
 * open, disabled. PaintCoinOpPanel applies the result through the label's palette.
 */
#include "coinop/ui/coin_op_status.h"

#include "skin/skin_colors.h"

#include <QLabel>

namespace {
// Light red on dark red, light green on dark green, orange on brown.
constexpr qint64 kOffFont = 8421631, kOffBack = 64;
constexpr qint64 kOnFont = 8454016, kOnBack = 16384;
constexpr qint64 kWarnFont = 4235519, kWarnBack = 24736;

TcoinOpPanel Panel(const QString& text, qint64 font, qint64 back) {
    return {text, SkinColorFromInt(font), SkinColorFromInt(back)};
}
}  // namespace

TcoinOpStatus CoinOpStatus(const TcoinOpStatusInput& in) {
    if (!in.Connected)
        return {Panel(QStringLiteral("Not Connected"), kOffFont, kOffBack),
                Panel(QStringLiteral(" COM Port Closed"), kOffFont, kOffBack)};
    TcoinOpStatus status{Panel(QStringLiteral("Connected"), kOnFont, kOnBack), {}};
    // The order matters: an open port reads as listening even with UseComPort off, and PortLost
    // counts only while the port is enabled.
    if (in.PortOpen)
        status.Port = Panel(QStringLiteral(" Listening on port: ") + in.Port, kOnFont, kOnBack);
    else if (in.UseComPort && in.PortLost)
        status.Port = Panel(QStringLiteral(" COM port lost, reconnecting: ") + in.Port, kWarnFont, kWarnBack);
    else if (in.UseComPort)
        status.Port = Panel(QStringLiteral(" Could not open COM port: ") + in.Port, kWarnFont, kWarnBack);
    else
        status.Port = Panel(QStringLiteral(" COM port disabled"), kWarnFont, kWarnBack);
    return status;
}

void PaintCoinOpPanel(QLabel& label, const TcoinOpPanel& panel) {
    label.setText(panel.Text);
    // Without auto-fill a QLabel does not paint its Window colour, so the background colour would
    // not show.
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, panel.Background);
    palette.setColor(QPalette::WindowText, panel.Font);
    label.setPalette(palette);
}
