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
#include "skin/my_skin_button.h"
#include "skin/my_skin_multi_button.h"
#include "skin/my_skin_panel.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/my_skin_splitter.h"
#include "skin/skin_list.h"
#include "skin/touch_list_box.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

const QString MagentaText = QStringLiteral("#FF00FF");

QByteArray EncodeBmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

// Whether a source bitmap can be cut into the control's frames.
bool FramesFit(const TmyCustomSkinControl& control, const QImage& image) {
    const int frames = control.FrameCount();
    if (frames <= 1) return true;
    const auto* bar = dynamic_cast<const TmySkinScrollBar*>(&control);
    const int along = (bar && bar->Kind() == msbHorizontal) ? image.height() : image.width();
    return along >= frames && along % frames == 0;
}

// Plain panels (not skinned) take their parent's colour or the panel colour.
bool IsPlainPanel(const QWidget* w) { return w->metaObject() == &QFrame::staticMetaObject; }

void SetBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetPanelColours(TmyCustomSkinControl& control, TskinColors& colours, const QColor& button,
                     const QColor& panel) {
    control.BeginUpdate();
    colours.BeginUpdate();
    colours.SetColor1(panel);
    colours.SetColor2(button);
    colours.EndUpdate();
    control.EndUpdate();
}

}  // namespace

QString TskinPicture::SaveExtension() const {
    return (Format == "jpg" || Format == "jpeg") ? QStringLiteral("jpg") : QStringLiteral("bmp");
}

struct TskinFile::Control {
    QWidget* Widget;
    QString Name;
};

TskinFile::TskinFile() : SmallStars(DefaultMarkupStarImage()) {}

TskinFile::~TskinFile() = default;

QString TskinFile::DefaultSkinFile() const { return ::DefaultSkinFile(FSkinsFolder); }

void TskinFile::RegisterWindow(QWidget* window) {
    if (!window) return;
    for (const auto& w : FWindows)
        if (w == window) return;
    FWindows.emplace_back(window);
}

void TskinFile::UnregisterWindow(QWidget* window) {
    std::erase_if(FWindows, [window](const QPointer<QWidget>& w) { return w == window || w.isNull(); });
}

void TskinFile::RegisterFontContainer(TfontContainer* container) {
    if (container &&
        std::find(FFontContainers.begin(), FFontContainers.end(), container) == FFontContainers.end())
        FFontContainers.push_back(container);
}

void TskinFile::UnregisterFontContainer(TfontContainer* container) { std::erase(FFontContainers, container); }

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
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
                found = dir.filePath(entry);
                break;
            }
    }
    if (found.isEmpty()) {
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

void TskinFile::LoadSkin(const QString& fileName) {
    FSkinFile = QFileInfo(fileName).isFile() ? QFileInfo(fileName).absoluteFilePath() : DefaultSkinFile();
    ApplySkin();
}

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
    const QString folder = SkinFolder();

    const auto loadShared = [&](const QString& section, const QString& key, TskinPicture& picture) {
        picture = {};
        const QString name = ini.ReadString(section, key);
        if (name.isEmpty()) return;
        const QString path = ResolveInSkin(folder, name, section, true);
        if (!path.isEmpty()) LoadPicture(path, picture, section);
    };
    loadShared("Keyboard", "KeyImage", KeyImage);
    loadShared("NoCover", "NoCoverImage", NoCoverImage);
    loadShared("CoverFrame", "CoverFrameBitmap", CoverFrameBitmap);
    TskinPicture stars;
    loadShared("SmallStars", "Image", stars);
    SmallStars = stars.IsNull() ? DefaultMarkupStarImage() : stars.Image;
    SetMarkupStarImage(SmallStars);

    const std::vector<Control> controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (OnProgress) OnProgress(this, int(i), int(controls.size()));
        try {
            LoadControlImage(ini, controls[i]);
        } catch (const std::exception& e) {
            Problems << QStringLiteral("%1: %2").arg(controls[i].Name, QString::fromUtf8(e.what()));
        }
        if (auto* keyboard = dynamic_cast<TmyKeyboard*>(controls[i].Widget))
            keyboard->SetKeyImage(KeyImage.Image);
    }
    for (const auto& window : FWindows)
        if (auto* keyboard = dynamic_cast<TmyKeyboard*>(window.data())) keyboard->SetKeyImage(KeyImage.Image);
    LoadIcons(ini);
}

