/*
 * Turns command lines into hook calls in a fixed order. First come name=value commands in line
 * order, then every line goes to the string commander. Then at most one rescan runs, with a close
 * after it when asked, and last come the existing files the lines name. An unset hook is skipped.
 */
#include "core/jukebox_commands.h"

#include <QFileInfo>

namespace {

bool NameIs(const QString& name, const char* want) {
    return name.compare(QLatin1String(want), Qt::CaseInsensitive) == 0;
}

QString Unquoted(QString text) {
    text = text.trimmed();
    // A lone quote stays as it is; only text both opened and closed by a quote loses them.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// The command words a line may carry with a "/" before them, as a switch would: "/RunScan",
// "/Message=1:2". A path such as "/RunScan.mp3" is not one of them.
QString WithoutCommandSign(const QString& line) {
    if (!line.startsWith(QLatin1Char('/'))) return line;
    const QString rest = line.mid(1);
    const int eq = rest.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? rest : rest.left(eq);
    static const char* const kWords[] = {"ActivateSlot", "ActivatePlaylist", "Message",
                                         "RunScan",      "RunScanAtStartup", "RunScanAndExit"};
    // Matching ignores case, so "/runscan" loses its "/" too, while "/RunScan.mp3" names
    // "RunScan.mp3" and stays whole.
    for (const char* word : kWords)
        if (NameIs(name, word)) return rest;
    return line;
}

}  // namespace

QStringList CommandLines(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) out << WithoutCommandSign(line.trimmed());
    return out;
}

void ParseMessageValue(const QString& value, int* wParam, int* lParam) {
    // "5" gives 5 and 0, "x:7" gives 0 and 7.
    const int colon = value.indexOf(QLatin1Char(':'));
    const QString w = colon < 0 ? value : value.left(colon);
    const QString l = colon < 0 ? QString() : value.mid(colon + 1);
    bool ok = false;
    *wParam = w.trimmed().toInt(&ok);
    if (!ok) *wParam = 0;
    *lParam = l.trimmed().toInt(&ok);
    if (!ok) *lParam = 0;
}

bool NamesMediaFile(const QString& line) {
    const QString name = Unquoted(line);
    if (name.isEmpty()) return false;
    const QFileInfo info(name);
    // QFileInfo asks stat() only: a FIFO is neither a file nor a folder and is never opened.
    return info.isFile() && !info.isDir();
}

TrescanRequest RescanRequestOf(const QStringList& lines, bool remoteRequest) {
    auto has = [&lines](const char* word) {
        // A word counts only as a whole line, in any case; "RunScan=1" does not ask for a scan.
        for (const QString& line : lines)
            if (NameIs(line.trimmed(), word)) return true;
        return false;
    };
    TrescanRequest r;
    // Only one scan kind is chosen; RunScan can be stopped, the startup scan cannot.
    if (has("RunScan")) {
        r.Kind = TrescanKind::RunScan;
        r.Stoppable = true;
    } else if (has("RunScanAtStartup")) {
        r.Kind = TrescanKind::RunScanAtStartup;
    } else if (has("RunScanAndExit")) {
        r.Kind = TrescanKind::RunScanAndExit;
        // Handed over from a later start the running jukebox keeps running; its own command
        // line scans and ends.
        r.Stoppable = remoteRequest;
        r.CloseAfterwards = !remoteRequest;
    }
    return r;
}

void RunJukeboxCommands(const QStringList& given, bool remoteRequest, const TjukeboxCommandHooks& hooks) {
    const QStringList lines = CommandLines(given);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" or starting with it are not name=value commands; they still reach the
        // string commander and may name files.
        if (eq <= 0) continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (NameIs(name, "ActivateSlot")) {
            bool ok = false;
            const int n = value.toInt(&ok);
            // A value that is not an integer activates no slot.
            if (ok && hooks.ActivateSlot) hooks.ActivateSlot(n);
        } else if (NameIs(name, "ActivatePlaylist")) {
            if (hooks.ActivatePlaylist) hooks.ActivatePlaylist(Unquoted(value));
        } else if (NameIs(name, "Message")) {
            int w = 0, l = 0;
            ParseMessageValue(value, &w, &l);
            if (hooks.PostMessage) hooks.PostMessage(w, l);
        }
    }
    if (hooks.StringCommands) hooks.StringCommands(lines);

    const TrescanRequest rescan = RescanRequestOf(lines, remoteRequest);
    if (rescan.Kind != TrescanKind::None) {
        // An own command line always scans; a handed-over one asks first, unless no confirmation
        // hook is set.
        const bool run = !remoteRequest || !hooks.ConfirmScheduledScan || hooks.ConfirmScheduledScan();
        if (run && hooks.Rescan) hooks.Rescan(rescan);
        if (run && rescan.CloseAfterwards && hooks.CloseWindow) hooks.CloseWindow();
    }

    QStringList files;
    // The queued name is the unquoted form that NamesMediaFile checked.
    for (const QString& line : lines)
        if (NamesMediaFile(line)) files << Unquoted(line);
    if (!files.isEmpty() && hooks.QueueFiles) hooks.QueueFiles(files);
}
