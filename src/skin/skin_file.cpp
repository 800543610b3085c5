/*
 * Reads a skin description file and applies it: pictures shared by many windows come first, then
 * each named child control of the registered windows that implements IskinnedControl reads the
 * section named after it, then the icons, settings, colours and fonts follow. Every file name a
 * skin gives goes through ResolveInSkin, which refuses names leading out of the skin's folder and
 * matches letter case loosely. Everything wrong is collected in Problems rather than thrown, so
 * one bad entry never stops the rest. Saving walks the same controls with section writers and
 * writes pictures next to the file before it is stored.
 */
#include "skin/skin_file.h"

#include "common/errors.h"
#include "common/global_prefs.h"
#include "common/ini_file.h"
#include "common/paths.h"
#include "common/save_file.h"
#include "skin/custom_skin_control.h"
#include "skin/font_container.h"
#include "skin/keyboard.h"
#include "skin/markup.h"
#include "skin/my_skin_panel.h"
#include "skin/skin_list.h"
#include "skin/skinned_control.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// The transparent key used when an icon section gives none; each saved icon is flattened onto this
// colour and written with it as its key.
const QString MagentaText = QStringLiteral("#FF00FF");

// Converting to RGB888 drops alpha so the BMP is a plain 24-bit bitmap; the bytes are built in
// memory and written by the caller.
QByteArray EncodeBmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

// Plain panels (not skinned) take their parent's colour or the panel colour.
bool IsPlainPanel(const QWidget* w) { return w->metaObject() == &QFrame::staticMetaObject; }

// autoFillBackground must be on, or the Window colour set in the palette is never painted behind
// the widget.
void SetBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace

// Format holds the name QImageReader reported, so JPEG data keeps its bytes; any other format,
// e.g. "png", gives "bmp" and is re-encoded when written.
QString TskinPicture::SaveExtension() const {
    return (Format == "jpg" || Format == "jpeg") ? QStringLiteral("jpg") : QStringLiteral("bmp");
}

TskinSectionReader::TskinSectionReader(TskinFile& skin, const TiniFile& ini, const QString& name)
    : FSkin(skin), FIni(ini), FName(name) {}

bool TskinSectionReader::ValueExists(const QString& key) const { return FIni.ValueExists(FName, key); }

QString TskinSectionReader::ReadString(const QString& key, const QString& def) const {
    return FIni.ReadString(FName, key, def);
}

bool TskinSectionReader::ReadBool(const QString& key, bool def) const {
    return FIni.ReadBool(FName, key, def);
}

TskinPicture TskinSectionReader::ReadPicture(const QString& key, const QString& defaultName,
                                             QString* fileName) {
    TskinPicture picture;
    // Only a file the skin names is missed; a default name is optional.
    const bool named = defaultName.isEmpty() || ValueExists(key);
    const QString name = ReadString(key, defaultName);
    if (name.isEmpty()) return picture;
    // Files are looked up relative to the folder of the skin file; FName labels any problem with
    // the section's name.
    const QString path = FSkin.ResolveInSkin(FSkin.SkinFolder(), name, FName, named);
    if (path.isEmpty()) return picture;
    // fileName is filled before loading, so it is set even when the file turns out not to be a
    // picture.
    if (fileName) *fileName = QFileInfo(path).fileName();
    // The result is not checked: on failure LoadPicture has already recorded the problem and
    // picture stays empty.
    FSkin.LoadPicture(path, picture, FName);
    return picture;
}

void TskinSectionReader::AddProblem(const QString& text) {
    FSkin.Problems << QStringLiteral("%1: %2").arg(FName, text);
}

TskinSectionWriter::TskinSectionWriter(TiniFile& ini, const QString& folder, const QString& name)
    : FIni(ini), FFolder(folder), FName(name) {}

void TskinSectionWriter::WriteString(const QString& key, const QString& value) {
    FIni.WriteString(FName, key, value);
}