void TskinFile::LoadControlImage(const TiniFile& ini, const Control& c) {
    const QString folder = SkinFolder();
    if (auto* list = dynamic_cast<TcustomYorvListBox*>(c.Widget)) {
        TskinPicture back;
        const QString name = ini.ReadString(c.Name, "BackImage");
        if (!name.isEmpty()) {
            const QString path = ResolveInSkin(folder, name, c.Name, true);
            if (!path.isEmpty()) LoadPicture(path, back, c.Name);
        }
        list->SetBackgroundImage(back.IsNull() ? QPixmap() : QPixmap::fromImage(back.Image));
        list->setProperty("skinBackImageFormat", back.Format);
        list->setProperty("skinBackImageData", back.Data);
        return;
    }
    auto* skin = dynamic_cast<TmyCustomSkinControl*>(c.Widget);
    if (!skin) return;

    QImage image;
    const bool named = ini.ValueExists(c.Name, "Image");
    const QString name = ini.ReadString(c.Name, "Image", c.Name + "_image.bmp");
    // Only a file the skin names is missed; the default name is optional.
    const QString path = ResolveInSkin(folder, name, c.Name, named);
    if (!path.isEmpty()) {
        TskinPicture picture;
        if (LoadPicture(path, picture, c.Name)) image = picture.Image;
    }
    if (!image.isNull() && dynamic_cast<TmySkinMultiButton*>(skin) && image.width() < 4) image = {};
    if (!image.isNull() && !FramesFit(*skin, image)) {
        Problems << QStringLiteral("%1: \"%2\" cannot be cut into %3 frames")
                        .arg(c.Name, QFileInfo(path).fileName())
                        .arg(skin->FrameCount());
        image = {};
    }

    const auto takeFrameSize = [skin] {
        if (skin->SkinWidth() > 0 && skin->SkinHeight() > 0)
            skin->resize(skin->SkinWidth(), skin->SkinHeight());
    };
    skin->BeginUpdate();
    skin->SetSkinBitmap(image);
    if (auto* panel = dynamic_cast<TmySkinPanel*>(skin)) {
        takeFrameSize();
        panel->SetStretchDraw(ini.ReadBool(c.Name, "StretchDraw", panel->DefaultStretchDraw()));
    } else if (auto* splitter = dynamic_cast<TmySkinSplitter*>(skin)) {
        takeFrameSize();
        splitter->SetStretchDraw(ini.ReadBool(c.Name, "StretchDraw", splitter->DefaultStretchDraw()));
    } else if (dynamic_cast<TmySkinMultiButton*>(skin)) {
        takeFrameSize();
    } else if (auto* button = dynamic_cast<TmySkinButton*>(skin)) {
        if (!button->IsStretchButton()) takeFrameSize();
    } else if (auto* bar = dynamic_cast<TmySkinScrollBar*>(skin)) {
        if (bar->Kind() == msbVertical && bar->SkinWidth() > 0) bar->resize(bar->SkinWidth(), bar->height());
        if (bar->Kind() == msbHorizontal && bar->SkinHeight() > 0) {
            // A horizontal bar's frames are stacked: one frame is a third of the height.
            bar->resize(bar->width(), bar->SourceBitmap().height() / 3);
        }
        bar->SetStretchDraw(ini.ReadBool(c.Name, "StretchDraw", bar->DefaultStretchDraw()));
    }
    skin->EndUpdate();
}

