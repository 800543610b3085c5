/*
 * Decodes a request body into form fields and uploaded parts. Decode clears both lists, then hands
 * multipart/form-data to DecodeMultiPart and application/x-www-form-urlencoded to FormText; any
 * other type leaves both lists empty. DecodeMultiPart takes the boundary from the content type and
 * walks the body from one delimiter line to the next. Each part's header block goes through
 * ParseHeader and ParseDisposition. A named part becomes a name=value field when it has no
 * Content-Type and an uploaded part when it has one. Every failure goes through fail, which clears
 * the lists, so a refused body leaves the container empty.
 */
#include "remote/multi_part_container.h"

#include "common/text_codec.h"
#include "remote/form_text.h"

namespace {

constexpr QByteArrayView kCrLf = "\r\n";

bool StartsWithNoCase(QByteArrayView text, QByteArrayView prefix) {
    // The length is checked first so first() is never asked for more bytes than the text has.
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The boundary parameter of the content type, with a quoted value unquoted; empty when there
// is none or its quote is not closed.
QByteArray Boundary(QByteArrayView contentType) {
    // Only the search runs on the lower-cased copy. Lower-casing keeps each byte at its position,
    // so at is valid in the original too. The value is sliced from the original, so the boundary
    // keeps its letter case, which must match the body byte for byte.
    const QByteArray lower = contentType.toByteArray().toLower();
    const qsizetype at = lower.indexOf("boundary=");
    if (at < 0) return {};
    // 9 is the length of "boundary=".
    QByteArrayView value = contentType.sliced(at + 9);
    if (value.startsWith('"')) {
        const qsizetype close = value.indexOf('"', 1);
        // For `boundary="ab;c"` the result is `ab;c`: a quoted value may hold a semicolon.
        return close < 0 ? QByteArray() : value.sliced(1, close - 1).toByteArray();
    }
    const qsizetype semicolon = value.indexOf(';');
    // For `boundary=xyz; charset=utf-8` the value stops at the semicolon and gives `xyz`.
    if (semicolon >= 0) value = value.first(semicolon);
    return value.trimmed().toByteArray();
}

// What ParseHeader keeps of a part's header lines. HasName tells a missing name from an empty one,
// and a non-empty ContentType later makes the part an upload rather than a field.
struct TpartHeader {
    QString Name;
    bool HasName = false;
    QString Params;
    QString ContentType;
};

// The disposition's name parameter ends where its closing quote (or the next ";") is; the rest
// of the line is kept as the part's Params.
void ParseDisposition(QByteArrayView value, TpartHeader& header) {
    // The scan starts at the first semicolon, so the leading disposition type such as form-data is
    // never read as a parameter; a value without any semicolon sets nothing.
    qsizetype pos = 0;
    while (pos < value.size()) {
        qsizetype semicolon = value.indexOf(';', pos);
        if (semicolon < 0) break;
        pos = semicolon + 1;
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) ++pos;
        const qsizetype eq = value.indexOf('=', pos);
        if (eq < 0) break;
        const QByteArrayView key = value.sliced(pos, eq - pos).trimmed();
        qsizetype valueStart = eq + 1;
        qsizetype valueEnd = 0;
        qsizetype next = 0;
        if (valueStart < value.size() && value[valueStart] == '"') {
            ++valueStart;
            const qsizetype close = value.indexOf('"', valueStart);
            if (close < 0) return;  // an unclosed quote: no name can be trusted
            valueEnd = close;
            next = close + 1;
        } else {
            const qsizetype end = value.indexOf(';', valueStart);
            valueEnd = end < 0 ? value.size() : end;
            // An unquoted value has no closing quote to step over, so the rest of the line starts
            // at the next semicolon or at the end.
            next = valueEnd;
        }
        // Only the first name parameter counts; parameters before it, such as a filename, are
        // skipped, and the key is compared without regard to case.
        if (key.compare("name", Qt::CaseInsensitive) == 0) {
            header.Name = TextCodec::Decode(value.sliced(valueStart, valueEnd - valueStart).toByteArray());
            header.HasName = true;
            // For `form-data; name="cover"; filename="a.jpg"`, Name is cover and Params is `;
            // filename="a.jpg"`.
            header.Params = TextCodec::Decode(value.sliced(next).toByteArray());
            return;
        }
        pos = next;
    }
}

TpartHeader ParseHeader(QByteArrayView text) {
    TpartHeader header;
    qsizetype pos = 0;
    // `<=` lets the last line, which has no CRLF after it, be read. An empty header text gives one
    // empty line and sets nothing.
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(kCrLf, pos);
        if (end < 0) end = text.size();
        const QByteArrayView line = text.sliced(pos, end - pos);
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines without a header name, including one that starts with a colon.
        if (colon > 0) {
            const QByteArrayView name = line.first(colon).trimmed();
            const QByteArrayView value = line.sliced(colon + 1).trimmed();
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0)
                ParseDisposition(value, header);
            else if (name.compare("content-type", Qt::CaseInsensitive) == 0)
                header.ContentType = TextCodec::Decode(value.toByteArray());
        }
        // +2 steps over the CRLF; on the last line it lifts pos past the size and ends the loop.
        pos = end + 2;
    }
    return header;
}

}  // namespace

