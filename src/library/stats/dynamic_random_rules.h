// The dynamic rules of one jukebox's random play: how long a track, and an artist, is held back
// after it was played, and how deep the random order is searched for one that may play.
#pragma once

#include "common/tobject.h"

#include <QString>

class TiniFile;

class TdynamicRandomRules : public TObject {
public:
    bool Enabled = false;
    int TrackMinutes = 480;
    int ArtistMinutes = 60;
    int MaxSearchDepth = 100;

    // Keys "Enabled", "TrackMinutes", "ArtistMinutes" and "MaxSearchDepth", prefixed.
    void ReadSettings(const TiniFile& ini, const QString& section, const QString& prefix = QString());
    void WriteSettings(TiniFile& ini, const QString& section, const QString& prefix = QString()) const;
};
