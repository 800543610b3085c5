/*
 * Runs one script page per call. Run reads and decodes the file, checks its language line and
 * builds a TpageRun: a fresh engine holding the Request, Response, Server, MediaDB and optional
 * Jukebox objects. The run walks the text, copying each literal into one output byte array and
 * evaluating each "<% %>" block, whose Response buffer is then appended. That output, with the
 * Response's status and headers, becomes the answer. While the run exists, its TqzsWatchdog is on
 * the list of the single shared watchdog thread, which interrupts the engine on time or memory;
 * output overflow is caught on the UI thread. The first stop reason is kept, and a stop seen after
 * a block ends the page with an error line and status 500.
 */
#include "remote/qzs_scripter.h"

#include "common/error_log.h"
#include "common/paths.h"
#include "common/text_codec.h"
#include "remote/jukebox_automation.h"
#include "remote/qzs_page_objects.h"
#include "remote/remote_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Why a page run was stopped; None while it runs. Only the first reason set is kept and reported.
enum class TstopReason { None, Time, Memory, Output };

// Resident set size of this process from /proc/self/statm; 0 when it cannot be read.
qint64 ResidentBytes() noexcept {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    // Terminates the text for sscanf; the read left one byte free for this.
    text[n] = 0;
    // The second statm field counts resident pages. For example, "50000 12000 ..." with 4096-byte
    // pages gives 12000 * 4096 = 49152000 bytes. A result of 0 turns the memory check off in
    // TqzsWatchdog::Check.
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2) return 0;
    return static_cast<qint64>(resident) * ::sysconf(_SC_PAGESIZE);
}

// Watches the page runs from one thread shared by all of them and interrupts a page's engine when
// it has run too long or the process has grown too much. QJSEngine::setInterrupted is safe from
// any thread; the engine checks it on loops and calls, so even `while (true) {}` ends. One
// long-lived thread rather than one per page: a page's start and end then cost a lock, not a
// thread start and join, which on a busy machine waits for the scheduler.
class TqzsWatchdog;

class TqzsWatchdogThread {
public:
    static TqzsWatchdogThread& Instance() {
        static TqzsWatchdogThread thread;
        return thread;
    }
    void Add(TqzsWatchdog* run) {
        {
            std::lock_guard lock(FMutex);
            FRuns.push_back(run);
            // The thread starts lazily with the first run ever added and then stays. It is not
            // restarted, because joinable stays true until the destructor joins it.
            if (!FThread.joinable()) FThread = std::thread([this] { Watch(); });
        }
        // Wakes Watch from its unbounded wait on an empty list, so the new run is checked within
        // one 5 ms tick.
        FWake.notify_all();
    }
    // After this returns the thread no longer touches the run.
    void Remove(TqzsWatchdog* run) {
        // Takes the same lock Watch holds while calling Check, so a Check on this run that is in
        // progress finishes before Remove returns.
        std::lock_guard lock(FMutex);
        std::erase(FRuns, run);
    }

private:
    TqzsWatchdogThread() = default;
    // Runs at program exit, when the function-local static is destroyed. The quit flag is set
    // under the lock so Watch cannot miss it between its check and its wait.
    ~TqzsWatchdogThread() {
        {
            std::lock_guard lock(FMutex);
            FQuit = true;
        }
        FWake.notify_all();
        if (FThread.joinable()) FThread.join();
    }
    void Watch();

    std::mutex FMutex;
    std::condition_variable FWake;
    // Runs being watched. Each pointer is valid from its watchdog's constructor to its destructor.
    std::vector<TqzsWatchdog*> FRuns;
    bool FQuit = false;
    std::thread FThread;
};

