// Decoding of form text and request bodies: urlencoded pairs, multipart forms with fields and
// uploads, and bodies cut off or malformed, which are refused with the fault named.
#include "remote/form_text.h"
#include "remote/multi_part_container.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

namespace {

// A multipart body: each part is its header lines and its data, joined with the boundary.
QByteArray MultiPart(const QByteArray& boundary, const QList<QPair<QByteArray, QByteArray>>& parts,
                     bool closed = true) {
    // Text before the first boundary line, which the decoder has to skip.
    QByteArray body = "preamble a client may send\r\n";
    for (const auto& [header, data] : parts)
        body += "--" + boundary + "\r\n" + header + "\r\n\r\n" + data + "\r\n";
    // Passing closed as false leaves out the final "--boundary--" line, for bodies that end too
    // early.
    if (closed) body += "--" + boundary + "--\r\n";
    return body;
}

}  // namespace

TEST(FormText, PairsJoinedByAmpersandsBecomeFields) {
    EXPECT_EQ(FormText::DecodeUrlEncoded("a=1&bb=22&c=3"),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("bb=22"), QStringLiteral("c=3")}));
    // Leading, doubled and trailing ampersands produce no empty fields.
    EXPECT_EQ(FormText::DecodeUrlEncoded("&&a=1&"), QStringList{QStringLiteral("a=1")});
    // The second argument caps the number of fields: two of the four are kept and the rest are
    // ignored.
    EXPECT_EQ(FormText::DecodeUrlEncoded("a&b&c&d", 2),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(FormText::DecodeUrlEncoded("").isEmpty());
}

TEST(FormText, PlusIsASpaceAndEscapesAreBytesReadAsUtf8OrWindows1252) {
    struct ComponentCase {
        const char* text;
        const char16_t* want;
    };
    const ComponentCase cases[] = {
        {"Air+-+Talisman", u"Air - Talisman"},
        {"%41%62", u"Ab"},
        {"caf%C3%A9", u"café"},   // UTF-8
        {"caf%E9", u"café"},      // not UTF-8: Windows-1252
        {"%80+5", u"€ 5"},        // Windows-1252's euro sign
        {"1%2B1%3D2", u"1+1=2"},  // escaped plus and equals stay themselves
        {"%zz1", u"1"},           // an escape that is not hexadecimal is dropped
        {"100%", u"100"},         // and so is one cut off at the end
        {"50%2", u"50"},
        {"a%00b", u"ab"},  // a zero byte never gets in
    };
    // The input text is printed on failure so the failing case can be spotted.
    for (const ComponentCase& c : cases)
        EXPECT_EQ(FormText::DecodeComponent(c.text), QString::fromUtf16(c.want)) << c.text;
}

