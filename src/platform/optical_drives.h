// Where optical discs are mounted: the stand-in for the CD-ROM drive letters found at start-up.
// The table is read once from /proc/self/mounts on first use. UI thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace OpticalDrives {

// The "/"-terminated mount points of optical drives (/dev/sr*, /dev/scd*, /dev/cdrom*, /dev/dvd*,
// or an iso9660 file system) in a mounts table of the /proc/self/mounts form.
QStringList ParseMounts(const QByteArray& mountsTable);

// The mount points found when first asked (start-up), or the ones set with SetMountPoints.
const QStringList& MountPoints();
void SetMountPoints(const QStringList& mountPoints);

// True when the file lies on one of the mounted optical discs.
bool IsOnOpticalDrive(const QString& fileName);

}  // namespace OpticalDrives

// The discs mounted now, each with its id: the stand-in for a drive letter and a volume serial
// number. Tests replace the provider.
struct TmountedDisc {
    QString MountPoint;  // "/"-terminated
    QString DiscId;      // "%8.8X"
};

class IopticalDiscs {
public:
    virtual ~IopticalDiscs() = default;
    virtual QList<TmountedDisc> MountedDiscs() const = 0;
};

// Reads /proc/self/mounts and the file-system UUIDs under /dev/disk/by-uuid.
class TsystemOpticalDiscs : public IopticalDiscs {
public:
    QList<TmountedDisc> MountedDiscs() const override;
};

namespace OpticalDrives {

// A file-system UUID as eight upper-case hex digits: a FAT or ISO serial ("1234-ABCD") is taken
// as it stands, any other UUID folds into 32 bits.
QString DiscIdFromUuid(const QString& uuid);

}  // namespace OpticalDrives