void TskinFile::LoadIcons(const TiniFile& ini) {
    const QString folder = SkinFolder();
    Icons = BuiltInIcons;
    for (int i = 0; i < Icons.size(); ++i) {
        const QString section = QStringLiteral("Icon%1").arg(i);
        const QString name = ini.ReadString(section, "Filename");
        if (name.isEmpty()) continue;
        const QString path = ResolveInSkin(folder, name, section, true);
        TskinPicture picture;
        if (path.isEmpty() || !LoadPicture(path, picture, section)) continue;
        QColor key(255, 0, 255);
        const QString keyText = ini.ReadString(section, "TransparentColor", MagentaText);
        if (!TryTextToColor(keyText.trimmed(), key))
            Problems << QStringLiteral("[%1] TransparentColor: \"%2\" is not a colour").arg(section, keyText);
        QImage icon = picture.Image.convertToFormat(QImage::Format_ARGB32);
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
    Title = ini.ReadString("Info", "Title", QFileInfo(SkinFolder()).fileName());
    Description = ini.ReadString("Info", "Description");
    Creator = ini.ReadString("Info", "Creator");
    Banner = ini.ReadString("Info", "Banner");
    MenuSize = ini.ReadInteger("Settings", "MenuSize", MenuSize);
    UseFontHeightForItemHeight =
        ini.ReadBool("Settings", "UseFontHeightForItemHeight", UseFontHeightForItemHeight);
    CustomItemHeight = ini.ReadInteger("Settings", "CustomItemHeight", CustomItemHeight);
    FontShadows = ini.ReadBool("Settings", "FontShadows", FontShadows);
    if (ini.SectionExists("FormatStrings")) FormatStrings = ini.ReadSectionValues("FormatStrings");
}

void TskinFile::ReadColours(const TiniFile& ini) {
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

void TskinFile::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    ButtonColor = buttonColor;
    PanelColor = panelColor;
    for (const auto& window : FWindows) {
        if (window.isNull()) continue;
        SetBackground(window, panelColor);
        if (auto* keyboard = dynamic_cast<TmyKeyboard*>(window.data())) {
            keyboard->SetColor(buttonColor);
            keyboard->SetPanelColor(panelColor);
        }
    }
    for (const Control& c : Controls()) {
        QWidget* w = c.Widget;
        if (auto* button = dynamic_cast<TmySkinButton*>(w)) {
            button->BeginUpdate();
            button->ButtonSkinColors().BeginUpdate();
            button->ButtonSkinColors().SetColor1(buttonColor);
            for (int i = 1; i < 4; ++i) button->ButtonSkinColors().SetColor(i, panelColor);
            button->ButtonSkinColors().EndUpdate();
            button->OuterSkinColors().BeginUpdate();
            button->OuterSkinColors().SetColor1(panelColor);
            button->OuterSkinColors().SetColor2(buttonColor);
            button->OuterSkinColors().EndUpdate();
            button->EndUpdate();
        } else if (auto* panel = dynamic_cast<TmySkinPanel*>(w)) {
            SetPanelColours(*panel, panel->SkinColors(), buttonColor, panelColor);
        } else if (auto* splitter = dynamic_cast<TmySkinSplitter*>(w)) {
            SetPanelColours(*splitter, splitter->SkinColors(), buttonColor, panelColor);
        } else if (auto* multi = dynamic_cast<TmySkinMultiButton*>(w)) {
            multi->BeginUpdate();
            multi->ButtonSkinColors().SetColor1(buttonColor);
            multi->OuterSkinColors().BeginUpdate();
            multi->OuterSkinColors().SetColor1(panelColor);
            multi->OuterSkinColors().SetColor2(buttonColor);
            multi->OuterSkinColors().EndUpdate();
            multi->EndUpdate();
        } else if (auto* bar = dynamic_cast<TmySkinScrollBar*>(w)) {
            bar->BeginUpdate();
            bar->ButtonSkinColors().SetColor1(buttonColor);
            bar->OuterSkinColors().BeginUpdate();
            bar->OuterSkinColors().SetColor1(panelColor);
            bar->OuterSkinColors().SetColor2(buttonColor);
            bar->OuterSkinColors().EndUpdate();
            bar->EndUpdate();
        } else if (auto* keyboard = dynamic_cast<TmyKeyboard*>(w)) {
            keyboard->SetColor(buttonColor);
            keyboard->SetPanelColor(panelColor);
        } else if (IsPlainPanel(w) && w->property(SkinTagProperty).toInt() != 99) {
            QWidget* parent = w->parentWidget();
            const bool parentIsPanel = parent &&
                                       (IsPlainPanel(parent) || dynamic_cast<TmySkinPanel*>(parent)) &&
                                       parent->autoFillBackground();
            SetBackground(w, parentIsPanel ? parent->palette().color(QPalette::Window) : panelColor);
        }
    }
    TglobalPrefs::Instance().SetSkinColors(buttonColor, panelColor);
    OnSkinApplied.Fire(this);
}

QString TskinFile::WritableSkinFile() const {
    const QFileInfo folder(SkinFolder());
    const QFileInfo file(FSkinFile);
    if (folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable())) return FSkinFile;
    return Paths::IncludeTrailingSlash(FSkinsFolder) + folder.fileName() + "/" + SkinFileName;
}

