/*
 * Gives list font items their field masks and builds a lookup from a mask to font mark-up, falling
 * back to the first item.
 */
#include "core/ui/track_fonts.h"

#include "core/format_strings.h"
#include "skin/font_container.h"

void UpdateFontMasks(TformatStringContainer& formats, const std::vector<TfontContainer*>& containers) {
    formats.Reset();
    for (TfontContainer* container : containers) {
        // Null entries in the list are skipped.
        if (!container) continue;
        for (TfontItem& item : container->Items) item.TagMask = TrackFontMask(item.NiceName);
    }
}

TfontTagLookup FontTagLookup(const TfontContainer& fonts) {
    // The lambda holds a reference to the container.
    return [&fonts](const QString& mask) -> QString {
        if (fonts.Items.empty()) return QString();
        for (const TfontItem& item : fonts.Items)
            if (!item.TagMask.isEmpty() && item.TagMask.compare(mask, Qt::CaseInsensitive) == 0)
                return item.HTMLTag();
        return fonts.Items.front().HTMLTag();
    };
}
