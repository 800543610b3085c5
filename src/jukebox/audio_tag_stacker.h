// The CD stacker: an ordered set of CDs (track lists that own their records) that the jukebox plays
// one after another, current CD first, or all shuffled together in random mode. The jukebox owns
// it; UI thread only.
#pragma once

#include "library/records/audio_tag_list_list.h"

#include <QString>

#include <cstdint>
#include <memory>

class TmyStringList;

// What reading a stacker file did.
enum class TstackerLoad {
    Loaded,      // every CD of the file was read
    Damaged,     // the CDs before the damage were read; the file was kept as "<name>.damaged"
    Missing,     // no such file: nothing changed
    Unreadable,  // not a stacker file: nothing changed, the file was kept as "<name>.damaged"
};

class TaudioTagStacker : public TaudioTagPlaylistList {
public:
    // Random mode on, CDs in insertion order, CDs owning their records.
    TaudioTagStacker();
    ~TaudioTagStacker() override;

    // --- CDs ---
    // index -1 appends; otherwise inserts there (clamped). Returns the CD's index.
    int AddCD(const TaudioTagListPtr& list, int index = -1);
    void DeleteCD(int index);
    bool RemoveCD(const TaudioTagList* list);
    // Both indexes are clamped to the CDs.
    void MoveCD(int from, int to);
    void MoveCDUp(int index) { MoveCD(index, index - 1); }
    void MoveCDDown(int index) { MoveCD(index, index + 1); }
    // The first CD, in order, holding that very record (not an equal one).
    TaudioTagListPtr FindCD(const TaudioTag* tag) const;

    // --- the current CD ---
    const TaudioTagListPtr& CurrentCD() const noexcept { return CurrentList(); }
    // With no current CD: 0 when there are CDs, -1 when there are none.
    int CurrentCDIndex() const;
    // The titles of the CDs after and before the current one, wrapping; empty without CDs.
    QString NextCDName() const;
    QString PreviousCDName() const;
    // Ignored in random mode. Past the last CD wraps to the first, below 0 to the last; fires the
    // change unless NoChange.
    void SelectCD(int index);
    void NextCD() { SelectCD(CurrentCDIndex() + 1); }
    void PreviousCD() { SelectCD(CurrentCDIndex() - 1); }
    // Next CD and Previous CD apply: enabled, sequential and holding CDs.
    bool CanStepCD() const noexcept { return Active() && !FRandomCDs && Count() > 0; }

    // --- random mode ---
    bool Random() const noexcept { return FRandomCDs; }
    // Only a change acts: on forgets the current CD and fires the change, off selects CD 0.
    void SetRandom(bool on);

    // --- play order ---
    // Refills list with the tracks from the current CD to the last, then from the first CD up to
    // the current one (shuffled as a whole in random mode). copy adds clones.
    void FillPlayOrder(TaudioTagList& list, bool copy) const;
    // The track the play list handed out (its next entry) has just started: takes it off. In
    // sequential mode, when that very record lies on another CD than the current one, that CD
    // becomes current without change events, and the play list is refilled from it and taken up
    // to and including the record, so the current CD follows the music and nothing plays twice.
    // Returns whether the current CD changed.
    bool TrackStarted(TaudioTagList& playList);

    // --- files ---
    // Reads a stacker file ("stacker.dat" or a cartridge). Unless append, the file's CDs replace
    // the current ones, but only when the file could be read at all. damage gets a text for the
    // user when the file was damaged or unreadable.
    TstackerLoad LoadFromFile(const QString& fileName, bool append, QString* damage = nullptr);
    // Replaces the file as a whole; false when that failed (the old file stays).
    bool SaveToFile(const QString& fileName) const;

    // File name -> record over all tracks of all CDs, sorted, rebuilt on every change.
    const std::shared_ptr<TmyStringList>& FileNameIndex() const noexcept { return FFileNames; }

    // Fired whenever the current CD changes, also when NoChange keeps the change event silent (a
    // crossing into the next CD while playing), so a view can follow the music.
    TnotifyEvent OnCurrentCDChanged;

    void Changed() override;

protected:
    void ListRemoved(TaudioTagList* list, int index) override;

private:
    void SetCurrentCD(TaudioTagListPtr cd);
    void RebuildFileNameIndex();

    bool FRandomCDs = true;
    std::shared_ptr<TmyStringList> FFileNames;
};
