/*
 * Loads and stores the random-play rules as prefixed keys of one ini section, so several rule sets
 * can share a section.
 */
#include "library/stats/dynamic_random_rules.h"

#include "common/ini_file.h"

void TdynamicRandomRules::ReadSettings(const TiniFile& ini, const QString& section, const QString& prefix) {
    // Missing keys fall back to the values the fields start with, so reading an empty section
    // leaves a fresh object unchanged.
    Enabled = ini.ReadBool(section, prefix + QStringLiteral("Enabled"), false);
    TrackMinutes = ini.ReadInteger(section, prefix + QStringLiteral("TrackMinutes"), 480);
    ArtistMinutes = ini.ReadInteger(section, prefix + QStringLiteral("ArtistMinutes"), 60);
    MaxSearchDepth = ini.ReadInteger(section, prefix + QStringLiteral("MaxSearchDepth"), 100);
}

void TdynamicRandomRules::WriteSettings(TiniFile& ini, const QString& section, const QString& prefix) const {
    ini.WriteBool(section, prefix + QStringLiteral("Enabled"), Enabled);
    ini.WriteInteger(section, prefix + QStringLiteral("TrackMinutes"), TrackMinutes);
    ini.WriteInteger(section, prefix + QStringLiteral("ArtistMinutes"), ArtistMinutes);
    ini.WriteInteger(section, prefix + QStringLiteral("MaxSearchDepth"), MaxSearchDepth);
}
