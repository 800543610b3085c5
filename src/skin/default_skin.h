// The default skin: templates painted by the build's generator (tools/default_skin) and compiled
// in. Every skinned control starts with one of them as its DefaultSkinBitmap.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>

// Names of the default templates.
namespace default_skin {
inline constexpr const char* Button = "button";  // 3 frames: normal, pressed, mask
inline constexpr const char* CheckButton =
    "check_button";  // 5 frames: normal, pressed, checked, checked+pressed, mask
inline constexpr const char* PanelButton = "panel_button";                   // 3 frames, sliced by markers
inline constexpr const char* KeyboardKey = "keyboard_key";                   // 3 frames, sliced by markers
inline constexpr const char* Panel = "panel";                                // 1 frame, sliced
inline constexpr const char* Splitter = "splitter";                          // 1 frame, sliced
inline constexpr const char* ScrollBarVertical = "scroll_bar_vertical";      // 3 frames side by side
inline constexpr const char* ScrollBarHorizontal = "scroll_bar_horizontal";  // 3 frames stacked
inline constexpr const char* MultiButton = "multi_button";  // 4 frames: normal, pressed, lit, mask
}  // namespace default_skin

// The decoded template of that name; empty when there is none. Decoded once, then shared.
QImage DefaultSkinImage(const QString& name);
// The names of every compiled-in template.
QStringList DefaultSkinNames();

// The generated table of PNG files (default_skin_data.cpp in the build folder).
struct TdefaultSkinBlob {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};
extern const TdefaultSkinBlob kDefaultSkinBlobs[];
extern const int kDefaultSkinBlobCount;
