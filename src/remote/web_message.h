// A web request and its response as the command protocol sees them. The web server maps HTTP
// onto these and back, so the commanders are tested without a socket.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct TwebHeader {
    QByteArray Name;
    QByteArray Value;
};

struct TwebRequest {
    QByteArray Method = "GET";
    QString Path;
    QByteArray Query;  // as sent, without the "?"
    QList<TwebHeader> Headers;
    QByteArray Body;

    // The first header of that name (compared without regard to case), or empty.
    QByteArray Header(QByteArrayView name) const;
};

struct TwebResponse {
    int Status = 200;
    QList<TwebHeader> Headers;
    QByteArray Body;
    // A file whose bytes follow Body. The web server streams it in blocks, so a large picture is
    // never held whole in memory; empty for none.
    QString BodyFile;

    QByteArray Header(QByteArrayView name) const;
    // Replaces every header of that name.
    void SetHeader(const QByteArray& name, const QByteArray& value);
    // A plain-text answer: status, "text/plain; charset=utf-8" and the text (no body file).
    void SetText(int status, const QString& text);
    // Body followed by the body file's bytes, for a reader that does not stream; a file that
    // cannot be read adds nothing.
    QByteArray Content() const;
};