void TskinSectionWriter::WriteBool(const QString& key, bool value) { FIni.WriteBool(FName, key, value); }

void TskinSectionWriter::WritePicture(const QString& key, const QString& file, const TskinPicture& picture) {
    // Original bytes are kept only when there are any and they are JPEG; a picture built in memory
    // or read from PNG or BMP is encoded afresh as a bitmap.
    const bool asIs = !picture.Data.isEmpty() && picture.SaveExtension() != u"bmp";
    // file is a name relative to the section's folder, not a full path.
    SaveWholeFile(FFolder + "/" + file, asIs ? picture.Data : EncodeBmp(picture.Image));
    WriteString(key, file);
}

void TskinSectionWriter::WriteBitmap(const QString& key, const QString& file, const QImage& image) {
    // The picture has no Data, so WritePicture always encodes it as a bitmap.
    WritePicture(key, file, TskinPicture{image, {}, {}});
}

// The object name doubles as the name of the control's section in the skin file.
struct TskinFile::Control {
    QWidget* Widget;
    QString Name;
};

// SmallStars starts as the built-in stars, so SaveImages has stars to write even before any skin
// is applied.
TskinFile::TskinFile() : SmallStars(DefaultMarkupStarImage()) {}

TskinFile::~TskinFile() = default;

QString TskinFile::DefaultSkinFile() const { return ::DefaultSkinFile(FSkinsFolder); }

// A null window or one already listed is ignored; the QPointer becomes null when the window is
// destroyed, so a dead window is skipped rather than touched.
void TskinFile::RegisterWindow(QWidget* window) {
    if (!window) return;
    for (const auto& w : FWindows)
        if (w == window) return;
    FWindows.emplace_back(window);
}

void TskinFile::UnregisterWindow(QWidget* window) {
    // Also sweeps out every entry whose window has already been destroyed.
    std::erase_if(FWindows, [window](const QPointer<QWidget>& w) { return w == window || w.isNull(); });
}

// Null and duplicate containers are ignored; they are raw pointers, so a container must be
// unregistered before it is destroyed.
void TskinFile::RegisterFontContainer(TfontContainer* container) {
    if (container &&
        std::find(FFontContainers.begin(), FFontContainers.end(), container) == FFontContainers.end())
        FFontContainers.push_back(container);
}

void TskinFile::UnregisterFontContainer(TfontContainer* container) { std::erase(FFontContainers, container); }

// findChildren searches all descendants, not just direct children; widgets without an object name
// are left out because no section can name them.
std::vector<TskinFile::Control> TskinFile::Controls() const {
    std::vector<Control> out;
    for (const auto& window : FWindows) {
        if (window.isNull()) continue;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty()) out.push_back({w, w->objectName()});
        }
    }
    return out;
}

QString TskinFile::SkinFolder() const { return QFileInfo(FSkinFile).absolutePath(); }

void TskinFile::Status(const QString& text) {
    if (OnStatus) OnStatus(this, text);
}

// Example: with root ".../skins/Blue", the name "../Red/k.bmp" cleans to ".../skins/Red/k.bmp",
// which does not start with ".../skins/Blue/" and is refused; the trailing "/" also stops a
// sibling folder "BlueX" from passing as a prefix match.
QString TskinFile::ResolveInSkin(const QString& folder, const QString& name, const QString& what,
                                 bool reportMissing) {
    const QString rel = Paths::FromWindows(name.trimmed());
    if (rel.isEmpty()) return {};
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::cleanPath(root + "/" + rel);
    if (QDir::isAbsolutePath(rel) || !path.startsWith(root + "/")) {
        Problems << QStringLiteral("%1: \"%2\" is outside the skin's folder").arg(what, name);
        return {};
    }
    QString found;
    if (QFileInfo::exists(path)) {
        found = path;
    } else {
        // Skins made on Windows name their files in any letter case.
        const QFileInfo info(path);
        const QDir dir(info.absolutePath());
        // Only the file name is matched without regard to case, and only in its own folder; a
        // folder part that differs in case finds nothing. The first matching entry wins.
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
                found = dir.filePath(entry);
                break;
            }
    }
    if (found.isEmpty()) {
        // Outside-folder names are always reported; only a missing file depends on reportMissing.
        if (reportMissing) Problems << QStringLiteral("%1: \"%2\" is missing").arg(what, name);
        return {};
    }
    // A link inside the folder may still point elsewhere.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(found).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + "/")) {
        Problems << QStringLiteral("%1: \"%2\" is outside the skin's folder").arg(what, name);
        return {};
    }
    return found;
}