void TskinFile::SaveSkin(const QString& fileName, bool withImages) {
    try {
        const QString folder = QFileInfo(fileName).absolutePath();
        if (!QDir().mkpath(folder)) throw EvjError(QStringLiteral("cannot create \"%1\"").arg(folder));
        // Unknown sections and keys of an existing file are kept.
        TiniFile ini(fileName);
        if (!ini.ValueExists("Info", "Title"))
            ini.WriteString("Info", "Title", Title.isEmpty() ? QFileInfo(folder).fileName() : Title);
        ini.WriteString("Colors", "ButtonColor", ColorToText(ButtonColor));
        ini.WriteString("Colors", "PanelColor", ColorToText(PanelColor));
        ini.WriteInteger("Settings", "MenuSize", MenuSize);
        ini.WriteBool("Settings", "UseFontHeightForItemHeight", UseFontHeightForItemHeight);
        ini.WriteInteger("Settings", "CustomItemHeight", CustomItemHeight);
        ini.WriteBool("Settings", "FontShadows", FontShadows);
        ini.EraseSection("FormatStrings");
        for (const QString& line : FormatStrings) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0) ini.WriteString("FormatStrings", line.left(eq), line.mid(eq + 1));
        }
        for (const TfontContainer* c : FFontContainers) c->SaveToIni(ini);
        if (withImages) SaveImages(ini, folder);
        ini.SaveToFile(fileName);
    } catch (const std::exception& e) {
        throw EvjError(QStringLiteral("%1: %2").arg(SaveSkinErrorText, QString::fromUtf8(e.what())));
    }
}

void TskinFile::SaveImages(TiniFile& ini, const QString& folder) {
    Status(QStringLiteral("Saving Skin Images..."));
    const auto save = [&](const QString& file, const QByteArray& bytes) {
        SaveWholeFile(folder + "/" + file, bytes);
    };
    const auto savePicture = [&](const TskinPicture& p, const QString& file) {
        save(file, p.Data.isEmpty() || p.SaveExtension() == u"bmp" ? EncodeBmp(p.Image) : p.Data);
    };
    if (!KeyImage.IsNull()) {
        savePicture(KeyImage, "KeyboardKey_Image.bmp");
        ini.WriteString("Keyboard", "KeyImage", "KeyboardKey_Image.bmp");
    }
    if (!NoCoverImage.IsNull()) {
        const QString file = "NoCover_image." + NoCoverImage.SaveExtension();
        savePicture(NoCoverImage, file);
        ini.WriteString("NoCover", "NoCoverImage", file);
    }
    if (!CoverFrameBitmap.IsNull()) {
        savePicture(CoverFrameBitmap, "CoverFrame_Image.bmp");
        ini.WriteString("CoverFrame", "CoverFrameBitmap", "CoverFrame_Image.bmp");
    }
    if (!SmallStars.isNull()) {
        save("SmallStars_Image.bmp", EncodeBmp(SmallStars));
        ini.WriteString("SmallStars", "Image", "SmallStars_Image.bmp");
    }
    for (const Control& c : Controls()) {
        if (auto* list = dynamic_cast<TcustomYorvListBox*>(c.Widget)) {
            if (list->BackgroundImage().isNull()) continue;
            TskinPicture back{list->BackgroundImage().toImage(),
                              list->property("skinBackImageData").toByteArray(),
                              list->property("skinBackImageFormat").toByteArray()};
            const QString file = c.Name + "_BackImage." + back.SaveExtension();
            savePicture(back, file);
            ini.WriteString(c.Name, "BackImage", file);
            continue;
        }
        auto* skin = dynamic_cast<TmyCustomSkinControl*>(c.Widget);
        if (!skin || !skin->UsesSkinBitmap()) continue;
        const QString file = c.Name + "_Image.bmp";
        save(file, EncodeBmp(skin->SkinBitmap()));
        ini.WriteString(c.Name, "Image", file);
        if (auto* bar = dynamic_cast<TmySkinScrollBar*>(skin))
            ini.WriteBool(c.Name, "StretchDraw", bar->StretchDraw());
        if (auto* panel = dynamic_cast<TmySkinPanel*>(skin))
            ini.WriteBool(c.Name, "StretchDraw", panel->StretchDraw());
        if (auto* splitter = dynamic_cast<TmySkinSplitter*>(skin))
            ini.WriteBool(c.Name, "StretchDraw", splitter->StretchDraw());
    }
    for (int i = 0; i < Icons.size(); ++i) {
        QImage icon(Icons[i].size(), QImage::Format_RGB888);
        icon.fill(QColor(255, 0, 255));
        QPainter p(&icon);
        p.drawImage(0, 0, Icons[i]);
        p.end();
        const QString file = QStringLiteral("icons%1_image.bmp").arg(i);
        save(file, EncodeBmp(icon));
        const QString section = QStringLiteral("Icon%1").arg(i);
        ini.WriteString(section, "Filename", file);
        ini.WriteString(section, "TransparentColor", MagentaText);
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
