// The installed skins: every sub-folder of the skins folder that holds a "skin.usk", with the
// title, description and creator its file gives. Plain values; UI thread only.
#pragma once

#include <QString>

#include <vector>

inline constexpr const char* SkinFileName = "skin.usk";
inline constexpr const char* DefaultSkinName = "Default";

struct TskinRec {
    QString Title;
    QString Description;
    QString Creator;
    QString FileName;  // full path of the skin's "skin.usk"
};

class TskinRecList {
public:
    // Lists the skins of skinsFolder: "Default" first (listed even when its folder is missing),
    // the rest by title, letter case ignored.
    void Scan(const QString& skinsFolder);

    int Count() const noexcept { return int(FItems.size()); }
    const TskinRec& operator[](int i) const { return FItems.at(size_t(i)); }
    const std::vector<TskinRec>& Items() const noexcept { return FItems; }
    // Index of the skin with that file, or -1.
    int IndexOfFile(const QString& fileName) const;

private:
    std::vector<TskinRec> FItems;
};

// "<skinsFolder>/Default/skin.usk".
QString DefaultSkinFile(const QString& skinsFolder);
