// The coin-op controller inside the jukebox application: the main window makes its windows at
// the end of start-up, hands it the jukebox directly (the credit count and the automation
// bridge, as the owner), starts it when the owner asked for that, shows it on "Configure Coin
// Acceptor" (after the party-play password while party play is on) and lets it close its
// interfaces and port at shutdown. UI thread; owned by the touch-screen layer of the window.
#pragma once

#include <QString>

#include <memory>

class QAction;
class TfrmBaseJukebox;
class TfrmCoinOpJukebox;

class TcoinOpHosting {
public:
    explicit TcoinOpHosting(TfrmBaseJukebox& window);
    ~TcoinOpHosting();

    // The end-of-start-up step: creates the windows, loads the configuration and starts the
    // credit functions when "Enable Credit Functions at Application Start" is on. Failures are
    // shown with the step's name and start-up goes on.
    void Create();
    // "Configure Coin Acceptor": shows or hides the controller window. In party play only after
    // the party-play password, since its buttons unlock the jukebox and add credits.
    void Configure();
    // The window's shutdown: what is due is awarded, the interfaces and the port are closed.
    void Close();

    // Null before Create or when it failed.
    TfrmCoinOpJukebox* Controller() const noexcept { return FController.get(); }
    QAction* ConfigureAction() const noexcept { return FConfigure; }

private:
    TfrmBaseJukebox& FWindow;
    std::unique_ptr<TfrmCoinOpJukebox> FController;
    QAction* FConfigure = nullptr;  // owned by the window
};