TEST(TmultiPartContainer, FieldsAndUploadsOfAMultipartForm) {
    // The bytes hold a zero, CRLFs and a line starting "--" that is not the boundary, so the
    // decoder must match the whole delimiter and work on bytes; sizeof minus one drops only the
    // literal's terminator.
    const char pngBytes[] = "\x89PNG\r\n\x1A\n\0\r\n--not-the-boundary";
    const QByteArray png(pngBytes, sizeof(pngBytes) - 1);
    // Two plain fields, an upload, an empty field and a part with no name, which must be left out.
    const QByteArray body =
        MultiPart("XyZ123", {
                                {"Content-Disposition: form-data; name=\"VALUE\"", "7"},
                                {"content-disposition: form-data; name=\"title\"", "caf\xC3\xA9 \xE9"},
                                {"Content-Disposition: form-data; filename=\"a.png\"; name=\"file\"\r\n"
                                 "Content-Type: image/png",
                                 png},
                                {"Content-Disposition: form-data; name=\"empty\"", ""},
                                {"Content-Type: text/plain", "a part without a name"},
                            });
    TmultiPartContainer container;
    QString fault;
    // The content type is matched without case, and on failure the fault text is printed.
    ASSERT_TRUE(container.Decode("Multipart/Form-Data; boundary=XyZ123", body, &fault))
        << fault.toStdString();
    // The field's bytes are UTF-8 only in part, so the whole value is read as Windows-1252.
    EXPECT_EQ(container.Fields(), (QStringList{QStringLiteral("VALUE=7"), QString::fromUtf8("title=cafÃ© é"),
                                               QStringLiteral("empty=")}));
    // Only the upload counts as a part; plain fields go to Fields and the nameless part goes
    // nowhere.
    ASSERT_EQ(container.Parts().size(), 1u);
    // Part lookup ignores case: "FILE" finds the part named "file".
    const TmultiPartPart* part = container.Part(QStringLiteral("FILE"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ContentType, QStringLiteral("image/png"));
    EXPECT_EQ(part->Data, png);
    // Params is empty here because filename came before name; the next test shows Params keeps
    // only what follows the name.
    EXPECT_EQ(part->Params, QString());
}

TEST(TmultiPartContainer, AQuotedBoundaryAndParamsAfterTheName) {
    const QByteArray body =
        MultiPart("a:b c", {{"Content-Disposition: form-data; name=\"up\"; filename=\"x.txt\"\r\n"
                             "Content-Type: text/plain",
                             "hello"}});
    TmultiPartContainer container;
    QString fault;
    // A quoted boundary may hold a colon and a space, and a charset after it does not disturb it.
    ASSERT_TRUE(container.Decode("multipart/form-data; boundary=\"a:b c\"; charset=utf-8", body, &fault))
        << fault.toStdString();
    ASSERT_EQ(container.Parts().size(), 1u);
    // Params keeps the text after name="up" with its leading "; ".
    EXPECT_EQ(container.Parts()[0].Params, QStringLiteral("; filename=\"x.txt\""));
    EXPECT_EQ(container.Parts()[0].Data, QByteArray("hello"));
}

TEST(TmultiPartContainer, ABodyThatCannotBeReadIsRefusedWithItsFault) {
    const QByteArray field = "Content-Disposition: form-data; name=\"VALUE\"";
    // A well-formed body with two VALUE fields, which most of the cases below use unchanged or cut
    // short.
    const QByteArray whole = MultiPart("b0", {{field, "1"}, {field, "2"}});
    struct BadCase {
        const char* label;
        QByteArray contentType;
        QByteArray body;
        const char* fault;
    };
    // The boundary is compared with its case, a quote left open counts as no boundary, and "--b0x"
    // is a boundary line with text after it; cutting the body just after the data "2" leaves that
    // field with no delimiter, and the fault names it.
    const BadCase cases[] = {
        {"no boundary parameter", "multipart/form-data", whole, "names no boundary"},
        {"unclosed quote", "multipart/form-data; boundary=\"b0", whole, "names no boundary"},
        {"boundary not in the body", "multipart/form-data; boundary=b1", whole, "holds no boundary line"},
        {"boundary case differs", "multipart/form-data; boundary=B0", whole, "holds no boundary line"},
        {"cut inside a header", "multipart/form-data; boundary=b0", "--b0\r\nContent-Disposition: form-da",
         "ends inside a part header"},
        {"cut inside the data", "multipart/form-data; boundary=b0", whole.left(whole.indexOf("2") + 1),
         "\"VALUE\" has no closing boundary"},
        {"no closing dashes", "multipart/form-data; boundary=b0",
         MultiPart("b0", {{field, "1"}}, false) + "--b0", "ends without its closing boundary"},
        {"text after the boundary", "multipart/form-data; boundary=b0",
         "--b0x\r\n" + field + "\r\n\r\n1\r\n--b0--", "goes on after the boundary"},
    };
    for (const BadCase& c : cases) {
        TmultiPartContainer container;
        QString fault;
        EXPECT_FALSE(container.Decode(c.contentType, c.body, &fault)) << c.label;
        EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << c.label << ": " << fault.toStdString();
        // After a refusal the container holds no fields, even when earlier parts were readable.
        EXPECT_TRUE(container.Fields().isEmpty()) << c.label << ": nothing is half-decoded";
    }
}

TEST(TmultiPartContainer, UrlencodedBodiesAndOtherContentTypes) {
    TmultiPartContainer container;
    QString fault;
    ASSERT_TRUE(
        container.Decode("application/x-www-form-urlencoded; charset=UTF-8", "a=1&bb=22&c=3", &fault));
    EXPECT_EQ(container.Fields(),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("bb=22"), QStringLiteral("c=3")}));
    // The same container decodes again: a content type that is neither form kind succeeds but
    // leaves no fields and no parts from the earlier call.
    ASSERT_TRUE(container.Decode("text/plain", "a=1&bb=22&c=3", &fault));
    EXPECT_TRUE(container.Fields().isEmpty());
    EXPECT_TRUE(container.Parts().empty());
}

// The fourth argument caps fields at three of the ten parts, and decoding still reports success.
TEST(TmultiPartContainer, StopsAfterTheMostFieldsAsked) {
    QList<QPair<QByteArray, QByteArray>> parts;
    for (int i = 0; i < 10; ++i)
        parts.append({"Content-Disposition: form-data; name=\"f\"", QByteArray::number(i)});
    TmultiPartContainer container;
    QString fault;
    ASSERT_TRUE(container.Decode("multipart/form-data; boundary=q", MultiPart("q", parts), &fault, 3));
    EXPECT_EQ(container.Fields(),
              (QStringList{QStringLiteral("f=0"), QStringLiteral("f=1"), QStringLiteral("f=2")}));
}
