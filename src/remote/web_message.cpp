/*
 * Looks up, replaces and flattens the headers and body of requests and responses. Header names are
 * compared without regard to case, so "content-type" and "Content-Type" name the same header.
 */
#include "remote/web_message.h"

#include <QFile>

namespace {

// Returns the first match's value. A header that is missing and one sent with an empty value both
// come back empty.
QByteArray Find(const QList<TwebHeader>& headers, QByteArrayView name) {
    for (const TwebHeader& h : headers)
        if (QByteArrayView(h.Name).compare(name, Qt::CaseInsensitive) == 0) return h.Value;
    return {};
}

}  // namespace

QByteArray TwebRequest::Header(QByteArrayView name) const { return Find(Headers, name); }

QByteArray TwebResponse::Header(QByteArrayView name) const { return Find(Headers, name); }

void TwebResponse::SetHeader(const QByteArray& name, const QByteArray& value) {
    // Removes every copy before appending, so a header that was duplicated ends up as a single
    // entry at the end of the list.
    Headers.removeIf(
        [&](const TwebHeader& h) { return QByteArrayView(h.Name).compare(name, Qt::CaseInsensitive) == 0; });
    Headers.append({name, value});
}

void TwebResponse::SetText(int status, const QString& text) {
    Status = status;
    SetHeader("Content-Type", "text/plain; charset=utf-8");
    Body = text.toUtf8();
    BodyFile.clear();
}

QByteArray TwebResponse::Content() const {
    if (BodyFile.isEmpty()) return Body;
    QFile file(BodyFile);
    // The in-memory Body is still returned when the file cannot be opened, so a caller never gets
    // less than Body.
    if (!file.open(QIODevice::ReadOnly)) return Body;
    return Body + file.readAll();
}
