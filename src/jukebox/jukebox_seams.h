// What the jukebox list asks of parts that live elsewhere or come later: the library database
// and its query rules, the internet radio stations and the alarm settings window. Each has a
// "none" implementation that leaves the jukebox working without the part; the keys and files of
// a part are never touched by the list on its behalf.
#pragma once

#include "library/records/audio_tag.h"

#include <QString>
#include <QStringList>

class TaudioTagList;

// The library database ("jukebox.mdb" beside its CSV export) and its random-play queries.
class IjukeboxDatabase {
public:
    virtual ~IjukeboxDatabase() = default;
    // False: the list neither builds nor opens a database and random play never queries one.
    virtual bool Available() const { return false; }
    virtual void Open(const QString& databaseFile) {}
    virtual void Create(const TaudioTagList& library, const QString& csvFile, const QString& databaseFile) {}
    // True when a query rule of that name exists and has at least one line.
    virtual bool HasRule(const QString& name) const { return false; }
    // Fills target with the library tracks the rule selects; throws EvjError with the query's
    // error text when the query fails, target holding what was found until then.
    virtual void Query(const QString& ruleName, TaudioTagList& target) {}
};

// The internet radio stations.
class IstationList {
public:
    virtual ~IstationList() = default;
    // The station whose address equals url (letter case ignored) as a track; null when none.
    virtual TaudioTagPtr FindURL(const QString& url) const { return nullptr; }
    // The address of the station of that name (exact name); empty when there is none.
    virtual QString StationAddress(const QString& name) const { return {}; }
    // The stations' names, in list order.
    virtual QStringList StationNames() const { return {}; }
    // Adds the station, or gives the station of that name the new address.
    virtual void SetStation(const QString& name, const QString& url) {}
    // Removes the station of that name; false when there was none.
    virtual bool RemoveStation(const QString& name) { return false; }
};

// The alarm settings window on the jukebox's alarm list.
class IalarmSettings {
public:
    virtual ~IalarmSettings() = default;
    // Shows the window and returns whether the user confirmed it; none: nothing is shown.
    virtual bool Edit() { return false; }
};
