// File-name masks and the rule that decides when a scanned track gets them.
#include "library/scan/file_name_mask.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* mask;
    const char* file;
    bool albumFromParent;
    bool artistFromParent;
    std::uint32_t level;
    const char* title;
    const char* artist;
    const char* album;
    std::uint32_t track;
    const char* genre;
};

TEST(FileNameMask, ReadsFieldsFromNamesAndFolders) {
    const MaskCase cases[] = {
        // The default audio mask; the parent flags then name album and artist after the folders.
        {"%t - %a - %n", "/C/Music/Song - Singer - 05.mp3", true, true, 3, "Song", "C", "Music", 5, ""},
        {"%t - %a - %n", "/C/Music/Song - Singer - 05.mp3", false, false, 3, "Song", "Singer", "", 5, ""},
        {"%t - %a - %n", "/C/Music/Song - Singer - 05.mp3", false, true, 3, "Song", "Music", "", 5, ""},
        // Separators in the mask read the last parts of the path, "\" as well as "/".
        {"%a\\%b\\%t", "/x/Artist/Album/Title.flac", false, false, 3, "Title", "Artist", "Album", 0, ""},
        {"%a/%b/%n %t", "/Band/Live/07 Opener.ogg", false, false, 3, "Opener", "Band", "Live", 7, ""},
        {"%a/%b/%t", "/short.mp3", false, false, 3, "Pre", "short", "", 0, ""},  // fewer parts than the mask
        // A literal prefix that is missing gives the whole name to the first placeholder.
        {"(%t)", "/m/Song.mp3", false, false, 3, "Song", "Pre", "", 0, ""},
        {"[%n] %t", "/m/[12] Song.mp3", false, false, 3, "Song", "Pre", "", 12, ""},
        // A separator that is not found ends the parse with the rest as the value.
        {"%t - %a", "/m/Just A Title.mp3", false, false, 3, "Just A Title", "Pre", "", 0, ""},
        {"%t - %n - %g", "/m/Song - 0 - Jazz.mp3", false, false, 3, "Song", "Pre", "", 0, "Jazz"},
        // No placeholders: nothing from the name.
        {"plain text", "/m/Song.mp3", false, false, 3, "Pre", "Pre", "", 0, ""},
        // A video-only list takes the folder as the genre and keeps the artist.
        {"%t", "/v/Concerts/Live at Home.mp4", true, true, 2, "Live at Home", "Pre", "", 0, "Concerts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " on " + c.file);
        TaudioTag tag;
        tag.SetFilename(QString::fromUtf8(c.file));
        tag.SetTitle("Pre");
        tag.SetArtist("Pre");
        FileNameMask::Apply(tag, QString::fromUtf8(c.mask), c.albumFromParent, c.level, c.artistFromParent);
        EXPECT_EQ(tag.Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(tag.Artist(), QString::fromUtf8(c.artist));
        EXPECT_EQ(tag.Album(), QString::fromUtf8(c.album));
        EXPECT_EQ(tag.TrackNo(), c.track);
        EXPECT_EQ(tag.GenreString(), QString::fromUtf8(c.genre));
        EXPECT_EQ(tag.GenreID(), QByteArray(c.genre) == "Jazz" ? 8u : 255u);  // through the genre table
    }
}

TEST(FileNameMask, ListSettingsDecideWhenTheMaskApplies) {
    struct Case {
        std::uint32_t mediaType;
        const char* title;
        const char* artist;
        bool useAudioMask, overrideTags, useVideoMask;
        const char* wantTitle;
    } cases[] = {
        {mtAudio, "", "Tag Artist", false, false, false, "Song"},  // an empty title always takes the mask
        {mtAudio, "Tag Title", "", false, false, false, "Tag Title"},
        {mtAudio, "Tag Title", "", true, false, false, "Song"},
        {mtAudio, "Tag Title", "Tag Artist", false, true, false, "Song"},
        {mtAudio, "Tag Title", "Tag Artist", true, false, false, "Tag Title"},
        {mtVideo, "Tag Title", "", false, false, true, "Song - Singer - 05"},
        {mtVideo, "Tag Title", "", false, true, false, "Tag Title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wantTitle);
        TaudioTagList list;
        list.SetAlbumFromParentFolder(false);
        list.SetArtistFromParentFolder(false);
        list.SetUseAudioFileMask(c.useAudioMask);
        list.SetOverrideTagInfo(c.overrideTags);
        list.SetUseVideoFileMask(c.useVideoMask);
        TaudioTag tag;
        tag.SetFilename("/m/Song - Singer - 05.mp3");
        tag.SetMediaType(c.mediaType);
        tag.SetTitle(c.title);
        tag.SetArtist(c.artist);
        FileNameMask::ApplyListMasks(list, tag);
        EXPECT_EQ(tag.Title(), QString::fromUtf8(c.wantTitle));
    }
}

}  // namespace
