/*
 * Implements the shared part of the automation bridge. Setters for readiness and the web port fire
 * the state notification only on a real change. Paged reads filter the library through one
 * template. Every command entry point runs as a text command through the core's StringCommander,
 * so all of them meet the same gates and answer through the same reply.
 */
#include "remote/automation_interface.h"

#include "library/records/audio_tag_list.h"
#include "remote/string_commander.h"

#include <algorithm>

TireVezirivInterfaceClass::~TireVezirivInterfaceClass() = default;

void TireVezirivInterfaceClass::SetReady(bool ready) {
    // A repeated value returns early, so listeners see one notification per real change.
    if (FReady == ready) return;
    FReady = ready;
    NotifyStateChanged();
}

void TireVezirivInterfaceClass::SetWebPort(int port) {
    if (FWebPort == port) return;
    FWebPort = port;
    NotifyStateChanged();
}

namespace {

// A page of at most kMaxPage records from the items that match, skipping offset of them.
template <class Match>
std::vector<TaudioTagPtr> Page(const TaudioTagList* list, int offset, int count, Match match) {
    std::vector<TaudioTagPtr> page;
    // A negative count clamps to 0 and yields an empty page; a count above kMaxPage is cut to it.
    count = std::clamp(count, 0, TireVezirivInterfaceClass::kMaxPage);
    // A null list, a library not yet loaded, gives an empty page.
    if (!list || count == 0) return page;
    offset = std::max(offset, 0);
    // Capped by the list size, so a large count on a small library reserves no more than it can
    // fill.
    page.reserve(static_cast<std::size_t>(std::min(count, list->Count())));
    for (const TaudioTagPtr& tag : list->ItemVector()) {
        // Null entries and non-matches are skipped before the offset counts down, so the offset
        // counts only matches. Example: offset 2 and count 3 over matches a to f give c, d, e.
        if (!tag || !match(*tag)) continue;
        if (offset > 0) {
            --offset;
            continue;
        }
        page.push_back(tag);
        if (static_cast<int>(page.size()) == count) break;
    }
    return page;
}

}  // namespace

std::vector<TaudioTagPtr> TireVezirivInterfaceClass::Tracks(int offset, int count) const {
    // Matches every record, so Tracks is a plain page of the library in its order.
    return Page(Library(), offset, count, [](const TaudioTag&) { return true; });
}

std::vector<TaudioTagPtr> TireVezirivInterfaceClass::Search(const QString& text, int offset,
                                                            int count) const {
    // Trimmed, so blank or whitespace-only text matches every track, as Tracks does.
    const QString needle = text.trimmed();
    return Page(Library(), offset, count, [&](const TaudioTag& tag) {
        return needle.isEmpty() || tag.Artist().contains(needle, Qt::CaseInsensitive) ||
               tag.Title().contains(needle, Qt::CaseInsensitive) ||
               tag.Album().contains(needle, Qt::CaseInsensitive) ||
               tag.Filename().contains(needle, Qt::CaseInsensitive);
    });
}

void TireVezirivInterfaceClass::ExecuteLine(const QString& line, const TcommandCaller& caller,
                                            TcommandReply reply) {
    StringCommander().ExecuteLine(line, caller, nullptr, std::move(reply));
}

void TireVezirivInterfaceClass::Execute(const QMap<QString, QString>& params, const TcommandCaller& caller,
                                        TcommandReply reply) {
    QStringList lines;
    lines.reserve(params.size());
    // QMap iterates in key order, so {"VALUE":"3","COMMAND":"PLAY"} becomes ["COMMAND=PLAY",
    // "VALUE=3"].
    for (auto it = params.cbegin(); it != params.cend(); ++it) lines << it.key() + u'=' + it.value();
    // A list without "COMMAND" names no command: it is answered as an unknown one, so a client
    // is never left without an answer.
    if (!StringCommander().Execute(lines, caller, reply))
        SendReply(reply, caller,
                  TcommandOutcome::Error(TcommandOutcomeKind::UnknownCommand,
                                         QStringLiteral("No COMMAND among the parameters")));
}

void TireVezirivInterfaceClass::RunCommand(const QString& command, int number, const TcommandCaller& caller,
                                           TcommandReply reply) {
    // The command name is listed bare as well: CommandParams reads a bare name as present with an
    // empty value. Example: ("CREDITSADD", 5) gives ["CREDITSADD", "VALUE=5"].
    const QStringList params{command, QStringLiteral("VALUE=") + QString::number(number)};
    StringCommander().ExecuteLine(command, caller, &params, std::move(reply));
}

void TireVezirivInterfaceClass::RunBare(const QString& command, const TcommandCaller& caller,
                                        TcommandReply reply) {
    // No parameter list is passed, unlike RunCommand.
    StringCommander().ExecuteLine(command, caller, nullptr, std::move(reply));
}

void TireVezirivInterfaceClass::IncCredits(const TcommandCaller& caller, TcommandReply reply) {
    RunBare(QStringLiteral("CREDITSINC"), caller, std::move(reply));
}
void TireVezirivInterfaceClass::DecCredits(const TcommandCaller& caller, TcommandReply reply) {
    RunBare(QStringLiteral("CREDITSDEC"), caller, std::move(reply));
}
void TireVezirivInterfaceClass::AddCredits(int credits, const TcommandCaller& caller, TcommandReply reply) {
    RunCommand(QStringLiteral("CREDITSADD"), credits, caller, std::move(reply));
}
void TireVezirivInterfaceClass::ClearCredits(const TcommandCaller& caller, TcommandReply reply) {
    RunBare(QStringLiteral("CREDITSCLEAR"), caller, std::move(reply));
}
// Each enable and disable pair maps to one command, with VALUE 1 or 0.
void TireVezirivInterfaceClass::EnablePartyPlay(const TcommandCaller& caller, TcommandReply reply) {
    RunCommand(QStringLiteral("PARTYPLAYENABLE"), 1, caller, std::move(reply));
}
void TireVezirivInterfaceClass::DisablePartyPlay(const TcommandCaller& caller, TcommandReply reply) {
    RunCommand(QStringLiteral("PARTYPLAYENABLE"), 0, caller, std::move(reply));
}
void TireVezirivInterfaceClass::EnableCreditMode(const TcommandCaller& caller, TcommandReply reply) {
    RunCommand(QStringLiteral("CREDITSENABLE"), 1, caller, std::move(reply));
}
void TireVezirivInterfaceClass::DisableCreditMode(const TcommandCaller& caller, TcommandReply reply) {
    RunCommand(QStringLiteral("CREDITSENABLE"), 0, caller, std::move(reply));
}
