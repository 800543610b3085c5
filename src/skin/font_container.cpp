/*
 * Derives the key names of font and colour items from their display names and moves their settings
 * in and out of one ini section per container. Each font item uses its key name as the prefix of
 * its Color, Size, Name, Bold and Italic keys and of its optional extra-colour key. Each colour
 * item is stored under "color" plus its key name. Loading skips a container whose section is
 * absent; otherwise it ends by firing OnChange.
 */
#include "skin/font_container.h"

#include "common/ini_file.h"
#include "skin/markup.h"

// Keeps only letters and digits, so "Track Title 2" becomes "TrackTitle2". Names that differ only
// in spaces or punctuation therefore share keys, and a name with neither letters nor digits gives
// an empty key.
QString FontKeyName(const QString& niceName) {
    QString key;
    for (const QChar c : niceName)
        if (c.isLetterOrNumber()) key += c;
    return key;
}

QString TfontItem::HTMLTag() const { return FontToTag(font, FontColor); }

QString TfontItem::KeyName() const { return FontKeyName(NiceName); }

QString TcolorItem::KeyName() const { return FontKeyName(NiceName); }

TfontContainer::TfontContainer(const QString& name, const QString& niceName, const QString& category)
    : Name(name), NiceName(niceName), Category(category) {}

TfontItem& TfontContainer::AddFont(const QString& niceName, const QFont& font, const QColor& fontColor) {
    TfontItem item;
    item.NiceName = niceName;
    item.font = font;
    item.FontColor = fontColor;
    // The returned reference points into Items, and a later AddFont may move the vector's storage.
    Items.push_back(item);
    return Items.back();
}

TcolorItem& TfontContainer::AddColor(const QString& niceName, const QColor& color) {
    Colors.push_back({color, niceName});
    return Colors.back();
}

QString TfontContainer::HTMLTag(int n) const {
    if (n < 0 || n >= int(Items.size())) return {};
    return Items[size_t(n)].HTMLTag();
}

namespace {

void ReadColour(const TiniFile& ini, const QString& section, const QString& key, QColor& colour,
                QStringList* problems) {
    // A missing key is not a problem: the colour keeps its value and nothing is reported.
    if (!ini.ValueExists(section, key)) return;
    const QString text = ini.ReadString(section, key).trimmed();
    if (!TryTextToColor(text, colour) && problems)
        *problems << QStringLiteral("[%1] %2: \"%3\" is not a colour").arg(section, key, text);
}

}  // namespace

void TfontContainer::LoadFromIni(const TiniFile& ini, QStringList* problems) {
    if (!ini.SectionExists(Name)) return;
    for (TfontItem& item : Items) {
        const QString k = item.KeyName();
        ReadColour(ini, Name, k + "Color", item.FontColor, problems);
        if (ini.ValueExists(Name, k + "Size")) {
            // A size outside 1 to 500, including one that reads as 0, is reported and leaves the
            // point size as it was.
            const int size = ini.ReadInteger(Name, k + "Size", 0);
            if (size > 0 && size <= 500)
                item.font.setPointSize(size);
            else if (problems)
                *problems << QStringLiteral("[%1] %2Size: not a font size").arg(Name, k);
        }
        const QString face = ini.ReadString(Name, k + "Name").trimmed();
        if (!face.isEmpty()) item.font.setFamily(face);
        // Missing Bold and Italic keys default to the font's current style, so the style stays as
        // it was.
        item.font.setBold(ini.ReadBool(Name, k + "Bold", item.font.bold()));
        item.font.setItalic(ini.ReadBool(Name, k + "Italic", item.font.italic()));
        // An item whose extra-colour name is empty, or has no letters or digits, has no
        // extra-colour key to read.
        const QString extra = FontKeyName(item.ColorNiceName);
        if (!extra.isEmpty()) ReadColour(ini, Name, k + extra, item.Color, problems);
    }
    for (TcolorItem& c : Colors) ReadColour(ini, Name, "color" + c.KeyName(), c.color, problems);
    Changed();
}

void TfontContainer::SaveToIni(TiniFile& ini) const {
    for (const TfontItem& item : Items) {
        const QString k = item.KeyName();
        ini.WriteString(Name, k + "Color", ColorToText(item.FontColor));
        // A font sized in pixels reports a point size of -1 and is written as 0. LoadFromIni
        // rejects 0 as a size, so such a font keeps its size when the skin is read back.
        ini.WriteInteger(Name, k + "Size", item.font.pointSize() > 0 ? item.font.pointSize() : 0);
        ini.WriteString(Name, k + "Name", item.font.family());
        ini.WriteBool(Name, k + "Bold", item.font.bold());
        ini.WriteBool(Name, k + "Italic", item.font.italic());
        const QString extra = FontKeyName(item.ColorNiceName);
        if (!extra.isEmpty()) ini.WriteString(Name, k + extra, ColorToText(item.Color));
    }
    for (const TcolorItem& c : Colors) ini.WriteString(Name, "color" + c.KeyName(), ColorToText(c.color));
}
