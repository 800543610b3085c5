/*
 * Builds the texts the library tree shows, working through the viewer's tree sink.
 * JukeboxNodeCaption first checks whether the node is one of the viewer's fixed slots, then what
 * kind of list its data is. BuildNodeTrackList and BuildTileTrackList fill a TnodeTrackList, and
 * both end in FinishTrackList. FinishTrackList writes each track's display number and caption into
 * the track records, then may sort the rows by that caption. RowMarkup and StationHint then read
 * the result row by row, while TrackDetailsHint formats one track on its own.
 */
#include "core/jukebox_browsing.h"

#include "common/date_time.h"
#include "common/markup_escape.h"
#include "common/my_string_list.h"
#include "core/format_strings.h"
#include "core/tag_list_display_settings.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/group_names.h"
#include "library/groupings/year_grouping.h"
#include "library/stats/dynamic_tag_info.h"

#include <QLocale>

#include <algorithm>

namespace {

// "3 Tracks" for 3 and "1 Track" for 1; zero and negative counts take the plural.
QString Plural(int n, const char* one) {
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(one), n == 1 ? QString() : QStringLiteral("s"));
}
// The plural suffix alone, for texts whose noun sits inside a format string.
QString S(int n) { return n == 1 ? QString() : QStringLiteral("s"); }

// The space is always added, so an empty counts text leaves a trailing space after the name.
QString Caption(const QString& font, const QString& name, const QString& counts) {
    return font + name + QLatin1Char(' ') + counts;
}

// "(2 Albums, 14 Tracks, 3 Artists)": albums when there are any, artists when asked.
QString GroupCounts(int albums, int tracks, int artists, bool withArtists) {
    // With albums 0 and withArtists false this gives "(14 Tracks)"; with 2, 14, 3 and true it
    // gives "(2 Albums, 14 Tracks, 3 Artists)".
    QString s = QStringLiteral("(");
    if (albums > 0) s += Plural(albums, "Album") + QStringLiteral(", ");
    s += Plural(tracks, "Track");
    if (withArtists && artists > 0) s += QStringLiteral(", %1 Artist%2").arg(artists).arg(S(artists));
    return s + QLatin1Char(')');
}

}  // namespace