void TmultiPartContainer::Clear() {
    FFields.clear();
    FParts.clear();
}

// The returned pointer points into FParts and is only good until the next Decode or Clear.
const TmultiPartPart* TmultiPartContainer::Part(const QString& name) const {
    for (const TmultiPartPart& part : FParts)
        if (part.Name.compare(name, Qt::CaseInsensitive) == 0) return &part;
    return nullptr;
}

bool TmultiPartContainer::Decode(QByteArrayView contentType, QByteArrayView body, QString* error,
                                 qsizetype maxFields) {
    // Clearing first means a content type that decodes nothing still leaves no fields from an
    // earlier body.
    Clear();
    // Only the prefix is compared, so the parameters after the type reach DecodeMultiPart, which
    // needs the boundary from them.
    if (StartsWithNoCase(contentType, "multipart/form-data"))
        return DecodeMultiPart(contentType, body, error, maxFields);
    // Browsers may add "; charset=...".
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArrayView type = (semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed();
    if (type.compare("application/x-www-form-urlencoded", Qt::CaseInsensitive) == 0)
        FFields = FormText::DecodeUrlEncoded(body, maxFields);
    // Any other type is not an error: the body is simply left undecoded.
    return true;
}

bool TmultiPartContainer::DecodeMultiPart(QByteArrayView contentType, QByteArrayView body, QString* error,
                                          qsizetype maxFields) {
    auto fail = [&](const QString& fault) {
        Clear();
        if (error) *error = fault;
        return false;
    };
    const QByteArray boundary = Boundary(contentType);
    if (boundary.isEmpty()) return fail(QStringLiteral("The multipart content type names no boundary"));
    // A part opens with `--` plus the boundary. The CRLF before a later delimiter belongs to the
    // delimiter, so closing includes it and a part's data never ends with that CRLF.
    const QByteArray delimiter = "--" + boundary;
    const QByteArray closing = kCrLf.toByteArray() + delimiter;

    // Anything before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) return fail(QStringLiteral("The multipart body holds no boundary line"));
    for (;;) {
        pos += delimiter.size();
        // A `--` right after the boundary marks the last boundary line and ends decoding with
        // success; whatever follows it is ignored.
        if (body.sliced(pos).startsWith("--")) return true;  // the closing boundary
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
        if (!body.sliced(pos).startsWith(kCrLf))
            return fail(pos >= body.size()
                            ? QStringLiteral("The multipart body ends without its closing boundary")
                            : QStringLiteral("A multipart boundary line goes on after the boundary"));
        pos += 2;

        qsizetype dataStart = 0;
        QByteArrayView headerText;
        // An empty line right after the boundary line means the part has no header lines, so it
        // has no name and is later dropped.
        if (body.sliced(pos).startsWith(kCrLf)) {
            dataStart = pos + 2;  // a part without header lines
        } else {
            const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
            if (headerEnd < 0) return fail(QStringLiteral("The multipart body ends inside a part header"));
            headerText = body.sliced(pos, headerEnd - pos);
            dataStart = headerEnd + 4;
        }
        const TpartHeader header = ParseHeader(headerText);
        // The data runs up to the next CRLF plus delimiter. With boundary xyz, the text
        // `hello\r\n--xyz` gives the data `hello`.
        const qsizetype dataEnd = body.indexOf(closing, dataStart);
        if (dataEnd < 0)
            return fail(
                QStringLiteral("The multipart part \"%1\" has no closing boundary: the body is cut off")
                    .arg(header.Name.left(64)));
        const QByteArrayView data = body.sliced(dataStart, dataEnd - dataStart);
        // A part without a name parameter is stepped over but kept nowhere.
        if (header.HasName) {
            if (!header.ContentType.isEmpty()) {
                FParts.push_back({header.ContentType, header.Name, header.Params, data.toByteArray()});
            } else {
                // Reaching maxFields ends decoding with success and drops the rest of the body,
                // uploads included. Uploads do not count toward the limit.
                if (maxFields >= 0 && FFields.size() >= maxFields) return true;
                FFields.append(header.Name + u'=' + TextCodec::Decode(data.toByteArray()));
            }
        }
        // dataEnd points at the CRLF before the delimiter, so +2 puts pos on the delimiter, which
        // the loop's first step then skips.
        pos = dataEnd + 2;
    }
}
