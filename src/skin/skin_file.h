// A skin: the "skin.usk" description file and its bitmaps, applied to every control of the
// registered windows by the control's object name, and saved back with the bitmaps the controls
// carry. One TskinFile lives as long as the main window; windows register while they exist.
// UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class TfontContainer;
class TiniFile;

// A picture of a skin together with the file bytes it came from, so that a JPEG is saved again
// as it was read instead of being re-encoded.
struct TskinPicture {
    QImage Image;
    QByteArray Data;    // empty for a picture made in memory
    QByteArray Format;  // "jpg", "png" or "bmp" for Data

    bool IsNull() const noexcept { return Image.isNull(); }
    // "jpg" for JPEG data, "bmp" for everything else: the extension the picture is saved under.
    QString SaveExtension() const;
};

// Pictures larger than this in either direction, or with more pixels than MaxSkinImagePixels,
// are refused: a skin bitmap is a small template.
inline constexpr int MaxSkinImageSide = 8192;
inline constexpr qint64 MaxSkinImagePixels = 16LL * 1024 * 1024;

// A widget property that keeps a plain panel's own colour when set to 99.
inline constexpr const char* SkinTagProperty = "skinTag";

class TskinFile : public TObject {
public:
    TskinFile();
    ~TskinFile() override;

    // The folder that holds one sub-folder per skin.
    QString SkinsFolder() const { return FSkinsFolder; }
    void SetSkinsFolder(const QString& folder) { FSkinsFolder = folder; }
    QString DefaultSkinFile() const;
    // The file of the skin in use.
    QString SkinFile() const { return FSkinFile; }

    // Windows whose named child controls take the skin. A window that is destroyed drops out
    // by itself.
    void RegisterWindow(QWidget* window);
    void UnregisterWindow(QWidget* window);
    // Font containers stored as sections of the skin file; not owned.
    void RegisterFontContainer(TfontContainer* container);
    void UnregisterFontContainer(TfontContainer* container);
    const std::vector<TfontContainer*>& FontContainers() const noexcept { return FFontContainers; }

    // The skin chosen in the settings file ("Skins", "SkinFile"): loads it, or writes the choice.
    void LoadFromSettings(const TiniFile& settings);
    void SaveToSettings(TiniFile& settings) const;

    // Remembers the file (the default skin when it does not exist) and applies it.
    void LoadSkin(const QString& fileName);
    // Reads the remembered file and applies images, settings, colours and fonts.
    void ApplySkin();
    // Writes colours, settings, format strings, fonts and, with images, every bitmap next to the
    // file. The file is replaced atomically. Throws EvjError ("An error occured while saving the
    // skin" and the reason) when something could not be written.
    void SaveSkin(const QString& fileName, bool withImages);
    // The current skin's file when its folder can be written, else the same skin's place in
    // SkinsFolder (where SaveSkin then writes it with its images).
    QString WritableSkinFile() const;
    // Applies the two skin colours to every registered control.
    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor);
    // Saves the current look as a new skin "<SkinsFolder>/<name>/skin.usk" with its images and
    // returns that file. Throws EvjError with InvalidSkinNameText for a name that is not a plain
    // file name, creating nothing.
    QString ExportSkin(const QString& name);
    static bool IsValidSkinName(const QString& name);

    // What the skin file says; the core reads these after ApplySkin.
    QString Title, Description, Creator, Banner;
    QColor ButtonColor = QColor(240, 240, 240);
    QColor PanelColor = QColor(128, 128, 128);
    int MenuSize = 60;
    bool UseFontHeightForItemHeight = true;
    int CustomItemHeight = 40;
    bool FontShadows = false;
    QStringList FormatStrings;  // "name=format" lines of the "FormatStrings" section

    // Pictures shared by many windows.
    TskinPicture KeyImage;          // the on-screen keyboards' key
    TskinPicture NoCoverImage;      // albums without cover art
    TskinPicture CoverFrameBitmap;  // drawn around cover art
    QImage SmallStars;              // the rating stars of mark-up (see SetMarkupStarImage)
    // The list icons: the built-in set handed in by the application, and the set in use
    // (built-in ones replaced by the skin's, transparent where the skin says).
    QList<QImage> BuiltInIcons;
    QList<QImage> Icons;

    // What was wrong with the skin last applied, one readable line each.
    QStringList Problems;

    // "Loading Skin Images...", "Applying Skin...", "Saving Skin Images...".
    std::function<void(TObject* Sender, const QString& Text)> OnStatus;
    std::function<void(TObject* Sender, int Index, int Count)> OnProgress;
    // Fired after a skin was applied or its colours changed: owners of pictures (cover views,
    // icon lists, the stacker window) take them from here.
    TnotifyEventList OnSkinApplied;

private:
    struct Control;
    std::vector<Control> Controls() const;
    QString SkinFolder() const;
    // The existing file a name of the skin file stands for, or empty. A name that would lead out
    // of the folder is reported and refused; a missing file is reported when reportMissing.
    QString ResolveInSkin(const QString& folder, const QString& name, const QString& what,
                          bool reportMissing);
    bool LoadPicture(const QString& path, TskinPicture& picture, const QString& what);
    void LoadImages(const TiniFile& ini);
    void LoadControlImage(const TiniFile& ini, const Control& c);
    void ReadSettings(const TiniFile& ini);
    void ReadColours(const TiniFile& ini);
    void LoadIcons(const TiniFile& ini);
    void SaveImages(TiniFile& ini, const QString& folder);
    void Status(const QString& text);

    QString FSkinsFolder;
    QString FSkinFile;
    std::vector<QPointer<QWidget>> FWindows;
    std::vector<TfontContainer*> FFontContainers;
};

inline constexpr const char* SaveSkinErrorText = "An error occured while saving the skin";
inline constexpr const char* InvalidSkinNameText = "The name you have entered is not valid for filenames.";
inline constexpr const char* InvalidSkinNameCaption = "Invalid Filename";
