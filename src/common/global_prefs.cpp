/*
 * Keeps the shared preferences in one function-local static and batches broadcasts. EndUpdate
 * closes an update and broadcasts once, and Changed stays silent while any update is open.
 * LoadFromIni applies every setting while a TupdateScope on the preferences is held; SaveToIni
 * writes the same five keys back.
 */
#include "common/global_prefs.h"

#include "common/update_scope.h"

TglobalPrefs& TglobalPrefs::Instance() {
    static TglobalPrefs prefs;
    return prefs;
}

// Clamps the count at zero so that an extra EndUpdate cannot leave it negative and mute later
// broadcasts. Every call that ends at zero broadcasts, an unbalanced one included.
void TglobalPrefs::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TglobalPrefs::Changed() {
    if (FUpdateCount > 0) return;
    if (OnChange) OnChange(this);
    FListeners.Fire(this);
}

// Missing or unparsable keys fall back to the defaults shown, which match the field initialisers.
// The delay and NoStars setters do not broadcast by themselves.
void TglobalPrefs::LoadFromIni(const TiniFile& ini) {
    const TupdateScope updating(*this);
    SetSingleClickMultiSelect(
        ini.ReadBool(QStringLiteral("Preferences"), QStringLiteral("SingleClickMultiSelect"), false));
    SetSingleClickMultiSelectDelay(
        ini.ReadInteger(QStringLiteral("Preferences"), QStringLiteral("SingleClickMultiSelectDelay"), 500));
    SetKeySize(ini.ReadInteger(QStringLiteral("OnScreenKeyboards"), QStringLiteral("KeySize"), 60));
    SetKeyboardsEnabled(ini.ReadBool(QStringLiteral("OnScreenKeyboards"), QStringLiteral("Enabled"), true));
    SetNoStars(ini.ReadBool(QStringLiteral("Preferences"), QStringLiteral("NoStars"), false));
}

// Booleans go out as 1/0 through TiniFile, so ReadBool reads them back unchanged.
void TglobalPrefs::SaveToIni(TiniFile& ini) const {
    ini.WriteBool(QStringLiteral("Preferences"), QStringLiteral("SingleClickMultiSelect"),
                  FSingleClickMultiSelect);
    ini.WriteInteger(QStringLiteral("Preferences"), QStringLiteral("SingleClickMultiSelectDelay"),
                     FSingleClickMultiSelectDelay);
    ini.WriteInteger(QStringLiteral("OnScreenKeyboards"), QStringLiteral("KeySize"), FKeySize);
    ini.WriteBool(QStringLiteral("OnScreenKeyboards"), QStringLiteral("Enabled"), FKeyboardsEnabled);
    ini.WriteBool(QStringLiteral("Preferences"), QStringLiteral("NoStars"), FNoStars);
}
