// next: what the jukebox would play next from a data folder, without playing or writing
// anything. The folder is loaded as the jukebox loads it at start-up, with the queue empty; the
// "Jukebox" section and random play and stacker switches of the settings apply; each track
// counts as played in memory, so the hold-back rules act on the ones after it.
#include "tool/tool_commands.h"

#include "common/ini_file.h"
#include "common/paths.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_loader.h"
#include "library/stats/dynamic_tag_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <optional>

namespace {

// The top of the accepted --count range; the bad-value message quotes it.
constexpr int kMaxCount = 100000;

// Wraps the text in a one-element JSON array and cuts off the brackets, which leaves a quoted and
// escaped JSON string; a"b becomes ["a\"b"] and then "a\"b". This relies on Compact output having
// no spaces around the element.
QByteArray JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The word written to each line's "source" field; srcNone and any value not listed give "none".
const char* SourceName(TtrackSource source) {
    switch (source) {
        case srcRandom:
            return "random";
        case srcQueue:
            return "queue";
        case srcPlaylist:
            return "playlist";
        case srcPreloaded:
            return "preloaded";
        case srcStacker:
            return "stacker";
        case srcNone:
            break;
    }
    return "none";
}

// Exit code 2 marks a usage error, while unreadable library data gives 1.
int Usage() {
    std::fprintf(stderr, "usage: velmora-tool next --data DIR [--count N] [--seed S] [--settings FILE]\n");
    return 2;
}

}  // namespace

namespace VelmoraTool {

int Next(const QStringList& arguments) {
    QString dataFolder, settingsFile;
    int count = 10;
    std::optional<quint64> seed;
    // Every option takes a value, so arguments are read in pairs; a last argument with no value is
    // refused before its name is checked, even when it is unknown.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "velmora-tool next: %s needs a value\n", qPrintable(a));
            return Usage();
        }
        // i moves past the value here, and the loop's ++i then lands on the next option.
        const QString value = arguments[++i];
        bool ok = true;
        if (a == QLatin1String("--data")) {
            dataFolder = value;
        } else if (a == QLatin1String("--settings")) {
            settingsFile = value;
        } else if (a == QLatin1String("--count")) {
            count = value.toInt(&ok);
            // A count that does not parse and one outside 1..kMaxCount both fail the same way;
            // "--count 0" exits with 2.
            if (ok && (count < 1 || count > kMaxCount)) ok = false;
        } else if (a == QLatin1String("--seed")) {
            // When --seed is absent the optional stays empty, so the jukebox keeps its own
            // seeding.
            seed = value.toULongLong(&ok);
        } else {
            std::fprintf(stderr, "velmora-tool next: unknown option %s\n", qPrintable(a));
            return Usage();
        }
        if (!ok) {
            std::fprintf(stderr, "velmora-tool next: bad value for %s: %s (a count is 1..%d)\n",
                         qPrintable(a), qPrintable(value), kMaxCount);
            return 2;
        }
    }
    if (dataFolder.isEmpty()) return Usage();
    if (!QFileInfo(dataFolder).isDir()) {
        std::fprintf(stderr, "velmora-tool next: %s is not a folder\n", qPrintable(dataFolder));
        return 2;
    }
    // The trailing slash lets the default settings path be built by appending; /x/Data becomes
    // /x/Data/, and the settings file is then /x/Data/../Settings/settings.ini.
    dataFolder = Paths::IncludeTrailingSlash(QDir(dataFolder).absolutePath());
    // Only a settings file given with --settings must exist; the default path is not checked.
    if (settingsFile.isEmpty())
        settingsFile =
            QDir(dataFolder + QStringLiteral("../Settings")).absoluteFilePath(QStringLiteral("settings.ini"));
    else if (!QFileInfo(settingsFile).isFile()) {
        std::fprintf(stderr, "velmora-tool next: cannot read %s\n", qPrintable(settingsFile));
        return 2;
    }

    TlocalJukeboxList list;
    list.ReadOnly = true;
    list.SetDataFolder(dataFolder);
    list.SetRatingsEnabled(true);  // the saved weights and dynamic rules have switches of their own
    const QString library = list.GlobalListFile();
    // The library file is opened once only to report an unreadable file with exit 1 before
    // anything is loaded, and it is closed again straight away.
    QFile probe(library);
    if (!probe.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "velmora-tool next: cannot read %s\n", qPrintable(library));
        return 1;
    }
    probe.close();
    TlocalJukebox& jukebox = list.Jukebox();
    jukebox.SaveHistory = false;
    // The seed is applied before the settings and the library are loaded.
    if (seed) jukebox.SetSeed(*seed);
    const TiniFile ini(settingsFile);
    list.LoadSettings(ini, QStringLiteral("Jukebox"));

    TlocalJukeboxLoader loader;
    loader.JukeboxList = &list;
    loader.LoadAll();
    // Any load damage ends the run with exit 1 and prints nothing on standard output.
    if (!list.GlobalLoadDamage().isEmpty()) {
        std::fprintf(stderr, "velmora-tool next: %s\n", qPrintable(list.GlobalLoadDamage()));
        return 1;
    }
    // The queue is cleared after loading, so every pick comes from the other sources.
    jukebox.Queue().Clear();
    // When a key is absent, the stacker defaults to off and random play to on.
    list.SetStackerActive(ini.ReadBool(QStringLiteral("Stacker"), QStringLiteral("Enabled"), false));
    list.SetRandomPlay(ini.ReadBool(QStringLiteral("RandomPlay"), QStringLiteral("Enabled"), true));

    // The loop stops early when GetNextTag gives no tag, so fewer than count lines may be printed.
    for (int position = 1; position <= count; ++position) {
        const TaudioTagPtr tag = jukebox.GetNextTag();
        if (!tag) break;
        const auto& stats = tag->Statistics();
        // One JSON object per line; the rating is -1 for a tag with no statistics.
        const QByteArray line =
            "{\"position\":" + QByteArray::number(position) + ",\"source\":\"" +
            SourceName(jukebox.NextSource()) + "\",\"file\":" + JsonString(tag->Filename()) +
            ",\"artist\":" + JsonString(tag->Artist()) + ",\"title\":" + JsonString(tag->Title()) +
            ",\"album\":" + JsonString(tag->Album()) +
            ",\"duration\":" + QByteArray::number(tag->Duration()) +
            ",\"rating\":" + QByteArray::number(stats ? stats->Rating() : -1) + "}\n";
        std::fputs(line.constData(), stdout);
        // The track counts as played only after its line is printed and NextSource has been read;
        // this lets the hold-back rules shape the picks that follow.
        jukebox.TrackStarted(tag);
    }
    return 0;
}

}  // namespace VelmoraTool
