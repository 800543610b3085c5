/*
 * Checks the optical-drive helpers on fixed input: which mounts-table rows count as disc mount
 * points, whether a path lies under a mount point that was set, and how file-system UUIDs become
 * eight-character disc ids.
 */
#include "platform/optical_drives.h"

#include <gtest/gtest.h>

TEST(OpticalDrives, FindsOpticalMountPointsInTheMountsTable) {
    // In the table \040 stands for a space; the expectation keeps only the iso9660 and udf rows
    // whatever their device, ends each point with a slash, and lists /media/dvd once although two
    // rows name it.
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
    // The slash that ends each mount point keeps /media/cdrom2/ from matching /media/cdrom/.
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/media/cdrom2/track01.cda")));
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/music/a.mp3")));
    OpticalDrives::SetMountPoints({});
    EXPECT_FALSE(OpticalDrives::IsOnOpticalDrive(QStringLiteral("/media/cdrom/track01.cda")));
}

TEST(OpticalDrives, DiscIdsFromFileSystemUuids) {
    const struct {
        const char* uuid;
        const char* want;
    } cases[] = {
        {"1234-abcd", "1234ABCD"},  // FAT and ISO serial numbers stand as they are
        {"0000ABCD", "0000ABCD"},
        {"2019-06-19-10-51-32-00", nullptr},  // any other UUID folds into eight hex digits
        {"3f1c2d4e-aaaa-bbbb-cccc-1234567890ab", nullptr},
    };
    for (const auto& c : cases) {
        const QString id = OpticalDrives::DiscIdFromUuid(QString::fromLatin1(c.uuid));
        EXPECT_EQ(id.size(), 8) << c.uuid;
        EXPECT_EQ(id, id.toUpper()) << c.uuid;
        if (c.want) {
            EXPECT_EQ(id, QString::fromLatin1(c.want)) << c.uuid;
        }
    }
    // UUIDs that differ only in their last digit must fold into different ids.
    EXPECT_NE(OpticalDrives::DiscIdFromUuid(QStringLiteral("2019-06-19-10-51-32-00")),
              OpticalDrives::DiscIdFromUuid(QStringLiteral("2019-06-19-10-51-32-01")));
}