QString JukeboxNodeCaption(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* node,
                           const TnodeCaptionFonts& fonts, const QString& unknownArtist, int stationCount) {
    if (!node) return QString();
    const IjukeboxTreeSink& sink = viewer.Sink();
    TObject* data = sink.NodeData(node);
    const bool child = sink.NodeParent(node) != nullptr;
    // Root nodes take the heading font and nested ones the sub-heading font; the album, artist and
    // list cases below choose their own font.
    const QString& font = child ? fonts.SubHeading : fonts.Heading;
    const int children = sink.ChildCount(node);
    const QString name = EscapeMarkup(sink.NodeText(node));
    // A non-negative slot marks one of the viewer's fixed nodes: its caption text comes from the
    // viewer, and the count shown depends on the slot.
    const int slot = viewer.SlotOf(node);
    const QString& d = fonts.Details;

    if (slot >= 0) {
        const QString fixed = viewer.NodeCaption(node);
        switch (slot) {
            case jtsCompilations:
                return Caption(font, fixed,
                               d + QStringLiteral(" (%1 Album%2)").arg(children).arg(S(children)));
            case jtsPlaylists:
                return Caption(font, fixed,
                               d + QStringLiteral(" (%1 Playlist%2)").arg(children).arg(S(children)));
            case jtsGenres:
                return Caption(font, fixed,
                               d + QStringLiteral(" (%1 Genre%2)").arg(children).arg(S(children)));
            case jtsVideos: {
                // The videos count is the size of the node's own list rather than its child count;
                // data that is not a list counts 0.
                const auto* videos = dynamic_cast<const TaudioTagList*>(data);
                const int n = videos ? videos->Count() : 0;
                return Caption(font, fixed, d + QStringLiteral(" (%1 Video%2)").arg(n).arg(S(n)));
            }
            case jtsYears: {
                // The years node counts decades or years by its fixed caption, e.g. 8 children
                // under "[Decades]" give "(8 Decades)".
                const bool decades = fixed == QStringLiteral("[Decades]");
                return Caption(font, fixed,
                               d + QStringLiteral(" (%1 %2%3)")
                                       .arg(children)
                                       .arg(decades ? QStringLiteral("Decade") : QStringLiteral("Year"))
                                       .arg(S(children)));
            }
            // The stations are not counted from tree children; their number comes from the caller.
            case jtsRadioStations:
                return Caption(font, fixed,
                               d + QStringLiteral(" (%1 Station%2)").arg(stationCount).arg(S(stationCount)));
            // The tracks-and-artists node shows no counts at all.
            case jtsTracksArtists:
                return Caption(font, fixed, QString());
            default:
                break;
        }
        // Fixed nodes not listed in the switch fall through to here and are captioned by their
        // data.
        const auto* group = dynamic_cast<const TaudioTagArtist*>(data);
        if (slot == jtsNoArtist && group) {
            QString title = QStringLiteral("[") + EscapeMarkup(unknownArtist) + QLatin1Char(']');
            // When the bracketed text comes out as "[]", the viewer's fixed caption is used
            // instead.
            if (title == QStringLiteral("[]")) title = fixed;
            return Caption(font, title, d + GroupCounts(group->Albums().Count(), group->Count(), 0, false));
        }
        if (group) {
            // A fixed node without caption text of its own is titled by the group, in brackets.
            const QString title =
                fixed.isEmpty() ? QStringLiteral("[") + EscapeMarkup(group->Title()) + "]" : fixed;
            return Caption(font, title,
                           d + GroupCounts(group->Albums().Count(), group->Count(), children, true));
        }
        // A fixed node whose data is no artist group counts its children as artists, and shows no
        // counts when it has none.
        return Caption(
            font, fixed,
            children > 0 ? d + QStringLiteral("(%1 Artist%2)").arg(children).arg(S(children)) : QString());
    }

    // Nodes outside the fixed slots are captioned by the kind of their data. Album, category and
    // artist are tried before the plain list, so data that is of both kinds gets the more specific
    // caption.
    if (const auto* album = dynamic_cast<const TaudioTagAlbum*>(data)) {
        // Only a root album node adds its child count as albums; a nested album shows its track
        // count and total duration alone.
        const QString albums =
            child ? QString() : QStringLiteral("(%1 Album%2)").arg(children).arg(S(children));
        return fonts.Album + EscapeMarkup(album->Title()) + QLatin1Char(' ') + d +
               QStringLiteral("(%1 [%2%3])")
                   .arg(Plural(album->Count(), "Track"), MinutesSecondsText(album->TotalDuration()), albums);
    }
    if (const auto* category = dynamic_cast<const TaudioTagCategory*>(data))
        return Caption(font, EscapeMarkup(category->Title()),
                       d + QLatin1Char('(') + Plural(category->Count(), "Track") + QLatin1Char(')'));
    if (const auto* group = dynamic_cast<const TaudioTagArtist*>(data)) {
        // The compilations group is counted in albums only, and keeps the section font rather than
        // the artist font.
        if (group->Title() == GroupNames::Compilations())
            return Caption(font, name, d + QLatin1Char('(') + Plural(group->Albums().Count(), "Album") + ')');
        // Albums are counted only when the artist node has children, so an artist without album
        // nodes reads "(14 Tracks)".
        return Caption(fonts.Artist, name,
                       d + GroupCounts(children > 0 ? group->Albums().Count() : 0, group->Count(), 0, false));
    }
    // A plain list adds its total length, as "(20 Tracks) [" followed by the hours-minutes-seconds
    // text and "]".
    if (const auto* list = dynamic_cast<const TaudioTagList*>(data))
        return Caption(fonts.Artist, EscapeMarkup(list->Title()),
                       d + QLatin1Char('(') + Plural(list->Count(), "Track") + QStringLiteral(") [") +
                           HoursMinutesSecondsText(list->TotalDuration()) + QLatin1Char(']'));
    // Any other data, or none, gives the escaped name with no counts.
    return Caption(font, name, QString());
}

// --- track list of a node ----------------------------------------------------------------------

