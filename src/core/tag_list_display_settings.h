// How the track list and the queue list show their tracks: the text for an empty artist and the
// order of album tracks. The main window owns two, one per list (sections TrackListDisplaySettings
// and QueueListDisplaySettings of settings.ini); UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "library/records/audio_tag_list.h"

#include <QString>

class TiniFile;

class TtagListDisplaySettings : public TObject {
public:
    // Shown for an empty artist, and in brackets as the caption of the untagged-tracks node.
    const QString& UnknownArtistString() const noexcept { return FUnknownArtistString; }
    void SetUnknownArtistString(const QString& value);
    // Order of album tracks: tstTrackTitle (track number, then title) or tstTrackFilename (track
    // number, then file name; rows are then numbered by position). Other values read as tstTrackTitle.
    TaudioTagSortType SortNoTrackNumbers() const noexcept { return FSortNoTrackNumbers; }
    void SetSortNoTrackNumbers(TaudioTagSortType value);
    // Kept and written back for the settings file; nothing else reads them.
    bool DisplayTrackNumbers() const noexcept { return FDisplayTrackNumbers; }
    void SetDisplayTrackNumbers(bool value);
    bool DisplayTrackDetails() const noexcept { return FDisplayTrackDetails; }
    void SetDisplayTrackDetails(bool value);

    void BeginUpdate() noexcept { ++FUpdateCount; }
    // The outermost end notifies once.
    void EndUpdate();

    // Reads the four keys inside one update; missing or bad values keep the defaults.
    void LoadFromIni(const TiniFile& ini, const QString& section);
    void SaveToIni(TiniFile& ini, const QString& section) const;

    // After each change outside an update.
    TnotifyEventList OnChange;

    static QString TrackListSection() { return QStringLiteral("TrackListDisplaySettings"); }
    static QString QueueListSection() { return QStringLiteral("QueueListDisplaySettings"); }

private:
    void Changed();

    QString FUnknownArtistString;
    TaudioTagSortType FSortNoTrackNumbers = tstTrackTitle;
    bool FDisplayTrackNumbers = true;
    bool FDisplayTrackDetails = false;
    int FUpdateCount = 0;
};
