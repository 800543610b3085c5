// The mark-up language of captions, list rows and banners: text mixed with tags in angle brackets
// (<b>, <i>, <u> and their closing forms, <font NAME=.. COLOR=.. SIZE=..>, <off N>, <stars:N>).
// "<lt>" and "<gt>" stand for literal brackets; EscapeMarkup puts outside text (titles, file
// names) into mark-up safely. Drawing state lasts to the end of the line being drawn. UI thread only.
#pragma once

#include "common/markup_escape.h"  // EscapeMarkup: outside text into mark-up
#include "skin/markup_canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// The largest number of lines DrawMarkupText draws; further lines are left out.
inline constexpr int MarkupMaxLines = 11;

// A flag of the drawing routines below, beside Qt's: text that would pass the rect's right edge
// is cut there and ends in "…", and nothing after it is drawn.
inline constexpr int MarkupElide = 0x10000000;

// Draws one line of mark-up into rect, starting at its left edge; returns the x where the pen ended.
// flags are Qt alignment flags (Qt::AlignHCenter centres the whole plain text) plus
// Qt::TextShowMnemonic for "&" prefix processing. With overrideOn every piece after the first tag is
// drawn in overrideColor whatever the tags say. With ownMetrics the base line of each piece follows
// its own font instead of base.
int DrawMarkupLine(const QString& text, const QRect& rect, TmarkupCanvas& canvas, bool ownMetrics,
                   const TtextMetrics& base, int flags, bool overrideOn = false,
                   const QColor& overrideColor = Qt::black);

// Draws up to MarkupMaxLines lines (separated by CR LF or LF) spread over rect; returns the largest
// right end reached.
int DrawMarkupText(const QString& text, const QRect& rect, TmarkupCanvas& canvas, const TtextMetrics& base,
                   int flags, bool overrideOn = false, const QColor& overrideColor = Qt::black);

// Plain text for measuring: every "<" with everything up to the first ">" after it removed; an
// unclosed "<" and what follows it stay. "<lt>" and "<gt>" yield their brackets.
QString StripTags(const QString& text);
// Plain text for titles: everything inside tags (counting nesting) dropped, and every "<" and ">";
// text after an unclosed "<" is dropped. "<lt>" and "<gt>" yield their brackets.
QString StripTagsNested(const QString& text);

// "<font name="FACE" color=#RRGGBB size=N>" followed by the bold, italic and underline tags of
// the font's state.
QString FontToTag(const QFont& font, const QColor& color);
QString FontToTag(const TmarkupFont& font);
// "#RRGGBB" in upper case.
QString ColorToText(const QColor& color);
// Six hexadecimal digits red, green, blue, with or without "#", either case; anything else is black.
QColor TextToColor(const QString& text);
// The same, telling whether the text parsed; color is left alone when it did not.
bool TryTextToColor(const QString& text, QColor& color);

// Applies the attributes of a font tag's text (everything after "font ") to font.
void ApplyFontTagAttributes(const QString& attributes, TmarkupFont& font);

// The star picture of <stars:N>: three pictures of equal width side by side (below the rating,
// above it, not rated). An empty image makes the star tag draw nothing.
void SetMarkupStarImage(const QImage& image);
const QImage& MarkupStarImage();
// The built-in star picture used until a skin hands its own.
QImage DefaultMarkupStarImage();