// The whole file is read into memory so its bytes can be kept in picture.Data. The size is read
// from the header before decoding, so an oversized picture is refused without being decoded.
bool TskinFile::LoadPicture(const QString& path, TskinPicture& picture, const QString& what) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Problems << QStringLiteral("%1: cannot read \"%2\"").arg(what, QFileInfo(path).fileName());
        return false;
    }
    const QByteArray data = f.readAll();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Example: 8192 x 2048 is exactly 16,777,216 pixels and passes; 4096 x 4097 keeps both sides
    // under the limit but exceeds the pixel count and is refused. The product is taken in qint64
    // so huge header values cannot overflow. An invalid size skips the check and leaves it to
    // decoding.
    if (size.isValid() && (size.width() > MaxSkinImageSide || size.height() > MaxSkinImageSide ||
                           qint64(size.width()) * size.height() > MaxSkinImagePixels)) {
        Problems << QStringLiteral("%1: \"%2\" is too large (%3 x %4)")
                        .arg(what, QFileInfo(path).fileName())
                        .arg(size.width())
                        .arg(size.height());
        return false;
    }
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        Problems << QStringLiteral("%1: \"%2\" is not a picture").arg(what, QFileInfo(path).fileName());
        return false;
    }
    // picture is changed only on success; every failure leaves it as it was.
    picture.Image = image;
    picture.Data = data;
    picture.Format = format;
    return true;
}

void TskinFile::LoadFromSettings(const TiniFile& settings) {
    LoadSkin(settings.ReadString("Skins", "SkinFile", DefaultSkinFile()));
}

void TskinFile::SaveToSettings(TiniFile& settings) const {
    settings.WriteString("Skins", "SkinFile", FSkinFile);
}

// A missing file or a directory falls back to the default skin; the stored path is absolute so
// SkinFolder and list lookups compare consistently.
void TskinFile::LoadSkin(const QString& fileName) {
    FSkinFile = QFileInfo(fileName).isFile() ? QFileInfo(fileName).absoluteFilePath() : DefaultSkinFile();
    ApplySkin();
}

// Problems is cleared first so it holds only what is wrong with this application. Pictures load
// before ApplySkinColours, whose OnSkinApplied event lets picture owners take the new pictures;
// fonts are read last.
void TskinFile::ApplySkin() {
    Problems.clear();
    const TiniFile ini(FSkinFile);
    if (!QFileInfo(FSkinFile).isFile())
        Problems << QStringLiteral("\"%1\" not found: the built-in look is used").arg(FSkinFile);
    LoadImages(ini);
    Status(QStringLiteral("Applying Skin..."));
    ReadSettings(ini);
    ReadColours(ini);
    ApplySkinColours(ButtonColor, PanelColor);
    for (TfontContainer* c : FFontContainers) c->LoadFromIni(ini, &Problems);
}

