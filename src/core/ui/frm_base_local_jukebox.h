// The local layer of the main window: a jukebox whose library is files on this machine. Adds the
// tag-reader folder, the media-scan settings and (with later parts) the pitch and tempo
// controllers, CD detection and cartridges.
#pragma once

#include "core/ui/frm_base_jukebox.h"

class TfrmBaseLocalJukebox : public TfrmBaseJukebox {
    Q_OBJECT
public:
    using TfrmBaseJukebox::TfrmBaseJukebox;

    bool FormCreate() override;
    void ReadSettings(const TiniFile& ini) override;
    void ReadLateSettings(const TiniFile& ini) override;
    void WriteSettings(TiniFile& ini) override;

    void RunCreationStep(TcreationStep step) override;
    void PostInitialise() override;

protected:
    void MakeFolders() override;
    void Rescan(const TrescanRequest& request) override;
    void ConfigureTagReaders();
    void DescribeWindow(TsettingsContext& context) const override;
};
