// Switching the computer off. The jukebox asks logind (org.freedesktop.login1) to power off over
// the system bus; tests install a replacement through SetSystemPower.
#pragma once

#include <QString>

#include <memory>

class IsystemPower {
public:
    virtual ~IsystemPower() = default;
    // Asks the system to power off. Returns false and sets error to a readable reason when the
    // request was refused or could not be made.
    virtual bool PowerOff(QString* error) = 0;
};

// logind's Manager.PowerOff, not interactive: the session must be allowed to power off
// without asking (polkit), else the request fails with logind's reason.
class TlogindPower : public IsystemPower {
public:
    bool PowerOff(QString* error) override;
};

// The process-wide power interface; logind until a replacement is installed.
IsystemPower& SystemPower();
// Installs a replacement (nullptr restores logind). The caller keeps ownership.
void SetSystemPower(IsystemPower* power);
