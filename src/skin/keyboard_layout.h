// The eight built-in key layouts of the on-screen keyboard: their keys in order, the row width in
// key units, the number of rows and whether Alt and Ctrl become sticky.
#pragma once

#include "skin/keyboard_key.h"

#include <vector>

enum TmyKeyboardLayout { mklStandard, mkl1, mkl2, mkl3, mkl4, mkl5, mkl6, mkl7 };

struct TmyKeyboardLayoutTable {
    int WidthCount = 0;
    int Rows = 0;
    bool StickyAltCtrl = false;  // mkl2 to mkl7 make Alt and Ctrl stay on
    std::vector<TmyKeyboardKey> Keys;
};

TmyKeyboardLayoutTable KeyboardLayoutTable(TmyKeyboardLayout layout);

// The captions of the two toggle keys several layouts share.
QString KeyboardAltKeyCaption();
