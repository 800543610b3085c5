/*
 * Parses, formats, edits, stores and runs jukebox slots. Every edit of TjukeboxSlotList goes
 * through Changed, which fires OnChange at once, or, inside BeginUpdate/EndUpdate, once when the
 * outermost update ends after a change. ActivateSlot turns a slot's type into calls on the
 * IjukeboxSlotTarget, and LoadSlots and SaveSlots convert slots to and from "type text:name"
 * values in a settings section.
 */
#include "jukebox/jukebox_slots.h"

#include "common/ini_file.h"
#include "common/update_scope.h"

#include <utility>

// The texts stand in TjukeboxSlotType order, so a text's index is its type number; ParseSlot and
// SlotTypeText both rely on that.
const QStringList& SlotTypeTexts() {
    static const QStringList texts{QStringLiteral("Unassigned"), QStringLiteral("Playlist"),
                                   QStringLiteral("Activate Playlist"), QStringLiteral("Random Play Filter"),
                                   QStringLiteral("Play URL")};
    return texts;
}

// value() gives the fallback for any index outside the list, so 7 or -1 give "Unassigned".
QString SlotTypeText(int type) { return SlotTypeTexts().value(type, SlotTypeTexts().front()); }

void TjukeboxSlot::SetSlotType(int type) {
    // Any number outside 0..4, such as 5, becomes type 0, and type 0 drops the name.
    FslotType = type >= jstUnassigned && type <= jstPlayURL ? type : jstUnassigned;
    if (FslotType == jstUnassigned) FslotName.clear();
}

// The type is set before the name because SetSlotName keeps no name for type 0.
void TjukeboxSlot::ParseSlot(const QString& text) {
    // Only the first colon splits, so "Playlist:A:B" gives type 1 with the name "A:B".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    int type = jstUnassigned;
    if (colon >= 0) {
        const QString typeText = text.left(colon);
        for (int t = 0; t < SlotTypeTexts().size(); ++t)
            if (typeText.compare(SlotTypeTexts()[t], Qt::CaseInsensitive) == 0) type = t;
    }
    SetSlotType(type);
    SetSlotName(colon >= 0 ? text.mid(colon + 1) : QString());
}

// The result parses back to the same slot; a type 0 slot gives "Unassigned:".
QString TjukeboxSlot::FormatSlot() const { return SlotTypeText(FslotType) + QLatin1Char(':') + FslotName; }

void TjukeboxSlotList::Changed() {
    // Inside an update the change is only recorded, to be reported once by the outermost
    // EndUpdate.
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange();
}

void TjukeboxSlotList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored; the flag is reset before Changed
    // runs, and the count is already 0, so OnChange fires.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    if (std::exchange(FChangedInUpdate, false)) Changed();
}

void TjukeboxSlotList::SetSlot(int index, const TjukeboxSlot& slot) {
    if (index < 0 || index >= Count()) return;
    FSlots[static_cast<std::size_t>(index)] = slot;
    Changed();
}

int TjukeboxSlotList::AddSlot(const TjukeboxSlot& slot) {
    FSlots.push_back(slot);
    Changed();
    return Count() - 1;
}

void TjukeboxSlotList::DeleteSlot(int index) {
    if (index < 0 || index >= Count()) return;
    FSlots.erase(FSlots.begin() + index);
    Changed();
}

void TjukeboxSlotList::ClearSlots() {
    FSlots.clear();
    Changed();
}

void TjukeboxSlotList::MoveSlotUp(int index) {
    if (index < 1 || index >= Count()) return;
    std::swap(FSlots[static_cast<std::size_t>(index)], FSlots[static_cast<std::size_t>(index - 1)]);
    Changed();
}

void TjukeboxSlotList::MoveSlotDown(int index) {
    // The last slot, where index + 1 equals Count, cannot move down.
    if (index < 0 || index + 1 >= Count()) return;
    std::swap(FSlots[static_cast<std::size_t>(index)], FSlots[static_cast<std::size_t>(index + 1)]);
    Changed();
}

bool TjukeboxSlotList::ActivateSlot(int index) {
    if (index < 0 || index >= Count() || !FJukebox) return false;
    const TjukeboxSlot& slot = FSlots[static_cast<std::size_t>(index)];
    switch (slot.SlotType()) {
        case jstPlaylist:
            FJukebox->ActivatePlaylist(slot.SlotName());
            break;
        // Differs from jstPlaylist only by starting the next track at once.
        case jstActivatePlaylist:
            FJukebox->ActivatePlaylist(slot.SlotName());
            FJukebox->PlayNext();
            break;
        case jstRandomPlayFilter:
            FJukebox->SelectRuleSet(slot.SlotName());
            FJukebox->RebuildRandomList();
            FJukebox->SetRandomPlay(true);
            FJukebox->ActivatePlaylist(QString());
            break;
        case jstPlayURL: {
            const QString address = FJukebox->StationAddress(slot.SlotName());
            // An unknown station is the only slot that fails once the index and jukebox are valid;
            // an unassigned slot does nothing and still counts as done.
            if (address.isEmpty()) return false;
            FJukebox->PlayFile(address);
            break;
        }
        default:
            break;
    }
    return true;
}

QString TjukeboxSlotList::ActivateSlotNumber(int number) {
    // A number past the slots (or 0, or negative) only reports; number - 1 cannot overflow there.
    const bool done = number >= 1 && ActivateSlot(number - 1);
    return (done ? QStringLiteral("Activated Slot ") : QStringLiteral("Couldn't Activate Slot ")) +
           QString::number(number);
}

void TjukeboxSlotList::LoadSlots(const TiniFile& ini, const QString& section) {
    // The clear and every add inside the scope make up a single change.
    const TupdateScope scope(*this);
    ClearSlots();
    // Lines rather than key lookups: a key written twice is two slots, as the file shows it.
    for (const QString& line : ini.ReadSectionValues(section)) {
        TjukeboxSlot slot;
        // "Slot0=Playlist:Party" gives "Playlist:Party"; a line without '=' is parsed whole, since
        // indexOf gives -1 and mid(0) keeps everything.
        slot.ParseSlot(line.mid(line.indexOf(QLatin1Char('=')) + 1));
        AddSlot(slot);
    }
}

void TjukeboxSlotList::SaveSlots(TiniFile& ini, const QString& section) const {
    // Erasing first stops keys from an earlier, longer list surviving: saving 3 slots over 5 would
    // otherwise leave Slot3 and Slot4.
    ini.EraseSection(section);
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(section, QStringLiteral("Slot%1").arg(i),
                        FSlots[static_cast<std::size_t>(i)].FormatSlot());
}

QStringList TjukeboxSlotList::Choices(int type) const {
    if (!FJukebox) return {};
    switch (type) {
        case jstPlaylist:
        case jstActivatePlaylist:
            // "[Deactivate]" always comes first; station slots get no such choice.
            return QStringList{DeactivateChoice()} + FJukebox->PlaylistTitles();
        case jstRandomPlayFilter:
            return QStringList{DeactivateChoice()} + FJukebox->RuleSetNames();
        case jstPlayURL:
            return FJukebox->StationNames();
        default:
            return {};
    }
}
