/*
 * Maps a track list to XML and back. GetValues writes Title and four flags as "Name=value" lines,
 * with flags as "1" or "0", and SetValues parses them back. The children are the tracks' own
 * XMLers. While loading, the list is held in one update, and each child element becomes a new
 * record.
 */
#include "library/files/audio_tag_list_xmler.h"

#include "library/records/audio_tag_list.h"

TaudioTagListXMLer::TaudioTagListXMLer(TaudioTagList* list)
    : TmyCustomXMLer(QStringLiteral("TaudioTagList")), FList(list) {}

void TaudioTagListXMLer::GetValues(QStringList& lines) const {
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    lines << QStringLiteral("Title=") + FList->Title() << QStringLiteral("Active=") + flag(FList->Active())
          << QStringLiteral("RandomPlay=") + flag(FList->Random())
          << QStringLiteral("Loop=") + flag(FList->Loop())
          << QStringLiteral("ResetOnActivate=") + flag(FList->ResetOnActivate());
}

// Names match ignoring case, and each line is split at its first '=', so "Title=A=B" gives "A=B".
// Lines with no name are skipped, and a later duplicate wins. Missing lines reset their field to
// empty or false, and the play mode is built from scratch from the three flags.
void TaudioTagListXMLer::SetValues(const QStringList& lines) {
    QString title;
    bool active = false, random = false, loop = false, reset = false;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QStringView name = QStringView(line).left(eq);
        const QString value = line.mid(eq + 1);
        auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        if (is("Title"))
            title = value;
        else if (is("Active"))
            active = ReadBoolText(value);
        else if (is("RandomPlay"))
            random = ReadBoolText(value);
        else if (is("Loop"))
            loop = ReadBoolText(value);
        else if (is("ResetOnActivate"))
            reset = ReadBoolText(value);
    }
    FList->SetTitle(title);
    FList->SetPlayMode(
        TaudioTagListMode{}.With(lmRandom, random).With(lmLoop, loop).With(lmResetOnActivate, reset));
    FList->SetActive(active);
}

// The pointers refer to the records' own XMLers and are valid only while those records are alive.
void TaudioTagListXMLer::GetChildren(std::vector<TmyCustomXMLer*>& children) const {
    for (const auto& tag : *FList) children.push_back(&tag->XMLer());
}

void TaudioTagListXMLer::BeginLoad() { FList->BeginUpdate(); }
void TaudioTagListXMLer::EndLoad() { FList->EndUpdate(); }

void TaudioTagListXMLer::LoadChild(const QDomElement& element) {
    auto tag = std::make_shared<TaudioTag>();
    // A record that fails to load is dropped, not added.
    if (tag->XMLer().LoadFromElement(element)) FList->Add(tag);
}
