// How a track becomes a row of mark-up: a format text ("%2 <FDU:[>%t<FDU:]> %*%c%1") is
// expanded to a template of tags, the tags are filled from the track, and the font tags are
// replaced by the mark-up of the fonts the skin gives each field. No widgets: the caller passes
// the font lookup. Any thread, as long as the track is not changed meanwhile.
#pragma once

#include <QString>

#include <functional>

class TaudioTag;

// The mark-up of the font that carries a field tag ("FAR", "FTI", ... see TrackFontMask); a
// tag no font carries gives the container's first font.
using TfontTagLookup = std::function<QString(const QString& mask)>;

// Placeholder stage: %1 artist, %2 title, %3 album, %4 year, %5 genre, %6 track number,
// %9 comment, %t duration, %c line break (CR LF), %* rating stars (removed when noStars).
// Placeholders are case-sensitive; everything else stays as written.
QString ExpandFormat(const QString& format, bool noStars);

// Field stage: the first <TI>, <AR>, <AL>, <YR>, <GE>, <CO>, <DU>, <TN>, <CR> and <RA> are filled
// (a repeated one stays unfilled), each followed by the text after its colon; then every
// <X:name> becomes <X:value> of the track's extra field of that name, with one <FCH> added at
// the end of the text for each. Values enter as escaped text (EscapeMarkup).
QString FillTrackTags(const TaudioTag& track, const QString& tmpl, bool useDisplayNumber, int numberWidth,
                      const QString& unknownArtist);

// Font stage: every tag whose name starts with FTI, FAR, FCH, FDU, FTN, FAL, FGE, FCO (so FCOM
// takes the comment font), X, FXT or FYR (the year, drawn in the duration/details font) becomes
// that font's mark-up followed by the text after its colon; <CR> becomes a carriage return.
// Tags are matched without regard to case; other tags stay for the mark-up drawer.
QString ApplyFontTags(const QString& text, const TfontTagLookup& fonts);

// FillTrackTags (skipped without a track), then ApplyFontTags.
QString RenderTrackText(const TaudioTag* track, const QString& tmpl, const TfontTagLookup& fonts,
                        bool useDisplayNumber, int numberWidth, const QString& unknownArtist);

// The field tag that the list font named niceName carries ("Artist" -> "FAR", "Album" -> "FAL",
// "Duration/Details" -> "FDU", "Genre" -> "FGE", "Track Index" -> "FTN", "Title" -> "FTI",
// "Comment" -> "FCO", "Characters" -> "FCH", "Extra Fields" -> "FXT"); empty for other names.
QString TrackFontMask(const QString& niceName);

// Minutes and seconds, "%d:%2.2d" (minutes not folded into hours).
QString MinutesSecondsText(qint64 seconds);
// Hours, minutes and seconds, "%d:%2.2d:%2.2d".
QString HoursMinutesSecondsText(qint64 seconds);
