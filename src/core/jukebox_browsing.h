// What the main window shows for the library tree: the mark-up caption of every node (names with
// their counts), the track list of the selected node (format, numbering, order), and the details
// hint of a track. Models without widgets over a viewer's tree sink; UI thread only.
#pragma once

#include "core/track_text.h"

#include "library/records/audio_tag.h"

#include <QString>

#include <vector>

class TcustomJukeboxListViewer;
class TformatStringContainer;
class TtagListDisplaySettings;
class TaudioTagList;
struct TtreeSinkNode;

// The font mark-up node captions are drawn in (the list font container's items).
struct TnodeCaptionFonts {
    QString Heading, SubHeading, Artist, Album, Details;
};

// The caption of a node: Format("%s%s %s", font, name, counts), names escaped, e.g.
// "<Heading>[Playlists] <Details> (3 Playlists)" or "<Artist>Air <Details>(2 Albums, 14 Tracks)".
// stationCount is the number of stations of the internet-radio node.
QString JukeboxNodeCaption(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* node,
                           const TnodeCaptionFonts& fonts, const QString& unknownArtist,
                           int stationCount = 0);

struct TnodeTrackListOptions {
    const TformatStringContainer* Formats = nullptr;   // required
    const TtagListDisplaySettings* Display = nullptr;  // tdsTrackList; null: defaults
    bool TrackNumbers = false;                         // View/TrackNumbers ("&Track Numbers")
    bool NoStars = false;
    bool DatabaseView = false;  // a database view style is active: rows keep the list's order
};

// The track list of a node, recomputed at each selection, "&Track Numbers" change and display
// settings change. Each track's Caption and DisplayTrackNo are set for the rows.
class TnodeTrackList {
public:
    enum Tkind { nkNone, nkTracks, nkStations };
    Tkind Kind = nkNone;
    TaudioTagList* List = nullptr;     // the node's own list (not owned)
    std::vector<TaudioTagPtr> Tracks;  // the rows in display order
    QString Template;                  // the expanded format, numbering prefix included
    int FormatIndex = 0;               // -1: the fixed format of videos
    int NumberWidth = 3;
    bool Numbered = false;
    bool ByPosition = false;  // numbered 1, 2, 3 in album or playlist order
    bool SortedByCaption = false;
    QString UnknownArtist;

    int Count() const noexcept { return static_cast<int>(Tracks.size()); }
    // Mark-up of row i (empty outside the rows).
    QString RowMarkup(int i, const TfontTagLookup& fonts) const;
    // The hint of a station row: "URL: " and its address; empty for other rows.
    QString StationHint(int i) const;
};

TnodeTrackList BuildNodeTrackList(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* node,
                                  const TnodeTrackListOptions& options);

// The track list of a cover tile: format 0 for a compilation, else format 1; an album in track
// order (sorted by the displayed text afterwards, as in the tree), a playlist in its own order.
TnodeTrackList BuildTileTrackList(TaudioTagList& list, bool compilation, bool playlist,
                                  const TnodeTrackListOptions& options);

// The fixed format of the "[Videos]" node and its children.
inline QString VideoTrackFormat() { return QStringLiteral("%2 <FDU:[>%t<FDU:]>"); }

// The lines of the track-details hint, joined by CR: index (with showTrackIndex), file, artist,
// title, album (and track), genre, comment, year, length, bit rate, sample rate, play statistics
// when the track has them, and with extended the extra fields below a rule. Plain text.
QString TrackDetailsHint(const TaudioTag& track, bool showTrackIndex, bool extended);
