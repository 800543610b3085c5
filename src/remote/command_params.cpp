/*
 * Reads parameters given as name=value lines, matching names without regard to case. Before a
 * command runs, it rejects a list with too many entries and any line or parameter whose UTF-8 form
 * is over kMaxText bytes.
 */
#include "remote/command_params.h"

namespace CommandParams {

namespace {

// The UTF-8 length only matters near the limit: a UTF-16 unit never takes more than 3 bytes.
bool TooLong(const QString& text) {
    // Each UTF-16 unit takes at most 3 bytes, so text whose size times 3 is within the limit
    // passes without encoding. Only longer text is measured as UTF-8.
    if (text.size() * 3 <= kMaxText) return false;
    return text.toUtf8().size() > kMaxText;
}

QString Shorten(const QString& text) {
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}

}  // namespace

QString Value(const QStringList& params, QStringView name, bool* found) {
    for (const QString& line : params) {
        const QStringView view(line);
        // The size test comes first so the index of "=" is valid. Example: for the name "VALUE",
        // the line "value=7" gives "7". The first matching line wins.
        if (view.size() > name.size() && view.at(name.size()) == u'=' &&
            view.left(name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return line.mid(name.size() + 1);
        }
        if (view.size() == name.size() && view.compare(name, Qt::CaseInsensitive) == 0) {
            // A bare name is a parameter with an empty value.
            if (found) *found = true;
            return {};
        }
    }
    // An absent name and a bare one both return an empty string; only found tells them apart.
    if (found) *found = false;
    return {};
}

bool Contains(const QStringList& params, QStringView name) {
    bool found = false;
    Value(params, name, &found);
    return found;
}

int ToInt(const QString& text, int def) noexcept {
    bool ok = false;
    // Spaces are trimmed and base 10 is used: " 12 " gives 12, while "12a", "" and values beyond
    // int give def.
    const int value = QStringView(text).trimmed().toInt(&ok, 10);
    return ok ? value : def;
}

std::optional<TcommandOutcome> CheckLimits(const QStringList& params) {
    // The count is checked before the lengths, so an oversized list fails without any length being
    // measured.
    if (params.size() > kMaxCount)
        return TcommandOutcome::Error(TcommandOutcomeKind::InvalidArgument,
                                      QStringLiteral("Too many parameters: %1, at most %2 are allowed")
                                          .arg(params.size())
                                          .arg(kMaxCount));
    for (const QString& param : params) {
        if (TooLong(param))
            return TcommandOutcome::Error(TcommandOutcomeKind::InvalidArgument,
                                          QStringLiteral("The parameter \"%1\" is longer than %2 KB")
                                              .arg(Shorten(param.section(u'=', 0, 0)))
                                              .arg(kMaxText / 1024));
    }
    return std::nullopt;
}

std::optional<TcommandOutcome> CheckLimits(const QString& line, const QStringList& params) {
    // The raw line is checked before the list built from it.
    if (TooLong(line))
        return TcommandOutcome::Error(TcommandOutcomeKind::InvalidArgument,
                                      QStringLiteral("The command \"%1\" is longer than %2 KB")
                                          .arg(Shorten(line))
                                          .arg(kMaxText / 1024));
    return CheckLimits(params);
}

}  // namespace CommandParams
