/*
 * Holds fourteen format texts, each with a display name whose ASCII letters and digits form its
 * settings key. The constructor fills them from kDefaults. Reset restores all but the cover-art
 * item. LoadFromIni reads each key, keeping the current text when the key is missing, and fires
 * OnChange once; SaveToIni writes every item back.
 */
#include "core/format_strings.h"

#include "common/ini_file.h"

namespace {

struct TformatDefault {
    const char* NiceName;
    const char* Format;
};

// Rows follow TformatStringIndex order because the constructor and DefaultFormat index this table
// by that value.
constexpr TformatDefault kDefaults[fsCount] = {
    {"Alphabetical Track List", "%2 <FDU:[>%t<FDU:]> %*%c%1"},
    {"Artist Track list", "%2 <FDU:[>%t<FDU:]> %*"},
    {"Genres", "%2 <FDU:[>%t<FDU:]> %*%c%1"},
    {"Track Numbers", "%6 : "},
    {"Queue List", "%2 <FDU:[>%t<FDU:]> %*%c%1"},
    {"Song Title (full)", "%1 - %2 [%3 - <FTN:Track> %6]"},
    {"Song Title (no track number)", "%1 - %2 [%3]"},
    {"Song Title (no album)", "%1 - %2"},
    {"Search by Title", "%2 <FDU:[>%t<FDU:]> %*%c%1"},
    {"Search by Artist", "%1%c%2 <FDU:[>%t<FDU:]> %*"},
    {"Search by Artist (with Album)", "%1 (%3)%c%2 <FDU:[>%t<FDU:]> %*"},
    {"Artist Numbered Track List", "%6 : %2 <FDU:[>%t<FDU:]> %*"},
    {"Numbered Track List", "%6 : %2 <FDU:[>%t<FDU:]> %*%c%1"},
    {"Cover Art", "%1%c%2"},
};

}  // namespace

QString TformatStringItem::Key() const {
    QString key;
    key.reserve(NiceName.size());
    for (const QChar c : NiceName) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) key += c;
    }
    return key;
}

TformatStringContainer::TformatStringContainer() {
    for (int i = 0; i < fsCount; ++i) {
        FItems[static_cast<size_t>(i)].NiceName = QString::fromLatin1(kDefaults[i].NiceName);
        FItems[static_cast<size_t>(i)].formatString = DefaultFormat(i);
    }
}

QString TformatStringContainer::DefaultFormat(int index) {
    if (index < 0 || index >= fsCount) return QString();
    return QString::fromLatin1(kDefaults[index].Format);
}

QString TformatStringContainer::Format(int index) const {
    if (index < 0 || index >= fsCount) return QString();
    return FItems[static_cast<size_t>(index)].formatString;
}

QString TformatStringContainer::ByKey(const QString& key) const {
    for (const auto& item : FItems)
        if (item.Key().compare(key, Qt::CaseInsensitive) == 0) return item.formatString;
    return QString();
}

int TformatStringContainer::IndexOfNiceName(const QString& niceName) const {
    for (int i = 0; i < fsCount; ++i)
        if (FItems[static_cast<size_t>(i)].NiceName.compare(niceName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TformatStringContainer::Reset() {
    // The loop stops before fsCoverArt, so item 13 keeps its text.
    for (int i = 0; i < fsCoverArt; ++i) FItems[static_cast<size_t>(i)].formatString = DefaultFormat(i);
    OnChange.Fire(this);
}

void TformatStringContainer::LoadFromIni(const TiniFile& ini, const QString& section) {
    // The current text is the fallback value, so a missing key leaves the item unchanged.
    for (auto& item : FItems) item.formatString = ini.ReadRawString(section, item.Key(), item.formatString);
    OnChange.Fire(this);
}

void TformatStringContainer::SaveToIni(TiniFile& ini, const QString& section) const {
    // Every item is written, the cover-art item included.
    for (const auto& item : FItems) ini.WriteString(section, item.Key(), item.formatString);
}
