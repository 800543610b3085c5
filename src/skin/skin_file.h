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

class TskinFile;

// One named control's part of a skin being applied: the section of the skin file named after the
// control, and the pictures that section names in the skin's folder. Made by TskinFile for one
// control at a time.
class TskinSectionReader {
public:
    TskinSectionReader(TskinFile& skin, const TiniFile& ini, const QString& name);

    const QString& Name() const noexcept { return FName; }
    // The skin as a whole, for the pictures many controls share.
    const TskinFile& Skin() const noexcept { return FSkin; }

    bool ValueExists(const QString& key) const;
    QString ReadString(const QString& key, const QString& def = {}) const;
    bool ReadBool(const QString& key, bool def) const;
    // The picture under key, or the file defaultName when the key is missing; empty when there is
    // none or it cannot be read. What is wrong goes to the skin's problems, except a missing file
    // that only the default named. fileName, when given, receives the name of the file read.
    TskinPicture ReadPicture(const QString& key, const QString& defaultName = {},
                             QString* fileName = nullptr);
    // Adds "<section>: text" to the skin's problems.
    void AddProblem(const QString& text);

private:
    TskinFile& FSkin;
    const TiniFile& FIni;
    QString FName;
};

// One section of a skin being saved, with the folder its pictures are written to.
class TskinSectionWriter {
public:
    TskinSectionWriter(TiniFile& ini, const QString& folder, const QString& name);

    const QString& Name() const noexcept { return FName; }
    void WriteString(const QString& key, const QString& value);
    void WriteBool(const QString& key, bool value);
    // Writes the picture into the folder as file and names the file under key: the bytes it was
    // read from for a JPEG, a 24-bit bitmap otherwise. Throws EvjError when it cannot be written.
    void WritePicture(const QString& key, const QString& file, const TskinPicture& picture);
    // The same for an image that is always written as a 24-bit bitmap.
    void WriteBitmap(const QString& key, const QString& file, const QImage& image);

private:
    TiniFile& FIni;
    QString FFolder;
    QString FName;
};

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
    friend class TskinSectionReader;
    struct Control;
    std::vector<Control> Controls() const;
    QString SkinFolder() const;
    // The existing file a name of the skin file stands for, or empty. A name that would lead out
    // of the folder is reported and refused; a missing file is reported when reportMissing.
    QString ResolveInSkin(const QString& folder, const QString& name, const QString& what,
                          bool reportMissing);
    bool LoadPicture(const QString& path, TskinPicture& picture, const QString& what);
    void LoadImages(const TiniFile& ini);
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