void TskinFile::LoadImages(const TiniFile& ini) {
    Status(QStringLiteral("Loading Skin Images..."));
    // No default name is given, so a missing key means no picture, while a file the key names but
    // that is missing is reported.
    const auto shared = [&](const QString& section, const QString& key) {
        return TskinSectionReader(*this, ini, section).ReadPicture(key);
    };
    KeyImage = shared("Keyboard", "KeyImage");
    NoCoverImage = shared("NoCover", "NoCoverImage");
    CoverFrameBitmap = shared("CoverFrame", "CoverFrameBitmap");
    const TskinPicture stars = shared("SmallStars", "Image");
    // A skin without its own stars falls back to the built-in ones, never to an empty image.
    SmallStars = stars.IsNull() ? DefaultMarkupStarImage() : stars.Image;
    SetMarkupStarImage(SmallStars);

    const std::vector<Control> controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        // Called once per named control, including unskinned ones, with Index running from 0 to
        // Count - 1.
        if (OnProgress) OnProgress(this, int(i), int(controls.size()));
        auto* skinned = dynamic_cast<IskinnedControl*>(controls[i].Widget);
        if (!skinned) continue;
        // A control that fails is reported and the rest of the skin still applies.
        try {
            TskinSectionReader section(*this, ini, controls[i].Name);
            skinned->ApplySkinSection(section);
        } catch (const std::exception& e) {
            Problems << QStringLiteral("%1: %2").arg(controls[i].Name, QString::fromUtf8(e.what()));
        }
    }
    // A keyboard registered as a window of its own has no section but takes the key all the same.
    for (const auto& window : FWindows)
        if (auto* keyboard = dynamic_cast<TmyKeyboard*>(window.data())) keyboard->SetKeyImage(KeyImage.Image);
    LoadIcons(ini);
}

void TskinFile::LoadIcons(const TiniFile& ini) {
    // Starting again from the built-in set means a previous skin's icons never outlive it;
    // sections "Icon0", "Icon1" and so on are read only as far as BuiltInIcons reaches.
    Icons = BuiltInIcons;
    for (int i = 0; i < Icons.size(); ++i) {
        const QString section = QStringLiteral("Icon%1").arg(i);
        const TskinPicture picture = TskinSectionReader(*this, ini, section).ReadPicture("Filename");
        if (picture.IsNull()) continue;
        QColor key(255, 0, 255);
        const QString keyText = ini.ReadString(section, "TransparentColor", MagentaText);
        // On bad text the problem is reported and the icon is still keyed and used.
        if (!TryTextToColor(keyText.trimmed(), key))
            Problems << QStringLiteral("[%1] TransparentColor: \"%2\" is not a colour").arg(section, keyText);
        QImage icon = picture.Image.convertToFormat(QImage::Format_ARGB32);
        // Forcing full alpha on both sides compares colour only: with a magenta key, 0x00FF00FF
        // and 0xFFFF00FF both become fully transparent (0).
        const QRgb transparent = key.rgb() | 0xFF000000u;
        for (int y = 0; y < icon.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
            for (int x = 0; x < icon.width(); ++x)
                if ((line[x] | 0xFF000000u) == transparent) line[x] = 0;
        }
        Icons[i] = icon;
    }
}

void TskinFile::ReadSettings(const TiniFile& ini) {
    // The title falls back to the skin's folder name; numeric and flag settings default to their
    // current values, so a missing key keeps what the previous skin set.
    Title = ini.ReadString("Info", "Title", QFileInfo(SkinFolder()).fileName());
    Description = ini.ReadString("Info", "Description");
    Creator = ini.ReadString("Info", "Creator");
    Banner = ini.ReadString("Info", "Banner");
    MenuSize = ini.ReadInteger("Settings", "MenuSize", MenuSize);
    UseFontHeightForItemHeight =
        ini.ReadBool("Settings", "UseFontHeightForItemHeight", UseFontHeightForItemHeight);
    CustomItemHeight = ini.ReadInteger("Settings", "CustomItemHeight", CustomItemHeight);
    FontShadows = ini.ReadBool("Settings", "FontShadows", FontShadows);
    // FormatStrings is replaced only when the section exists; otherwise the previous list stays.
    if (ini.SectionExists("FormatStrings")) FormatStrings = ini.ReadSectionValues("FormatStrings");
}

