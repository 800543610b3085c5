/*
 * Checks that UpdateFontMasks resets a queue list format to its default and gives each named list
 * font its tag mask. It also checks that the lookup from FontTagLookup maps tags to font HTML
 * tags.
 */
#include "core/ui/track_fonts.h"

#include "core/format_strings.h"
#include "skin/font_container.h"

#include <gtest/gtest.h>

TEST(TrackFonts, FieldFontsGetTheirTagsAndUnknownTagsTheFirstFont) {
    TfontContainer list(QStringLiteral("ListFonts"), QStringLiteral("List"));
    for (const char* name : {"Heading", "Sub Heading", "Artist", "Title", "Duration/Details"})
        list.AddFont(QString::fromLatin1(name), QFont(QStringLiteral("Liberation Sans"), 12), Qt::white);
    list.Items[3].font.setBold(true);
    TformatStringContainer formats;
    formats.Items(fsQueueList).formatString = QStringLiteral("%1");
    UpdateFontMasks(formats, {&list, nullptr});
    EXPECT_EQ(formats.Format(fsQueueList), TformatStringContainer::DefaultFormat(fsQueueList));
    EXPECT_EQ(list.Items[2].TagMask, QStringLiteral("FAR"));
    EXPECT_EQ(list.Items[4].TagMask, QStringLiteral("FDU"));
    EXPECT_EQ(list.Items[0].Mask, fmAll);  // the skin window's flags stay

    // The lookup ignores case, since fti finds the Title font, and an unknown tag such as FGE
    // falls back to the first font. Bolding Title is what makes its HTML tag differ from
    // Heading's.
    const TfontTagLookup fonts = FontTagLookup(list);
    EXPECT_EQ(fonts(QStringLiteral("fti")), list.Items[3].HTMLTag());
    EXPECT_NE(list.Items[3].HTMLTag(), list.Items[0].HTMLTag());
    EXPECT_EQ(fonts(QStringLiteral("FGE")), list.Items[0].HTMLTag());
    EXPECT_EQ(RenderTrackText(nullptr, QStringLiteral("<FTI>x"), fonts, false, 3, {}),
              list.Items[3].HTMLTag() + "x");
}