namespace {

// An album's rows in track order (then title or file name); rows numbered by position when the
// order is by file name.
void SortAlbum(TnodeTrackList& out, TaudioTagSortType order) {
    // Album rows take two-digit numbers, against the default width of three.
    out.NumberWidth = 2;
    // The sort is stable, so rows that compare equal under this order keep the list's order.
    std::stable_sort(out.Tracks.begin(), out.Tracks.end(),
                     [order](const TaudioTagPtr& a, const TaudioTagPtr& b) {
                         return TaudioTagList::CompareTags(*a, *b, order, tsoAscending) < 0;
                     });
    // When the order is by file name, rows are numbered 1, 2, 3 in that sorted order instead of by
    // their tags' track numbers.
    out.ByPosition = order == tstTrackFilename;
}

// The chosen format expanded (with the numbering prefix), each row's number and caption, and the
// order of the displayed text unless the rows keep the list's own order.
void FinishTrackList(TnodeTrackList& out, bool video, bool keepOrder, const TnodeTrackListOptions& options) {
    // Without numbering, each row's display number is its tag's own track number.
    if (!out.Numbered) out.ByPosition = false;
    // Video rows use the fixed video format whatever format the node chose, and FormatIndex -1
    // records that.
    QString format = video ? VideoTrackFormat() : options.Formats->Format(out.FormatIndex);
    if (video) out.FormatIndex = -1;
    // The numbering format goes in front of the row format, separated by a space.
    if (out.Numbered) format = options.Formats->Format(fsTrackNumbers) + QLatin1Char(' ') + format;
    out.Template = ExpandFormat(format, options.NoStars);

    for (size_t i = 0; i < out.Tracks.size(); ++i) {
        TaudioTag& t = *out.Tracks[i];
        // Numbers are written before the caption sort below, so a positional number stays with its
        // row: the third file of an album sorted by file name keeps 3 even if its caption then
        // sorts first.
        t.SetDisplayTrackNo(out.ByPosition ? static_cast<std::int32_t>(i + 1)
                                           : static_cast<std::int32_t>(t.TrackNo()));
        // Caption and display number are written into the track records themselves, which the
        // node's own list shares with these rows.
        t.SetCaption(FillTrackTags(t, out.Template, true, out.NumberWidth, out.UnknownArtist));
    }
    // Playlists (keepOrder) and database view styles keep the order reached so far. Other rows are
    // ordered by the caption text just built, and SortedByCaption records that.
    if (!keepOrder && !options.DatabaseView) {
        std::stable_sort(out.Tracks.begin(), out.Tracks.end(),
                         [](const TaudioTagPtr& a, const TaudioTagPtr& b) {
                             return TaudioTagList::CompareTags(*a, *b, tstCaption, tsoAscending) < 0;
                         });
        out.SortedByCaption = true;
    }
}

}  // namespace

QString TnodeTrackList::RowMarkup(int i, const TfontTagLookup& fonts) const {
    // Out-of-range rows give empty mark-up, so a caller may ask for any index.
    if (i < 0 || i >= Count()) return QString();
    return RenderTrackText(Tracks[static_cast<size_t>(i)].get(), Template, fonts, true, NumberWidth,
                           UnknownArtist);
}

QString TnodeTrackList::StationHint(int i) const {
    // Only a stations list has hints; a station's Filename holds its address.
    if (Kind != nkStations || i < 0 || i >= Count()) return QString();
    return QStringLiteral("URL: ") + Tracks[static_cast<size_t>(i)]->Filename();
}

TnodeTrackList BuildNodeTrackList(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* node,
                                  const TnodeTrackListOptions& options) {
    TnodeTrackList out;
    // Without a node or the format container the result is an empty nkNone list, and the same
    // holds when the node's data is not a list.
    if (!node || !options.Formats) return out;
    const IjukeboxTreeSink& sink = viewer.Sink();
    auto* list = dynamic_cast<TaudioTagList*>(sink.NodeData(node));
    if (!list) return out;
    // Missing display settings fall back to defaults that live only for this call; of those, only
    // the unknown-artist text is kept in the result.
    const TtagListDisplaySettings defaults;
    const TtagListDisplaySettings& display = options.Display ? *options.Display : defaults;
    out.UnknownArtist = display.UnknownArtistString();
    out.List = list;

    const TtreeSinkNode* parent = sink.NodeParent(node);
    // Stations are recognised by being the viewer's station list itself. They keep the list's
    // order, get no numbers and never pass through FinishTrackList.
    if (sink.NodeData(node) == viewer.StationList()) {
        // Stations: the name in the artist font; the hint gives the address.
        out.Kind = TnodeTrackList::nkStations;
        out.Template = QStringLiteral("<FAR><TI><FCH>");
        out.Tracks.assign(list->begin(), list->end());
        for (const auto& t : out.Tracks) t->SetCaption(EscapeMarkup(t->Title()));
        return out;
    }
    // The early return below leaves an nkTracks list with List set and no rows.
    out.Kind = TnodeTrackList::nkTracks;
    // An artist under a node without data, while albums are shown without titles, lists nothing:
    // its albums are the way in.
    if (viewer.HasMode(dmAlbums) && !viewer.HasMode(dmTitles) && dynamic_cast<TaudioTagArtist*>(list) &&
        parent && !sink.NodeData(parent))
        return out;

    bool video = false;
    // If the node itself or any of its ancestors is in the videos slot, the rows are video rows.
    for (const TtreeSinkNode* n = node; n; n = sink.NodeParent(n))
        if (viewer.SlotOf(n) == jtsVideos) video = true;
    // Only direct children of the playlists node count as playlists; deeper nodes do not.
    const bool playlist = parent && viewer.SlotOf(parent) == jtsPlaylists;

    out.Tracks.assign(list->begin(), list->end());
    // The album case is tested first, so an album under the playlists node is sorted and formatted
    // as an album. Its keepOrder still stops the caption sort.
    if (auto* album = dynamic_cast<TaudioTagAlbum*>(list)) {
        SortAlbum(out, display.SortNoTrackNumbers());
        out.FormatIndex = album->Compilation() ? fsAlphabeticalTrackList : fsArtistTrackList;
        out.Numbered = options.TrackNumbers;
    } else if (auto* artist = dynamic_cast<TaudioTagArtist*>(list)) {
        // A fixed node whose data is an artist group uses the alphabetical format, as a letter
        // group does.
        const bool letterGroup = artist->Alphabetic() || viewer.SlotOf(node) >= 0;
        out.FormatIndex = letterGroup ? fsAlphabeticalTrackList : fsArtistTrackList;
    } else if (dynamic_cast<TaudioTagGenre*>(list)) {
        out.FormatIndex = fsGenres;
    } else if (playlist) {
        out.Numbered = options.TrackNumbers;
        out.ByPosition = true;
    }
    FinishTrackList(out, video, playlist, options);
    return out;
}

