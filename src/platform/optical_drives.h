// Where optical discs are mounted: the stand-in for the CD-ROM drive letters found at start-up.
// The table is read once from /proc/self/mounts on first use. UI thread only.
#pragma once

#include <QByteArray>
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
