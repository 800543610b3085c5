#include "platform/optical_drives.h"

#include <gtest/gtest.h>

TEST(OpticalDrives, FindsOpticalMountPointsInTheMountsTable) {
    const QByteArray table =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "/dev/sr0 /media/cd\\040rom iso9660 ro,nosuid 0 0\n"
        "/dev/loop3 /mnt/image iso9660 ro 0 0\n"
        "/dev/sr1 /media/dvd/ udf ro 0 0\n"
        "/dev/sr10 /media/dvd udf ro 0 0\n"
        "/dev/sdb1 /media/srv vfat rw 0 0\n"
        "garbage\n"
        "\n";
    EXPECT_EQ(OpticalDrives::ParseMounts(table),
              (QStringList{"/media/cd rom/", "/mnt/image/", "/media/dvd/"}));
}

TEST(OpticalDrives, TellsWhetherAFileLiesOnADisc) {
    OpticalDrives::SetMountPoints({QStringLiteral("/media/cdrom/")});
    EXPECT_TRUE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/media/cdrom/track01.cda")));
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/media/cdrom2/track01.cda")));
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/music/a.mp3")));
    OpticalDrives::SetMountPoints({});
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/media/cdrom/track01.cda")));
}
