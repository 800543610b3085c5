// A decoded request body: the fields of a form (name=value lines) and its uploaded parts. Every
// position is checked against the body, so a cut-off or malformed body is refused with the
// fault named rather than read past its end. Lives for one command.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// An uploaded part: one with a Content-Type of its own.
struct TmultiPartPart {
    QString ContentType;
    QString Name;
    QString Params;  // the rest of the disposition line after the name, e.g. `; filename="a.jpg"`
    QByteArray Data;
};

class TmultiPartContainer {
public:
    // Decodes "multipart/form-data" and "application/x-www-form-urlencoded" bodies; any other
    // content type decodes nothing. Returns false with the fault in error for a body that cannot
    // be read: no boundary, a boundary line or part header cut off, a part without its closing
    // boundary. Stops after maxFields fields when that is not negative.
    bool Decode(QByteArrayView contentType, QByteArrayView body, QString* error, qsizetype maxFields = -1);

    const QStringList& Fields() const noexcept { return FFields; }
    const std::vector<TmultiPartPart>& Parts() const noexcept { return FParts; }
    // The first part of that name (compared without regard to case), or null.
    const TmultiPartPart* Part(const QString& name) const;

    void Clear();

private:
    bool DecodeMultiPart(QByteArrayView contentType, QByteArrayView body, QString* error,
                         qsizetype maxFields);

    QStringList FFields;
    std::vector<TmultiPartPart> FParts;
};