// One page's limits: a deadline fixed at construction, a memory allowance measured from the
// resident size at construction, and the stop reason. It is on the shared thread's list from its
// constructor to its destructor.
class TqzsWatchdog {
public:
    TqzsWatchdog(QJSEngine& engine, std::chrono::milliseconds timeLimit, qint64 memoryLimit)
        : FEngine(engine),
          FDeadline(std::chrono::steady_clock::now() + timeLimit),
          FMemoryLimit(memoryLimit),
          FBaseline(ResidentBytes()) {
        // Registered after the deadline and baseline are set, so the first Check sees complete
        // values.
        TqzsWatchdogThread::Instance().Add(this);
    }
    ~TqzsWatchdog() { TqzsWatchdogThread::Instance().Remove(this); }
    TqzsWatchdog(const TqzsWatchdog&) = delete;
    TqzsWatchdog& operator=(const TqzsWatchdog&) = delete;

    // Stops the page; from the UI thread for the output limit, from the watchdog's for the others.
    void Stop(TstopReason reason) {
        TstopReason none = TstopReason::None;
        // compare_exchange lets only the first caller set the reason and interrupt. A time stop
        // racing an output stop from the other thread therefore reports one reason, and
        // setInterrupted runs once.
        if (FReason.compare_exchange_strong(none, reason)) FEngine.setInterrupted(true);
    }
    TstopReason Reason() const noexcept { return FReason.load(); }

    // On the watchdog's thread, with the run list locked.
    void Check(std::chrono::steady_clock::time_point now, qint64 resident) {
        // Once stopped, further checks are skipped; the engine is already interrupted.
        if (FReason.load() != TstopReason::None) return;
        // Time is tested before memory, so a run past its deadline reports Time even if it also
        // grew too much. Resident size is the whole process's. Example: baseline 200 MB, resident
        // 330 MB, limit 128 MB gives 130 MB > 128 MB, a Memory stop. A baseline of 0 skips the
        // memory test.
        if (now >= FDeadline)
            Stop(TstopReason::Time);
        else if (FBaseline > 0 && resident - FBaseline > FMemoryLimit)
            Stop(TstopReason::Memory);
    }

private:
    QJSEngine& FEngine;
    const std::chrono::steady_clock::time_point FDeadline;
    const qint64 FMemoryLimit;
    const qint64 FBaseline;
    std::atomic<TstopReason> FReason{TstopReason::None};
};

// Loop of the shared thread; it holds FMutex except while waiting. With no runs it sleeps until
// Add or the destructor wakes it. Otherwise it wakes every 5 ms, or earlier on a notify, and
// checks each listed run against one time and one resident-size reading.
void TqzsWatchdogThread::Watch() {
    std::unique_lock lock(FMutex);
    while (!FQuit) {
        if (FRuns.empty()) {
            FWake.wait(lock, [this] { return FQuit || !FRuns.empty(); });
            continue;
        }
        // Often enough that a page piling up memory is caught within a few megabytes of work.
        FWake.wait_for(lock, std::chrono::milliseconds(5));
        // The list may have emptied during the wait, since Remove runs while the lock is released.
        if (FRuns.empty()) continue;
        const auto now = std::chrono::steady_clock::now();
        // statm is read with the lock held, so Add and Remove wait for it; one reading serves all
        // runs.
        const qint64 resident = ResidentBytes();
        for (TqzsWatchdog* run : FRuns) run->Check(now, resident);
    }
}

// Delphi's Trim: every character up to the blank counts as white space.
QString TrimBlanks(const QString& text) {
    // For example, "\t x \r" gives "x". Control characters count as blanks too.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= ' ') ++from;
    while (to > from && text[to - 1].unicode() <= ' ') --to;
    return text.mid(from, to - from);
}

