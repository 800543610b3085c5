// Slots: numbered presets that put one action (a playlist, a random-play rule set, a radio station)
// on a button, key or remote command. The jukebox owns its slot list; the list acts on the jukebox
// through IjukeboxSlotTarget. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TiniFile;

enum TjukeboxSlotType : int {
    jstUnassigned = 0,
    jstPlaylist = 1,          // make the named playlist the preloaded one
    jstActivatePlaylist = 2,  // the same, then play the next track at once
    jstRandomPlayFilter = 3,  // apply the named rule set and switch random play on
    jstPlayURL = 4,           // play the named radio station
};

// The type texts, shown to the user and stored in the settings file, in type order.
const QStringList& SlotTypeTexts();
// The text of a type; "Unassigned" for a number outside 0..4.
QString SlotTypeText(int type);

// The choice given to playlist and rule-set slots to switch the preloaded playlist off.
inline QString DeactivateChoice() { return QStringLiteral("[Deactivate]"); }

class TjukeboxSlot {
public:
    TjukeboxSlot() = default;
    TjukeboxSlot(int type, const QString& name) { SetSlotType(type), SetSlotName(name); }

    int SlotType() const noexcept { return FslotType; }
    // A type outside 0..4 is type 0; type 0 also clears the name.
    void SetSlotType(int type);
    const QString& SlotName() const noexcept { return FslotName; }
    // Type 0 keeps no name.
    void SetSlotName(const QString& name) { FslotName = FslotType == jstUnassigned ? QString() : name; }

    // "<type text>:<name>". The type text before the first colon is matched without regard to
    // letter case; no colon or an unknown text gives type 0 with no name.
    void ParseSlot(const QString& text);
    QString FormatSlot() const;

    friend bool operator==(const TjukeboxSlot&, const TjukeboxSlot&) = default;

private:
    int FslotType = jstUnassigned;
    QString FslotName;
};

// What slots act on: the jukebox, its list and its player.
class IjukeboxSlotTarget {
public:
    virtual ~IjukeboxSlotTarget() = default;
    // The list's ActivatePlaylist: a name that no playlist bears deactivates the preloaded one.
    virtual void ActivatePlaylist(const QString& name) = 0;
    // The player plays the next track at once (nothing without a player).
    virtual void PlayNext() = 0;
    // Copies the rule set of that name from the rules collection into the jukebox's random-play
    // rules; no set of that name gives empty rules.
    virtual void SelectRuleSet(const QString& name) = 0;
    virtual void RebuildRandomList() = 0;
    virtual void SetRandomPlay(bool on) = 0;
    // The address of the station of that name; empty when there is none.
    virtual QString StationAddress(const QString& name) const = 0;
    virtual void PlayFile(const QString& address) = 0;

    // What the slot editor offers.
    virtual QStringList PlaylistTitles() const = 0;
    virtual QStringList RuleSetNames() const = 0;
    virtual QStringList StationNames() const = 0;
};

class TjukeboxSlotList {
public:
    explicit TjukeboxSlotList(IjukeboxSlotTarget* jukebox = nullptr) : FJukebox(jukebox) {}

    IjukeboxSlotTarget* Jukebox() const noexcept { return FJukebox; }
    void SetJukebox(IjukeboxSlotTarget* jukebox) noexcept { FJukebox = jukebox; }

    // Index 0 is slot number 1.
    int Count() const noexcept { return static_cast<int>(FSlots.size()); }
    const TjukeboxSlot& Slots(int index) const { return FSlots.at(static_cast<std::size_t>(index)); }
    // Out-of-range indexes do nothing.
    void SetSlot(int index, const TjukeboxSlot& slot);
    int AddSlot(const TjukeboxSlot& slot);
    void DeleteSlot(int index);
    void ClearSlots();
    // Moving past either end does nothing.
    void MoveSlotUp(int index);
    void MoveSlotDown(int index);

    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();

    // Runs the slot's action on the jukebox. False when there is no slot at index, no jukebox,
    // or the station of a "Play URL" slot is unknown.
    bool ActivateSlot(int index);
    // Runs slot number (1-based) and gives the status text: "Activated Slot n" or "Couldn't
    // Activate Slot n".
    QString ActivateSlotNumber(int number);

    // The entries of a section, in file order, replace the slots (one change).
    void LoadSlots(const TiniFile& ini, const QString& section);
    // Erases the section, then writes "Slot0", "Slot1"... in slot order.
    void SaveSlots(TiniFile& ini, const QString& section) const;

    // The names the editor offers for a type: "[Deactivate]" and the playlist titles (types 1
    // and 2) or the rule set names (type 3); the station names (type 4); none for type 0.
    QStringList Choices(int type) const;

    // Fired after each change made outside an update, and once at the outermost end.
    std::function<void()> OnChange;

private:
    void Changed();

    std::vector<TjukeboxSlot> FSlots;
    IjukeboxSlotTarget* FJukebox = nullptr;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