TnodeTrackList BuildTileTrackList(TaudioTagList& list, bool compilation, bool playlist,
                                  const TnodeTrackListOptions& options) {
    TnodeTrackList out;
    // Unlike the node version, only the format container is required here.
    if (!options.Formats) return out;
    const TtagListDisplaySettings defaults;
    const TtagListDisplaySettings& display = options.Display ? *options.Display : defaults;
    out.UnknownArtist = display.UnknownArtistString();
    out.List = &list;
    out.Kind = TnodeTrackList::nkTracks;
    out.Tracks.assign(list.begin(), list.end());
    // The format follows the caller's compilation flag, not the list's kind.
    out.FormatIndex = compilation ? fsAlphabeticalTrackList : fsArtistTrackList;
    out.Numbered = options.TrackNumbers;
    // A playlist is numbered by position and keeps its order, and an album is sorted as in the
    // tree. Any other list keeps its order until the caption sort.
    if (playlist)
        out.ByPosition = true;
    else if (dynamic_cast<TaudioTagAlbum*>(&list))
        SortAlbum(out, display.SortNoTrackNumbers());
    FinishTrackList(out, false, playlist, options);
    return out;
}

// --- details hint ------------------------------------------------------------------------------

QString TrackDetailsHint(const TaudioTag& t, bool showTrackIndex, bool extended) {
    QStringList lines;
    // The lines come in a fixed order, and empty fields still get their label.
    if (showTrackIndex) lines << QStringLiteral("Index: %1").arg(t.TrackIndex());
    lines << QStringLiteral("File: ") + t.Filename() << QStringLiteral("Artist: ") + t.Artist()
          << QStringLiteral("Title: ") + t.Title();
    QString album = QStringLiteral("Album: ") + t.Album();
    // A track number of 0 is left out of the album line.
    if (t.TrackNo() != 0) album += QStringLiteral(" (Track %1)").arg(t.TrackNo());
    lines << album << QStringLiteral("Genre: ") + t.GenreString() << QStringLiteral("Comment: ") + t.Comment()
          << QStringLiteral("Year: ") + t.Date()
          << QStringLiteral("Length: ") + MinutesSecondsText(t.Duration())
          << QStringLiteral("Bit Rate: %1kbps").arg(t.BitRate())
          << QStringLiteral("Sample Rate: %1Hz").arg(t.SampleRate());
    // Statistics lines appear only when the track has a statistics record. A zero date shows as an
    // empty value, and other dates use the locale's short format.
    if (const auto& s = t.Statistics()) {
        const QLocale locale;
        auto when = [&](TDateTime d) {
            return d == 0 ? QString() : locale.toString(DateTimeUtil::ToQDateTime(d), QLocale::ShortFormat);
        };
        lines << QStringLiteral("Times Played: %1").arg(s->TimesPlayed)
              << QStringLiteral("Last Played: ") + when(s->LastPlayed)
              << QStringLiteral("Times Queued: %1").arg(s->TimesQueued)
              << QStringLiteral("Last Queued: ") + when(s->LastQueued)
              << QStringLiteral("Rating: ") + s->RatingText();
    }
    // The rule and the extra fields need extended, the track's flag and at least one field.
    if (extended && t.HasExtraFields() && !t.ExtraFields().IsEmpty()) {
        lines << QStringLiteral("-------------------");
        for (int i = 0; i < t.ExtraFields().Count(); ++i) lines << t.ExtraFields()[i];
    }
    // Lines are joined with a carriage return only, with none after the last line.
    return lines.join(QLatin1Char('\r'));
}