// True when canonical is the root or lies under it. The slash is added before the prefix test so
// "/srv/pages2/a" is not inside "/srv/pages". An empty path on either side, as from a folder that
// does not exist, is never inside.
bool IsInside(const QString& canonical, const QString& canonicalRoot) {
    if (canonical.isEmpty() || canonicalRoot.isEmpty()) return false;
    return canonical == canonicalRoot ||
           canonical.startsWith(canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/');
}

// Canonical path of an existing folder; empty when the folder name is empty or the folder does not
// exist. Such an empty root then matches nothing in IsInside.
QString CanonicalFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

// Lines whose first non-blank character is "=" write the rest, "+" write it with a line break.
QString ExpandLines(const QString& code) {
    // Example: "  =x" becomes "  Response.Write(x);" and "+ 'a'" becomes "Response.WriteLn(
    // 'a');". The text is split on "\n" only, so CRLF lines keep their "\r".
    QStringList lines = code.split(u'\n');
    for (QString& line : lines) {
        qsizetype at = 0;
        while (at < line.size() && line[at].unicode() <= ' ') ++at;
        // Blank lines and lines starting with any other character stay as they are.
        if (at == line.size() || (line[at] != u'=' && line[at] != u'+')) continue;
        // The "\r" is taken off before the closing ");" and put back after it, so the line keeps
        // its ending and the line count does not change.
        const bool cr = line.endsWith(u'\r');
        const QString rest = line.mid(at + 1, line.size() - at - 1 - (cr ? 1 : 0));
        line = line.left(at) +
               (line[at] == u'=' ? QStringLiteral("Response.Write(") : QStringLiteral("Response.WriteLn(")) +
               rest + QStringLiteral(");") + (cr ? QStringLiteral("\r") : QString());
    }
    return lines.join(u'\n');
}

// Error lines end in CRLF, like the language error line.
QString ErrorLine(const QString& message) {
    return QStringLiteral("**** ERROR: ") + message + QStringLiteral("\r\n");
}

// The MB figures are the limits shifted right by 20, so the default 8 << 20 output limit reads as
// 8 MB.
QString StopMessage(TstopReason reason, const TqzsScripterOptions& options) {
    switch (reason) {
        case TstopReason::Time:
            return QStringLiteral("The page was stopped: it ran longer than %1 ms")
                .arg(options.TimeLimit.count());
        case TstopReason::Memory:
            return QStringLiteral("The page was stopped: it used more than %1 MB")
                .arg(options.MemoryLimit >> 20);
        case TstopReason::Output:
            return QStringLiteral("The page was stopped: its output passed %1 MB")
                .arg(options.OutputLimit >> 20);
        case TstopReason::None:
            break;
    }
    return {};
}

// One page run: the page text, its folders and the engine with the page objects.
class TpageRun {
public:
    // The page folder and the scripts folder are made canonical once here, so every include check
    // compares canonical paths. FResponse gets a callback that stops the page through the watchdog
    // when its writes pass the output limit; the lambda touches FWatchdog only when called. The
    // watchdog is built last, so the time limit also counts SetUp and the owner's hook.
    TpageRun(const TqzsScripterOptions& options, const QString& fileName, const TqzsPageRequest& request)
        : FOptions(options),
          FFileName(fileName),
          FPageFolder(CanonicalFolder(QFileInfo(fileName).absolutePath())),
          FScriptsFolder(CanonicalFolder(options.ScriptsFolder)),
          FPage(request),
          FRequest(request),
          FResponse(FEngine, FOutput, options.OutputLimit, [this] { FWatchdog.Stop(TstopReason::Output); }),
          FMediaDB(FEngine, options.MediaQuery),
          FWatchdog(FEngine, options.TimeLimit, options.MemoryLimit) {}

    // CppOwnership keeps the engine's garbage collector from deleting the objects; they are
    // members of this run and go with it.
    void AddObject(const QString& name, QObject* object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        FEngine.globalObject().setProperty(name, FEngine.newQObject(object));
    }

    QJSEngine& Engine() noexcept { return FEngine; }

    // Jukebox is made only when there is an automation object. It gets the request's caller, so
    // the page acts with the request's rights.
    void SetUp(TjukeboxAutomation* jukebox) {
        AddObject(QStringLiteral("Request"), &FRequest);
        AddObject(QStringLiteral("Response"), &FResponse);
        AddObject(QStringLiteral("Server"), &FServer);
        AddObject(QStringLiteral("MediaDB"), &FMediaDB);
        if (jukebox) {
            FJukebox = std::make_unique<TqzsJukebox>(jukebox->Bridge(), FPage.Caller);
            AddObject(QStringLiteral("Jukebox"), FJukebox.get());
        }
    }

    // Runs the blocks from start and fills the answer.
    TwebResponse Run(const QString& text, qsizetype start, const QString& preamble) {
        // Output starts with the preamble: the language error line when the first line named an
        // unknown language, otherwise empty.
        FOutput = preamble.toUtf8();
        qsizetype pos = start;
        int line = 1 + static_cast<int>(text.left(start).count(u'\n'));
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(QLatin1String("<%"), pos);
            if (open < 0) {
                // The trailing literal. If it passes the output limit, nothing of it is copied.
                AppendLiteral(QStringView(text).mid(pos));
                break;
            }
            if (!AppendLiteral(QStringView(text).mid(pos, open - pos))) break;
            const qsizetype close = text.indexOf(QLatin1String("%>"), open + 2);
            if (close < 0) break;  // an unclosed block and everything after it are dropped
            line += static_cast<int>(QStringView(text).mid(pos, open - pos).count(u'\n'));
            // The block text without "<%", "%>" and surrounding blanks, turned into code.
            const QString code = BlockCode(TrimBlanks(text.mid(open + 2, close - open - 2)));
            // Empty or blank blocks run nothing. A stop ends the walk, leaving the stop line as
            // the last output.
            if (!code.isEmpty() && !RunBlock(code, line)) break;
            // RunBlock has already copied or dropped the buffer; clearing it keeps the next
            // block's output from repeating it.
            FResponse.Clear();
            // Counting from open covers the newlines inside the "<%" block.
            line += static_cast<int>(QStringView(text).mid(open, close - open).count(u'\n'));
            pos = close + 2;
        }
        return Answer();
    }

private:
    // The whole literal is refused, with none of it copied, when it would take the output past
    // OutputLimit. For example, with 8 MB allowed and 7.9 MB written, a 0.2 MB literal stops the
    // page with reason Output.
    bool AppendLiteral(QStringView literal) {
        const QByteArray bytes = literal.toUtf8();
        if (FOutput.size() + bytes.size() > FOptions.OutputLimit) {
            FWatchdog.Stop(TstopReason::Output);
            return false;
        }
        FOutput += bytes;
        return true;
    }

    // "<%=expr%>" writes one expression and is not expanded line by line. "<%#name%>" is replaced
    // by the include's text, which is treated as code and expanded like any block, not as page
    // text with blocks of its own.
    QString BlockCode(const QString& content) const {
        if (content.startsWith(u'='))
            return QStringLiteral("Response.Write(") + content.mid(1) + QStringLiteral(");");
        if (content.startsWith(u'#')) return ExpandLines(Include(TrimBlanks(content.mid(1))));
        return ExpandLines(content);
    }

    // The include's text: the name as given (relative to the page's folder), then the bare file
    // name in the page's folder, then in the scripts folder. Only files inside those two folders
    // are read; anything else counts as missing, which makes an empty block.
    QString Include(const QString& name) const {
        const QString path = Paths::FromWindows(name);
        // A name that becomes empty gives an empty block.
        if (path.isEmpty()) return {};
        const QString bare = Paths::ExtractFileName(path);
        QStringList candidates{Paths::Join(QFileInfo(FFileName).absolutePath(), path)};
        // The bare-name candidates are skipped when the name has no file part.
        if (!bare.isEmpty()) {
            candidates << Paths::Join(FPageFolder, bare);
            if (!FScriptsFolder.isEmpty()) candidates << Paths::Join(FScriptsFolder, bare);
        }
        for (const QString& candidate : candidates) {
            const QFileInfo info(candidate);
            if (!info.isFile()) continue;
            // Canonical paths resolve links and "..", so a link or relative name that leads out of
            // both folders is refused here.
            const QString canonical = info.canonicalFilePath();
            if (!IsInside(canonical, FPageFolder) && !IsInside(canonical, FScriptsFolder)) {
                qCWarning(lcRemote,
                          "Script page %s: the include \"%s\" lies outside the page's and the "
                          "scripts folder and is not read",
                          qUtf8Printable(FFileName), qUtf8Printable(name));
                continue;
            }
            QFile file(canonical);
            // A file larger than OutputLimit, or one that cannot be opened, is skipped and the
            // next candidate is tried.
            if (file.size() > FOptions.OutputLimit || !file.open(QIODevice::ReadOnly)) continue;
            return TextCodec::Decode(file.readAll());
        }
        return {};
    }

    // Runs one block; false when the page was stopped and ends here.
    bool RunBlock(const QString& code, int line) {
        QStringList trace;
        // The page's file name and the block's first line are passed so error messages point into
        // the page. trace receives the stack of an uncaught exception.
        const QJSValue result = FEngine.evaluate(code, FFileName, line, &trace);
        // Tested before the result, because an interrupted engine also returns an error. The stop
        // message replaces that error, the block's buffer is dropped, and FStopped makes the
        // answer a 500.
        if (const TstopReason reason = FWatchdog.Reason(); reason != TstopReason::None) {
            FStopped = reason;
            FOutput += ErrorLine(StopMessage(reason, FOptions)).toUtf8();
            return false;
        }
        // A script error writes one error line instead of the block's buffer, and the page goes on
        // with the next block.
        if (result.isError() || !trace.isEmpty()) {
            QString message = result.toString();
            if (result.isError() && result.hasProperty(QStringLiteral("lineNumber")))
                message +=
                    QStringLiteral(" (line %1)").arg(result.property(QStringLiteral("lineNumber")).toInt());
            FOutput += ErrorLine(message).toUtf8();
            return true;
        }
        FOutput += FResponse.Buffer();
        return true;
    }

    TwebResponse Answer() const {
        TwebResponse answer;
        // A page stopped after a block answers 500, whatever status it set.
        answer.Status = FStopped == TstopReason::None ? FResponse.Status() : 500;
        QString type =
            FResponse.ContentType().isEmpty() ? QStringLiteral("text/html") : FResponse.ContentType();
        // A charset is added only to text, JSON and JavaScript types that have none. For example,
        // "application/json" becomes "application/json; charset=utf-8", while "image/png" stays as
        // set.
        if ((type.startsWith(QLatin1String("text/")) || type.contains(QLatin1String("json")) ||
             type.contains(QLatin1String("javascript"))) &&
            !type.contains(QLatin1String("charset"), Qt::CaseInsensitive))
            type += QStringLiteral("; charset=utf-8");
        answer.SetHeader("Content-Type", type.toUtf8());
        // The page's answer is made for this request only.
        answer.SetHeader("Cache-Control", "no-cache");
        answer.SetHeader("Expires", "-1");
        // The page's own header lines come after the fixed ones. Lines without ": ", or with it at
        // the very start, are left out.
        for (const QString& headerLine : FResponse.HeaderLines()) {
            const qsizetype colon = headerLine.indexOf(QLatin1String(": "));
            if (colon > 0)
                answer.Headers.append({headerLine.left(colon).toUtf8(), headerLine.mid(colon + 2).toUtf8()});
        }
        answer.Body = FOutput;
        return answer;
    }

    // FOptions and FPage refer to the caller's objects, which outlive the run because TpageRun
    // lives only inside TqzsScripter::Run.
    const TqzsScripterOptions& FOptions;
    const QString FFileName;
    const QString FPageFolder;
    const QString FScriptsFolder;
    const TqzsPageRequest& FPage;
    QByteArray FOutput;
    TstopReason FStopped = TstopReason::None;
    // Made first and freed last: the page objects and the watchdog hold it, and the watchdog's
    // thread is joined before anything else goes.
    QJSEngine FEngine;
    TqzsRequest FRequest;
    TqzsResponse FResponse;
    TqzsServer FServer;
    TqzsMediaDB FMediaDB;
    std::unique_ptr<TqzsJukebox> FJukebox;
    // Declared last, so it is destroyed first. It leaves the watchdog thread's list before the
    // engine and page objects are freed, so the thread can no longer interrupt a freed engine.
    TqzsWatchdog FWatchdog;
};

}  // namespace

