/*
 * Each setter stores its value and calls Changed, which fires OnChange only while no update is
 * open. BeginUpdate and EndUpdate nest through a counter, and the outermost EndUpdate sends one
 * notification. LoadFromIni reads all four keys inside a TupdateScope, and SaveToIni writes the
 * same keys back.
 */
#include "core/tag_list_display_settings.h"

#include "common/ini_file.h"
#include "common/update_scope.h"

void TtagListDisplaySettings::SetUnknownArtistString(const QString& value) {
    FUnknownArtistString = value;
    Changed();
}

void TtagListDisplaySettings::SetSortNoTrackNumbers(TaudioTagSortType value) {
    // Example: a settings integer naming any other sort type is stored as tstTrackTitle, so the
    // field holds only the two supported values.
    FSortNoTrackNumbers = value == tstTrackFilename ? tstTrackFilename : tstTrackTitle;
    Changed();
}

void TtagListDisplaySettings::SetDisplayTrackNumbers(bool value) {
    FDisplayTrackNumbers = value;
    Changed();
}

void TtagListDisplaySettings::SetDisplayTrackDetails(bool value) {
    FDisplayTrackDetails = value;
    Changed();
}

void TtagListDisplaySettings::EndUpdate() {
    // An EndUpdate with no open update is ignored instead of driving the count negative. Only the
    // step from 1 to 0 fires.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TtagListDisplaySettings::Changed() {
    if (FUpdateCount == 0) OnChange.Fire(this);
}

void TtagListDisplaySettings::LoadFromIni(const TiniFile& ini, const QString& section) {
    TupdateScope update(*this);
    // Each read gets the field's current value as its default, so the setters below also normalise
    // whatever the file gives.
    SetDisplayTrackDetails(
        ini.ReadBool(section, QStringLiteral("DisplayTrackDetails"), FDisplayTrackDetails));
    SetDisplayTrackNumbers(
        ini.ReadBool(section, QStringLiteral("DisplayTrackNumbers"), FDisplayTrackNumbers));
    SetUnknownArtistString(
        ini.ReadString(section, QStringLiteral("UnknownArtistString"), FUnknownArtistString));
    // The stored integer is cast back to the enum and then goes through SetSortNoTrackNumbers'
    // normalisation.
    SetSortNoTrackNumbers(static_cast<TaudioTagSortType>(
        ini.ReadInteger(section, QStringLiteral("SortNoTrackNumbers"), FSortNoTrackNumbers)));
}

void TtagListDisplaySettings::SaveToIni(TiniFile& ini, const QString& section) const {
    ini.WriteBool(section, QStringLiteral("DisplayTrackDetails"), FDisplayTrackDetails);
    ini.WriteBool(section, QStringLiteral("DisplayTrackNumbers"), FDisplayTrackNumbers);
    ini.WriteString(section, QStringLiteral("UnknownArtistString"), FUnknownArtistString);
    // The enum is written as its integer value, the form LoadFromIni reads back.
    ini.WriteInteger(section, QStringLiteral("SortNoTrackNumbers"), FSortNoTrackNumbers);
}
