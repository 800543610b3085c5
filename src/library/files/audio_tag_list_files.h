// The list-of-lists file ("VALL": a count, then one "VATL" block per list) that holds all
// playlists, the stacker and its cartridges. Track-list files, M3U playlists and the CSV export
// are operations of TaudioTagList itself.
#pragma once

#include <QString>

#include <memory>

class TaudioTagListList;
class TmyStringList;

namespace AudioTagListFiles {

// Replaces the file as a whole; false when that failed (the old file stays). An empty name
// throws EvjError "No File Supplied".
bool SaveLists(const QString& fileName, const TaudioTagListList& lists);
// Adds every list of the file, each given the library index. The first list that cannot be
// read whole ends the read and is dropped: the result is false, the file is kept as the newest
// of its ".damaged" copies and damage says so. A missing file or a wrong magic reads nothing.
bool LoadLists(const QString& fileName, TaudioTagListList& lists,
               const std::shared_ptr<TmyStringList>& libraryIndex, QString* damage = nullptr);

}  // namespace AudioTagListFiles