TqzsScripter::TqzsScripter(TqzsScripterOptions options) : FOptions(std::move(options)) {}

TqzsScripter::~TqzsScripter() = default;

// Example: "@VBScript\r\n<html>" gives VBScript, with start after the newline, because trimmed
// drops the "\r". "@Perl\n..." gives JScript plus the error line. A lone "@JScript" with no
// newline is also reported as unknown, with start 1.
TqzsLanguage TqzsScripter::PageLanguage(const QString& text, int* start, QString* error) {
    *start = 0;
    error->clear();
    if (!text.startsWith(u'@')) return TqzsLanguage::JScript;
    const qsizetype lineEnd = text.indexOf(u'\n');
    QString name;
    if (lineEnd < 0) {
        *start = 1;
    } else {
        name = text.mid(1, lineEnd - 1).trimmed();
        *start = static_cast<int>(lineEnd + 1);
    }
    static const std::pair<const char*, TqzsLanguage> languages[] = {{"VBScript", TqzsLanguage::VBScript},
                                                                     {"JScript", TqzsLanguage::JScript},
                                                                     {"PHPScript", TqzsLanguage::PHPScript}};
    if (lineEnd >= 0)
        for (const auto& [known, language] : languages)
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return language;
    *error = QStringLiteral("*** ERROR: Script Engine not valid, defaulting to JScript\r\n");
    return TqzsLanguage::JScript;
}

