// Feeds arbitrary bytes to the M3U playlist reader, as a file next to nothing else, with a small
// library index. Whatever the bytes, reading must end cleanly and the list then mirrors the
// playlist file.
#include "fuzz_entries.h"

#include "common/my_string_list.h"
#include "library/records/audio_tag_list.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<TmyStringList> LibraryIndex() {
    static std::shared_ptr<TmyStringList> index = [] {
        auto i = std::make_shared<TmyStringList>();
        i->SetCaseSensitive(true);
        i->SetSorted(true);
        for (const char* name : {"/m/a.mp3", "/m/b c.mp3", "/music/Jazz/d.ogg"}) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(QString::fromLatin1(name));
            tag->SetTitle(QStringLiteral("known"));
            i->AddObject(tag->Filename(), tag);
        }
        return i;
    }();
    return index;
}

}  // namespace

int FuzzM3u(const std::uint8_t* data, std::size_t size) {
    static const QString dir = FuzzScratchFolder() + QStringLiteral("/m3u");
    static const bool made = QDir().mkpath(dir);
    if (!made) std::abort();
    const QString file = dir + QStringLiteral("/list.m3u");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }
    TaudioTagList list;
    list.SetLibraryIndex(LibraryIndex());
    if (!list.LoadFromM3U(file, false) || list.Filename() != file) std::abort();
    return 0;
}
