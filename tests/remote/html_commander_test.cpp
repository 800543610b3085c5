// The HTML commander: HTML commands see the decoded body, string commands only the query; bad
// requests are answered 400 with nothing run.
#include "remote/html_commander.h"

#include "remote/web_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vjtest::Request;

// The boundary "zz" must match the delimiters used in the bodies below.
const QByteArray kFormType = "multipart/form-data; boundary=zz";
// A multipart body holding a single field, VALUE.
const QByteArray kValueForm =
    "--zz\r\nContent-Disposition: form-data; name=\"VALUE\"\r\n\r\nfrom the body\r\n--zz--\r\n";

// A string command "ECHO" and an HTML command "SHOW", each recording the VALUE it saw.
struct Tcommanders {
    TmyStringCommander Strings;
    // The HTML commander is built on Strings, which lets string commands such as ECHO be reached
    // through it.
    TmyHTMLCommander Html{Strings};
    // Optional so a test can tell "never ran" from "ran and saw a value".
    std::optional<QString> EchoSaw, ShowSaw;
    Tcommanders() {
        Strings.RegisterStringCommand(QStringLiteral("ECHO"), [this](TmyStringCommandObject& c) {
            // "(default)" shows up when the string command's parameters have no VALUE.
            EchoSaw = c.Value(QStringLiteral("(default)"));
            return TcommandOutcome::Done();
        });
        Html.RegisterHTMLCommand(QStringLiteral("SHOW"), [this](TmyHTMLCommandObject& c) {
            ShowSaw = c.StringCommand().Value(QStringLiteral("(default)"));
            c.Response().SetText(200, *ShowSaw);
            return TcommandOutcome::Done();
        });
        // The command writes part of a body and then throws, so the error path must still produce
        // a full answer.
        Html.RegisterHTMLCommand(QStringLiteral("BROKEN"), [](TmyHTMLCommandObject& c) -> TcommandOutcome {
            c.Response().Body = "half";
            throw EvjError("The picture cache is damaged");
        });
    }
    std::optional<TcommandOutcome> Run(const TwebRequest& request, TwebResponse& response,
                                       bool* hadCommand = nullptr) {
        // hadCommand reports whether the request named any command at all.
        return vjtest::Process(Html, request, response, hadCommand);
    }
};

}  // namespace

TEST(TmyHTMLCommander, AFormFieldVALUEIsSeenByHTMLCommandsOnly) {
    Tcommanders c;
    TwebResponse response;
    ASSERT_TRUE(c.Run(Request("COMMAND=SHOW", kFormType, kValueForm), response).value().Ok());
    EXPECT_EQ(c.ShowSaw, QStringLiteral("from the body"));
    EXPECT_EQ(response.Body, QByteArray("from the body"));

    // Lower-case key and name still reach ECHO. The body's VALUE is not passed to string commands,
    // so the fallback is seen.
    ASSERT_TRUE(c.Run(Request("command=echo", kFormType, kValueForm), response).value().Ok());
    EXPECT_EQ(c.EchoSaw, QStringLiteral("(default)"));

    // Query decoding turns '+' and %20 into spaces and %21 into '!'.
    ASSERT_TRUE(c.Run(Request("COMMAND=ECHO&VALUE=Air+-+Moon%20Safari%21"), response).value().Ok());
    EXPECT_EQ(c.EchoSaw, QStringLiteral("Air - Moon Safari!"));
}

TEST(TmyHTMLCommander, ARequestWithoutCommandRunsNothingAndUnknownOnesAreReported) {
    Tcommanders c;
    TwebResponse response;
    // Preset to true, to prove that Run writes false.
    bool had = true;
    EXPECT_FALSE(c.Run(Request("VALUE=1"), response, &had).has_value());
    EXPECT_FALSE(had);

    const std::optional<TcommandOutcome> unknown = c.Run(Request("COMMAND=TRACKJUMP"), response, &had);
    EXPECT_TRUE(had);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->Kind, TcommandOutcomeKind::UnknownCommand);
}

TEST(TmyHTMLCommander, BadRequestsAreAnswered400WithNothingRun) {
    QByteArray manyPairs = "COMMAND=SHOW";
    // COMMAND plus 64 pairs makes 65 parameters.
    for (int i = 0; i < 64; ++i) manyPairs += "&p" + QByteArray::number(i) + "=1";
    QByteArray manyFields;
    for (int i = 0; i < 64; ++i)
        manyFields +=
            "--zz\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" + QByteArray::number(i) + "\r\n";
    manyFields += "--zz--\r\n";
    struct BadCase {
        const char* label;
        TwebRequest request;
        const char* fault;
    };
    const BadCase cases[] = {
        {"65 query parameters", Request(manyPairs), "Too many parameters"},
        {"query plus body fields over 64", Request("COMMAND=SHOW", kFormType, manyFields),
         "Too many parameters"},
        {"cut-off body", Request("COMMAND=SHOW", kFormType, kValueForm.left(60)), "no closing boundary"},
        {"a body field over 64 KB",
         Request("COMMAND=SHOW", "application/x-www-form-urlencoded", "VALUE=" + QByteArray(70000, 'x')),
         "\"VALUE\" is longer than 64 KB"},
    };
    for (const BadCase& bad : cases) {
        // Fresh commanders for each case, so ShowSaw cannot carry over from an earlier case.
        Tcommanders c;
        TwebResponse response;
        const std::optional<TcommandOutcome> outcome = c.Run(bad.request, response);
        ASSERT_TRUE(outcome.has_value()) << bad.label;
        EXPECT_EQ(outcome->Kind, TcommandOutcomeKind::InvalidArgument) << bad.label;
        EXPECT_EQ(response.Status, 400) << bad.label;
        EXPECT_TRUE(QString::fromUtf8(response.Body).contains(QString::fromLatin1(bad.fault)))
            << bad.label << ": " << response.Body.toStdString();
        // SHOW must not have run at all.
        EXPECT_FALSE(c.ShowSaw.has_value()) << bad.label;
    }
}

TEST(TmyHTMLCommander, AnHTMLCommandThatThrowsAnswers500WithTheReason) {
    Tcommanders c;
    TwebResponse response;
    const std::optional<TcommandOutcome> outcome = c.Run(Request("COMMAND=BROKEN"), response);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->Kind, TcommandOutcomeKind::Failed);
    EXPECT_EQ(response.Status, 500);
    EXPECT_TRUE(response.Body.contains("The picture cache is damaged")) << response.Body.toStdString();
}