void TskinFile::ReadColours(const TiniFile& ini) {
    // Unlike the settings, each colour is reset to its default first, so a skin without the key
    // never inherits the previous skin's colour.
    const auto read = [&](const QString& key, QColor& colour, const QColor& def) {
        colour = def;
        if (!ini.ValueExists("Colors", key)) return;
        const QString text = ini.ReadString("Colors", key).trimmed();
        if (!TryTextToColor(text, colour))
            Problems << QStringLiteral("[Colors] %1: \"%2\" is not a colour; %3 is used")
                            .arg(key, text, ColorToText(def));
    };
    read("ButtonColor", ButtonColor, QColor(240, 240, 240));
    read("PanelColor", PanelColor, QColor(128, 128, 128));
}

// Windows take the panel colour and on-screen keyboards both colours. Named controls that
// implement IskinnedControl colour themselves; exact QFrame panels not tagged 99 copy their
// parent's colour when the parent is a painted panel, else take the panel colour.
void TskinFile::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    ButtonColor = buttonColor;
    PanelColor = panelColor;
    for (const auto& window : FWindows) {
        if (window.isNull()) continue;
        SetBackground(window, panelColor);
        if (auto* keyboard = dynamic_cast<TmyKeyboard*>(window.data()))
            keyboard->ApplySkinColours(buttonColor, panelColor);
    }
    for (const Control& c : Controls()) {
        QWidget* w = c.Widget;
        if (auto* skinned = dynamic_cast<IskinnedControl*>(w)) {
            skinned->ApplySkinColours(buttonColor, panelColor);
        } else if (IsPlainPanel(w) && w->property(SkinTagProperty).toInt() != 99) {
            QWidget* parent = w->parentWidget();
            // The parent's colour is read as it stands at this moment, so a nested plain panel
            // follows whatever its parent was already given.
            const bool parentIsPanel = parent &&
                                       (IsPlainPanel(parent) || dynamic_cast<TmySkinPanel*>(parent)) &&
                                       parent->autoFillBackground();
            SetBackground(w, parentIsPanel ? parent->palette().color(QPalette::Window) : panelColor);
        }
    }
    // The colours are also stored globally, and OnSkinApplied fires after every colour change as
    // well as after a full ApplySkin.
    TglobalPrefs::Instance().SetSkinColors(buttonColor, panelColor);
    OnSkinApplied.Fire(this);
}

// Example: a skin read from a folder that cannot be written, say ".../Blue/skin.usk", gives
// "<SkinsFolder>/Blue/skin.usk"; a file that exists but is read-only also redirects even when its
// folder is writable.
QString TskinFile::WritableSkinFile() const {
    const QFileInfo folder(SkinFolder());
    const QFileInfo file(FSkinFile);
    if (folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable())) return FSkinFile;
    return Paths::IncludeTrailingSlash(FSkinsFolder) + folder.fileName() + "/" + SkinFileName;
}

