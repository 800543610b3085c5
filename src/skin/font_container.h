// Font containers: the named fonts and colours of the interface that a skin may change, each
// container stored as one section of the skin file. Owned by the window that declares them and
// registered with the skin file; UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class TiniFile;

// Which attributes of a font item the skin window lets the owner change.
enum TfontMaskFlag {
    fmName = 0x1,
    fmSize = 0x2,
    fmColor = 0x4,
    fmBold = 0x8,
    fmItalic = 0x10,
    fmExtraColor = 0x20,
    fmAll = 0x3F,
};

// One named font (face, size, style and colour) with an optional extra colour of its own
// (for instance the background drawn behind text in that font).
class TfontItem {
public:
    QFont font;
    QColor FontColor = Qt::black;
    QString NiceName;
    QColor Color = Qt::black;
    QString ColorNiceName;
    int Mask = fmAll;
    // The field tag of track formats that this font draws ("FAR", "FTI", ...); empty for fonts
    // that draw no track field. Set by the main window, never stored.
    QString TagMask;

    // The mark-up that switches to this font (see FontToTag).
    QString HTMLTag() const;
    // NiceName reduced to letters and digits: the prefix of the item's keys in the skin file.
    QString KeyName() const;
};

class TcolorItem {
public:
    QColor color = Qt::black;
    QString NiceName;

    QString KeyName() const;
};

class TfontContainer : public TObject {
public:
    TfontContainer() = default;
    TfontContainer(const QString& name, const QString& niceName, const QString& category = {});

    // The stable name: the section of the skin file.
    QString Name;
    QString NiceName;
    QString Category;
    std::vector<TfontItem> Items;
    std::vector<TcolorItem> Colors;

    TfontItem& AddFont(const QString& niceName, const QFont& font, const QColor& fontColor);
    TcolorItem& AddColor(const QString& niceName, const QColor& color);
    // Mark-up of font n; empty when there is no such font.
    QString HTMLTag(int n) const;

    // Reads the container's section. Values that are missing keep the current setting; values
    // that do not parse keep it too and are reported in problems.
    void LoadFromIni(const TiniFile& ini, QStringList* problems = nullptr);
    void SaveToIni(TiniFile& ini) const;

    // Fired after LoadFromIni and after Changed(), so owners redraw with the new fonts.
    TnotifyEventList OnChange;
    void Changed() { OnChange.Fire(this); }
};

// Letters and digits of a text, in order: how item names become key names.
QString FontKeyName(const QString& niceName);
