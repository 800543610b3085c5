// Feeds arbitrary bytes to the track-list and list-of-lists block readers and the record reader.
// Whatever the bytes, reading must end cleanly, and a record that reads must write back to
// bytes that read to the same record again.
#include "fuzz_entries.h"

#include "common/my_string_list.h"
#include "library/files/audio_tag_stream.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

int FuzzTrackList(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // A "VATL" block, then (as in a list-of-lists file) further blocks while they read.
    {
        TbinaryReader in(bytes);
        for (int i = 0; i < 4 && in.Ok() && !in.AtEnd(); ++i) {
            TaudioTagList list;
            if (!list.ReadBlock(in, false)) break;
            if (!list.LoadDamage().isEmpty()) break;
        }
    }

    // Records back to back; each one that reads must survive a write and a second read.
    TbinaryReader in(bytes);
    while (in.Ok() && !in.AtEnd()) {
        TaudioTag tag;
        if (!AudioTagStream::ReadTag(in, tag)) break;
        const QByteArray once = AudioTagStream::EncodeTag(tag);
        TbinaryReader again(once);
        TaudioTag reread;
        if (!AudioTagStream::ReadTag(again, reread) || !again.AtEnd()) std::abort();
        if (AudioTagStream::EncodeTag(reread) != once) std::abort();
    }
    return 0;
}