void TskinFile::SaveSkin(const QString& fileName, bool withImages) {
    try {
        const QString folder = QFileInfo(fileName).absolutePath();
        // The folder is created first so the pictures and the file can be written into it.
        if (!QDir().mkpath(folder)) throw EvjError(QStringLiteral("cannot create \"%1\"").arg(folder));
        // Unknown sections and keys of an existing file are kept.
        TiniFile ini(fileName);
        // An existing Title key is never overwritten; a title is written only for a file that
        // lacks one, falling back to the folder name.
        if (!ini.ValueExists("Info", "Title"))
            ini.WriteString("Info", "Title", Title.isEmpty() ? QFileInfo(folder).fileName() : Title);
        ini.WriteString("Colors", "ButtonColor", ColorToText(ButtonColor));
        ini.WriteString("Colors", "PanelColor", ColorToText(PanelColor));
        ini.WriteInteger("Settings", "MenuSize", MenuSize);
        ini.WriteBool("Settings", "UseFontHeightForItemHeight", UseFontHeightForItemHeight);
        ini.WriteInteger("Settings", "CustomItemHeight", CustomItemHeight);
        ini.WriteBool("Settings", "FontShadows", FontShadows);
        // Erasing first makes format strings removed from the list disappear from the file.
        // Example: "Artist=%a" writes key "Artist" with "%a"; a line without "=" or starting with
        // "=" is skipped.
        ini.EraseSection("FormatStrings");
        for (const QString& line : FormatStrings) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0) ini.WriteString("FormatStrings", line.left(eq), line.mid(eq + 1));
        }
        for (const TfontContainer* c : FFontContainers) c->SaveToIni(ini);
        // Pictures are written before the file is stored, so the keys naming them are part of it.
        if (withImages) SaveImages(ini, folder);
        ini.SaveToFile(fileName);
    } catch (const std::exception& e) {
        // Any failure inside is rethrown as EvjError with SaveSkinErrorText in front of the
        // reason.
        throw EvjError(QStringLiteral("%1: %2").arg(SaveSkinErrorText, QString::fromUtf8(e.what())));
    }
}

// Shared pictures go under fixed file names; only the no-cover picture keeps a JPEG extension.
// Each icon is painted onto magenta and written with magenta as its key, so LoadIcons makes those
// pixels transparent again; partly transparent pixels are blended with magenta and come back
// opaque.
void TskinFile::SaveImages(TiniFile& ini, const QString& folder) {
    Status(QStringLiteral("Saving Skin Images..."));
    if (!KeyImage.IsNull())
        TskinSectionWriter(ini, folder, "Keyboard")
            .WritePicture("KeyImage", "KeyboardKey_Image.bmp", KeyImage);
    if (!NoCoverImage.IsNull()) {
        TskinSectionWriter(ini, folder, "NoCover")
            .WritePicture("NoCoverImage", "NoCover_image." + NoCoverImage.SaveExtension(), NoCoverImage);
    }
    if (!CoverFrameBitmap.IsNull()) {
        TskinSectionWriter(ini, folder, "CoverFrame")
            .WritePicture("CoverFrameBitmap", "CoverFrame_Image.bmp", CoverFrameBitmap);
    }
    if (!SmallStars.isNull())
        TskinSectionWriter(ini, folder, "SmallStars")
            .WriteBitmap("Image", "SmallStars_Image.bmp", SmallStars);
    for (const Control& c : Controls()) {
        if (const auto* skinned = dynamic_cast<const IskinnedControl*>(c.Widget)) {
            TskinSectionWriter section(ini, folder, c.Name);
            skinned->SaveSkinSection(section);
        }
    }
    for (int i = 0; i < Icons.size(); ++i) {
        QImage icon(Icons[i].size(), QImage::Format_RGB888);
        icon.fill(QColor(255, 0, 255));
        QPainter p(&icon);
        p.drawImage(0, 0, Icons[i]);
        p.end();
        TskinSectionWriter section(ini, folder, QStringLiteral("Icon%1").arg(i));
        section.WriteBitmap("Filename", QStringLiteral("icons%1_image.bmp").arg(i), icon);
        section.WriteString("TransparentColor", MagentaText);
    }
}

bool TskinFile::IsValidSkinName(const QString& name) {
    if (name.trimmed().isEmpty() || name == u"." || name == u"..") return false;
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

QString TskinFile::ExportSkin(const QString& name) {
    if (!IsValidSkinName(name)) throw EvjError(InvalidSkinNameText);
    const QString file = Paths::IncludeTrailingSlash(FSkinsFolder) + name + "/" + SkinFileName;
    const QString oldTitle = Title;
    // Title is set to the name for the duration of the save, and restored on both the success and
    // the failure path.
    Title = name;
    try {
        SaveSkin(file, true);
    } catch (...) {
        Title = oldTitle;
        throw;
    }
    Title = oldTitle;
    return file;
}
