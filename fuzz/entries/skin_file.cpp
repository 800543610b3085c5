// Feeds arbitrary bytes to the skin reader as a skin's "skin.usk", beside a few pictures of the
// skin's folder, applied to a window with one control of every skinned kind and a font
// container. Whatever the bytes, applying must end cleanly; the look it gives, saved as a skin of
// its own with its images, must apply again without a problem and give the same colours,
// settings and fonts.
#include "fuzz_entries.h"

#include "skin/font_container.h"
#include "skin/keyboard.h"
#include "skin/my_skin_button.h"
#include "skin/my_skin_multi_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/my_skin_splitter.h"
#include "skin/skin_file.h"
#include "skin/skin_list.h"
#include "skin/touch_list_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void SaveImage(const QString& path, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 9 & 0xFF, y * 5 & 0xFF, (x + y) & 0xFF));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, format)) std::abort();
}

// The skins folder with the skin under test ("fuzz") and its pictures, made once.
QString SkinsFolder() {
    static const QString folder = [] {
        const QString skins = FuzzScratchFolder() + QStringLiteral("/skins");
        const QString skin = skins + QStringLiteral("/fuzz/");
        SaveImage(skin + "btnPlay_image.bmp", 120, 40, "BMP");
        SaveImage(skin + "wide.png", 90, 30, "PNG");
        SaveImage(skin + "Back.JPG", 16, 16, "JPG");
        SaveImage(skin + "pics/strip.bmp", 40, 12, "BMP");
        SaveImage(skin + "icon.bmp", 16, 16, "BMP");
        QFile junk(skin + "junk.bmp");
        if (!junk.open(QIODevice::WriteOnly) || junk.write("BM not a picture") < 0) std::abort();
        return skins;
    }();
    return folder;
}

// A window with one control of every kind a skin section applies to.
struct TskinnedWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TmySkinButton* Play = Add<TmySkinButton>("btnPlay");
    TmySkinButton* Check = Add<TmySkinButton>("btnCheck");
    TmySkinMultiButton* Multi = Add<TmySkinMultiButton>("mbTransport");
    TmySkinPanel* Panel = Add<TmySkinPanel>("pnlTop");
    TmySkinSplitter* Splitter = Add<TmySkinSplitter>("splMain", Panel);
    TmySkinScrollBar* Bar = Add<TmySkinScrollBar>("sbList", Panel);
    TmyKeyboard* Keys = Add<TmyKeyboard>("kbdSearch");
    TyorvListBox* Tracks = Add<TyorvListBox>("lstTracks", Panel);
    TfontContainer Fonts{QStringLiteral("MainFonts"), QStringLiteral("Main window")};

    TskinnedWindow() {
        Check->SetIsCheckButton(true);
        Bar->resize(10, 200);
        Fonts
            .AddFont(QStringLiteral("Track Title"), QFont(QStringLiteral("DejaVu Sans"), 14), QColor(1, 2, 3))
            .ColorNiceName = QStringLiteral("Back ground");
        Fonts.AddColor(QStringLiteral("Odd Row"), QColor(40, 50, 60));
    }

    template <class T>
    T* Add(const char* name, QWidget* parent = nullptr) {
        auto* c = new T(parent ? parent : Window.get());
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }
};

struct TlookOfSkin {
    QColor Button, Panel;
    int MenuSize, ItemHeight;
    bool FontHeight, Shadows;
    QFont Font;
    QColor FontColor, ExtraColor, RowColor;

    bool operator==(const TlookOfSkin&) const = default;
};

// Applies the skin file to the window; saves the look the window then has as the skin saveTo
// with its images, when given.
TlookOfSkin Apply(const QString& file, TskinnedWindow& window, QStringList& problems,
                  const QString& saveTo = {}) {
    TskinFile skin;
    skin.SetSkinsFolder(SkinsFolder());
    skin.BuiltInIcons = {QImage(16, 16, QImage::Format_ARGB32), QImage(8, 8, QImage::Format_ARGB32)};
    skin.RegisterWindow(window.Window.get());
    skin.RegisterFontContainer(&window.Fonts);
    skin.LoadSkin(file);
    if (skin.SkinFile() != file) std::abort();
    problems = skin.Problems;
    if (!saveTo.isEmpty()) skin.SaveSkin(saveTo, true);
    const TfontItem& item = window.Fonts.Items.front();
    return {skin.ButtonColor,
            skin.PanelColor,
            skin.MenuSize,
            skin.CustomItemHeight,
            skin.UseFontHeightForItemHeight,
            skin.FontShadows,
            item.font,
            item.FontColor,
            item.Color,
            window.Fonts.Colors.front().color};
}

}  // namespace

int FuzzSkinFile(const std::uint8_t* data, std::size_t size) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) std::abort();
    const QString file = SkinsFolder() + QStringLiteral("/fuzz/skin.usk");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }
    TskinRecList list;
    list.Scan(SkinsFolder());
    if (list.IndexOfFile(file) < 0) std::abort();

    const QString savedFolder = SkinsFolder() + QStringLiteral("/saved");
    if (!QDir(savedFolder).removeRecursively()) std::abort();
    QStringList problems;
    TskinnedWindow first;
    const TlookOfSkin look = Apply(file, first, problems, savedFolder + QStringLiteral("/skin.usk"));
    TskinnedWindow second;
    if (Apply(savedFolder + QStringLiteral("/skin.usk"), second, problems) != look || !problems.isEmpty())
        std::abort();
    return 0;
}
