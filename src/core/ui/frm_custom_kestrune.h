// The touch-screen layer of the main window: full screen, the skinned layout and (with later
// parts) the engine choice, search and database frames, the prelisten player and the coin-op
// windows. It ends DoInitialise by marking the jukebox ready.
#pragma once

#include "core/ui/coin_op_hosting.h"
#include "core/ui/frm_base_local_jukebox.h"
#include "core/ui/touch_party_play.h"

#include <memory>

class TfrmCustomKestrune : public TfrmBaseLocalJukebox {
    Q_OBJECT
public:
    using TfrmBaseLocalJukebox::TfrmBaseLocalJukebox;
    ~TfrmCustomKestrune() override;

    bool FormCreate() override;
    void DoInitialise() override;
    void ReadSettings(const TiniFile& ini) override;
    void ReadLateSettings(const TiniFile& ini) override;
    void WriteSettings(TiniFile& ini) override;
    bool SupportsFullScreen() const override { return true; }
    void RunCreationStep(TcreationStep step) override;
    void AfterPostInitialise() override;
    void FormDestroy() override;
    // Party play on the touch controls, after the base layers.
    void ApplyPartyPlay() override;
    // What the touch controls looked like when party play went on.
    const TtouchRemembered& TouchRemembered() const noexcept { return FTouchRemembered; }

    // The coin-op controller's windows; null before the end of start-up.
    TcoinOpHosting* CoinOp() const noexcept { return FCoinOp.get(); }

    // The "&Scan Folders" action: until the scan window exists it scans the audio folders.
    virtual void ScanFolders();

protected:
    void FormClose() override;
    // The engine type the settings or the "PlayerType" switch name.
    QString RequestedPlayerType() const;
    // The widget the engine's video is drawn in; none in this layer.
    virtual QWidget* VideoPanelParent() const { return nullptr; }

private:
    TtouchButtonSettings ButtonSettings();

    std::unique_ptr<TcoinOpHosting> FCoinOp;
    TtouchRemembered FTouchRemembered;
};
