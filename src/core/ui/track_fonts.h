// The fonts that track formats draw in: the field tags of the list font containers and the
// lookup that hands a tag's font mark-up to RenderTrackText. Used by the main window at
// creation and when painting rows; UI thread only.
#pragma once

#include "core/track_text.h"

#include <vector>

class TfontContainer;
class TformatStringContainer;

// Format strings 0 to 12 to their defaults, then every font item of the containers whose name is
// a field font ("Artist", "Title", ...) gets its field tag (TfontItem::TagMask); other items get
// none. Resetting the containers to their designed fonts is the window's, before this call.
void UpdateFontMasks(TformatStringContainer& formats, const std::vector<TfontContainer*>& containers);

// The font mark-up of the item whose TagMask equals the mask (case ignored), else of the first
// item; empty for an empty container. The container must outlive the lookup.
TfontTagLookup FontTagLookup(const TfontContainer& fonts);
