/*
 * Names outcome kinds and puts two exception barriers around commands. GuardedRun turns whatever a
 * command procedure throws into an outcome. SendReply logs every outcome other than Done and hands
 * each outcome to the caller's reply without letting the reply's exceptions out. Both are
 * noexcept.
 */
#include "remote/command_outcome.h"

#include "remote/remote_log.h"

#include <exception>

QString TcommandOutcome::KindName(TcommandOutcomeKind kind) {
    switch (kind) {
        case TcommandOutcomeKind::Done:
            return QStringLiteral("Done");
        case TcommandOutcomeKind::Queued:
            return QStringLiteral("Queued");
        case TcommandOutcomeKind::UnknownCommand:
            return QStringLiteral("UnknownCommand");
        case TcommandOutcomeKind::InvalidArgument:
            return QStringLiteral("InvalidArgument");
        case TcommandOutcomeKind::OutOfRange:
            return QStringLiteral("OutOfRange");
        case TcommandOutcomeKind::Refused:
            return QStringLiteral("Refused");
        case TcommandOutcomeKind::PasswordRequired:
            return QStringLiteral("PasswordRequired");
        case TcommandOutcomeKind::Failed:
            return QStringLiteral("Failed");
    }
    // A value outside the enumerators reads as Failed.
    return QStringLiteral("Failed");
}

TcommandOutcome GuardedRun(const QString& commandName,
                           const std::function<TcommandOutcome()>& proc) noexcept {
    try {
        return proc();
    } catch (const EcommandError& e) {
        return TcommandOutcome::Error(e.Kind(), e.Message());
    } catch (const std::exception& e) {
        // Example: a PLAY procedure that throws gives "PLAY failed: " followed by the exception's
        // text.
        return TcommandOutcome::Error(
            TcommandOutcomeKind::Failed,
            QStringLiteral("%1 failed: %2").arg(commandName, QString::fromUtf8(e.what())));
    } catch (...) {
        return TcommandOutcome::Error(TcommandOutcomeKind::Failed,
                                      QStringLiteral("%1 failed with an unknown error").arg(commandName));
    }
}

void SendReply(const TcommandReply& reply, const TcommandCaller& caller,
               const TcommandOutcome& outcome) noexcept {
    try {
        // Done is not logged; Queued and every error are.
        if (!outcome.Ok())
            qCWarning(lcRemote, "%s: %s: %s", qUtf8Printable(caller.Describe()),
                      qUtf8Printable(TcommandOutcome::KindName(outcome.Kind)),
                      qUtf8Printable(outcome.Reason));
        // With no reply the outcome is only logged.
        if (reply) reply(outcome);
    } catch (const std::exception& e) {
        qCWarning(lcRemote, "the reply to a command failed: %s", e.what());
    } catch (...) {
        qCWarning(lcRemote, "the reply to a command failed with an unknown error");
    }
}