TwebResponse TqzsScripter::Run(const QString& fileName, const TqzsPageRequest& request) {
    TwebResponse answer;
    QFile file(fileName);
    // Anything but a regular file, including a folder, answers 404.
    if (!QFileInfo(fileName).isFile()) {
        answer.Status = 404;
        return answer;
    }
    // Files larger than OutputLimit are not read at all and answer 500.
    if (file.size() > FOptions.OutputLimit || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcRemote, "Script page %s could not be read", qUtf8Printable(fileName));
        answer.SetText(500, QStringLiteral("The page could not be read"));
        return answer;
    }
    const QString text = TextCodec::Decode(file.readAll());
    file.close();
    // An empty page returns the answer as default-built, without making an engine.
    if (text.isEmpty()) return answer;

    int start = 0;
    QString preamble;
    const TqzsLanguage language = PageLanguage(text, &start, &preamble);
    // The error text of an unknown language is kept as the preamble; only a known non-JScript
    // language stops the page here.
    if (language != TqzsLanguage::JScript) {
        const QString name =
            language == TqzsLanguage::VBScript ? QStringLiteral("VBScript") : QStringLiteral("PHPScript");
        answer.SetText(501, QStringLiteral("*** ERROR: %1 is not available on this system\r\n").arg(name));
        return answer;
    }

    // Each request gets its own TpageRun, so no engine, global or object survives into the next
    // page.
    TpageRun run(FOptions, fileName, request);
    run.SetUp(FJukebox);
    // An exception from the owner's hook is logged, and the page still runs, without whatever the
    // hook failed to add.
    if (OnScriptControlCreated) {
        try {
            OnScriptControlCreated(*this, run.Engine());
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Adding the owner's objects to a script page"));
        }
    }
    return run.Run(text, start, preamble);
}
