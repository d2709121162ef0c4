/*
 * Checks the commands that work on signature files without an account, including filling a
 * template from a people list. Some tests run the application object in this process with string
 * streams; the mail merge and the tests of standard input, locale, settings and logging start the
 * real binary through a shell. Expected pages come from calling the decoder and HTML generator
 * directly, so the tests pin down what the commands add: file names, messages, exit status and the
 * promise to write nothing after a refusal. Status 1 means that an input failed or a check found
 * breakage, 2 that the command line was wrong.
 */
#include "cli/CliApplication.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "render/HtmlGenerator.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace inkvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// A shared input in the source tree. Tests read it or copy its text into their temporary folder
// and must not write to it.
const fs::path example = fs::path(INKVANE_SOURCE_DIR) / "examples" / "hello.json";

// The status is the program's exit status, or -1 when runBinary saw a process that did not end by
// exiting.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs one command line in this process. The arguments start with the command or option, without a
// program name.
Outcome runCli(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    CliApplication application(out, err);
    const int status = application.run(std::move(arguments));
    return {status, out.str(), err.str()};
}

// Runs the real binary with `input` on standard input; `environment`
// ("NAME=value ...") is set for it alone.
Outcome runBinary(const std::string& arguments, const std::string& input, const std::string& environment = "")
{
    // Removed again on return. The error file is still readable in the return statement, because
    // the result is built before local objects are destroyed.
    const testing::TemporaryDirectory temporary;
    const fs::path inputFile = temporary / "input";
    const fs::path errFile = temporary / "stderr";
    FileText::writeAtomically(inputFile, input);
    // The shell splits this line, so a caller has to quote an argument that contains spaces.
    // Assignments in front of the program name apply to that one command. Standard error goes to a
    // file because popen can hand back only one stream.
    const std::string command = environment + " " + INKVANE_CLI_PATH + " " + arguments + " < " + inputFile.string() +
                                " 2> " + errFile.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Reads to the end before pclose, so that the program cannot stall on a full pipe. The byte
    // count is passed on because the buffer has no terminating zero.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status from which the exit status has to be extracted. A process that
    // was killed must not look like an ordinary failure, hence -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, FileText::read(errFile)};
}

class RecordCommandsTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory temporary;
    // Refers to the path inside the member above, which therefore has to stay declared first.
    const fs::path& directory = temporary.path();

    // Returns the full path so that a call can stand directly in an argument list. The name may
    // contain folders, as in "out/a/sig.json"; the test using such a name creates them first.
    fs::path write(const std::string& name, const std::string& text)
    {
        FileText::writeAtomically(directory / name, text);
        return directory / name;
    }
};

TEST_F(RecordCommandsTest, RenderWritesExactlyTheGeneratedDocument)
{
    const Outcome outcome = runCli({"render", example.string()});
    EXPECT_EQ(outcome.status, 0);
    // An exact comparison: not even an extra line break may follow the document.
    EXPECT_EQ(outcome.out, HtmlGenerator::generateHtml(SignatureDecoder::decode(FileText::read(example))));
    EXPECT_EQ(outcome.err, "");
}

TEST_F(RecordCommandsTest, RenderManyWritesOneHtmlFilePerInputAndReportsFailures)
{
    const fs::path output = directory / "out";
    fs::create_directories(output);
    std::vector<std::string> arguments{"render", "-o", output.string()};
    // Twelve equal records under different names, so each output file can be compared with the
    // same expected text.
    for (int i = 0; i < 12; ++i) {
        arguments.push_back(write("sig" + std::to_string(i) + ".json", FileText::read(example)).string());
    }
    // Valid JSON with an id of the wrong type, so the message has to name the field and not merely
    // the file.
    arguments.push_back(write("broken.json", "{\"id\": 3}").string());

    const Outcome outcome = runCli(arguments);
    // The failed file decides the status, but the twelve good ones must be written all the same.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("broken.json: id: expected text, found a number"));
    const std::string expected = HtmlGenerator::generateHtml(SignatureDecoder::decode(FileText::read(example)));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(FileText::read(output / ("sig" + std::to_string(i) + ".html")), expected);
    }
    // A failed input leaves no output file, not even an empty one.
    EXPECT_FALSE(fs::exists(output / "broken.html"));
}

TEST_F(RecordCommandsTest, EmailSafeRendersTheFormForMailProgramsAloneAndInBulk)
{
    const Signature signature = SignatureDecoder::decode(FileText::read(example));
    const std::string expected = HtmlGenerator::generateEmailSafeHtml(signature);
    // If both forms were equal for this example, the test could not tell whether the option had
    // any effect.
    ASSERT_NE(expected, HtmlGenerator::generateHtml(signature));
    const Outcome single = runCli({"render", "--email-safe", example.string()});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, expected);

    const fs::path output = directory / "out";
    fs::create_directories(output);
    const fs::path file = write("hello.json", FileText::read(example));
    // Here the option follows the output folder, while above it came directly after the command;
    // both positions have to work.
    EXPECT_EQ(runCli({"render", "-o", output.string(), "--email-safe", file.string()}).status, 0);
    EXPECT_EQ(FileText::read(output / "hello.html"), expected);
}

// Exit status 1 exactly when something breaks for a major client.
TEST_F(RecordCommandsTest, CheckReportsWhatTheMajorClientsDoAndFailsWhenSomethingBreaks)
{
    // The example is altered step by step so that only the logo's address differs between the
    // files. The icons are removed because their addresses would be checked as well.
    auto record = nlohmann::json::parse(FileText::read(example));
    record["logoUrl"] = "https://cdn.example.com/logo.png";
    for (auto& entry : record["entries"]) {
        entry.erase("iconUrl");
    }
    const fs::path publicFile = write("public.json", record.dump());
    // The same record with the image inside the address, to separate embedded logos from those on
    // a public server.
    record["logoUrl"] = "data:image/png;base64,iVBORw0KGgo=";
    const fs::path embeddedFile = write("embedded.json", record.dump());

    const Outcome forMail = runCli({"check", publicFile.string(), "--for", "mail"});
    EXPECT_EQ(forMail.status, 0) << forMail.out;
    EXPECT_THAT(forMail.out, HasSubstr("Nothing breaks for the major mail clients."));

    // The file that passed for "mail" fails for "html": the verdict depends on how the signature
    // gets into the mail program, not on the record alone.
    const Outcome copied = runCli({"check", publicFile.string(), "--for", "html"});
    EXPECT_EQ(copied.status, 1);
    EXPECT_THAT(copied.out, HasSubstr("may drop the style sheet: the logo divider disappears"));

    const Outcome embedded = runCli({"check", "--json", embeddedFile.string(), "--for", "formatted"});
    EXPECT_EQ(embedded.status, 1);
    const auto report = nlohmann::json::parse(embedded.out);
    // In the JSON report, "breaks" says the same as exit status 1, and the list holds the
    // sentences for people.
    EXPECT_EQ(report["breaks"], true);
    EXPECT_EQ(report["breakages"][0], "Gmail will not show the logo: embedded images are not displayed");

#ifdef INKVANE_CLI_ACCOUNTS
    // A loopback address, which recipients cannot reach. This part is compiled only in builds with
    // the account commands.
    record["logoUrl"] = "http://127.0.0.1:8123/logo.png";
    const Outcome installed = runCli({"check", write("local.json", record.dump()).string()});
    EXPECT_EQ(installed.status, 1) << "installing embeds the logo only this computer can load";
    EXPECT_THAT(installed.out, HasSubstr("Gmail will not show the logo"));
#endif
}

TEST_F(RecordCommandsTest, RenderManyRefusesClashesBeforeWritingAnything)
{
    const fs::path output = directory / "out";
    fs::create_directories(output / "a");
    fs::create_directories(directory / "b");
    const std::string record = FileText::read(example);
    const fs::path first = write("first.json", record);
    // This input already lies below the output folder, but its page would go to out/sig.html, just
    // like that of b/sig.json: output names ignore the input's folder.
    const fs::path sameNameA = write("out/a/sig.json", record);
    const fs::path sameNameB = write("b/sig.json", record);
    // An input that already has the name of its own output: rendering out/page.html into out would
    // replace it.
    const fs::path page = write("out/page.html", record);
    struct Case {
        std::vector<std::string> inputs;
        const char* message;
    };
    // Each case begins with the usable first.json. If the clash were noticed only on reaching the
    // later inputs, first.html would already exist.
    for (const Case& clash : {Case{{first, sameNameA, sameNameB}, "would both be written to"},
                              Case{{first, first}, "would both be written to"},
                              Case{{first, page}, "would overwrite the input"},
                              Case{{first, "-", "-"}, "standard input (-) can be rendered only once"}}) {
        std::vector<std::string> arguments{"render", "-o", output.string()};
        arguments.insert(arguments.end(), clash.inputs.begin(), clash.inputs.end());
        const Outcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.status, 2) << clash.message;
        EXPECT_THAT(outcome.err, HasSubstr(clash.message));
        EXPECT_FALSE(fs::exists(output / "first.html")) << clash.message << ": something was written";
    }
    EXPECT_EQ(FileText::read(page), record) << "an input was overwritten";
    // The counter-check: two of the same files without a clash are rendered, so the refusals above
    // are not due to the files or the folder.
    EXPECT_EQ(runCli({"render", "-o", output.string(), first, sameNameA}).status, 0);
}

// A template whose entries hold fields, and a people list for it.
class MailMergeTest : public RecordCommandsTest {
protected:
    // Keeps the example's settings but replaces its entries, so that the number of entries and
    // their texts are known exactly.
    MailMergeTest()
    {
        Signature signature = SignatureDecoder::decode(FileText::read(example));
        signature.isTemplateSignature = true;
        signature.entries.clear();
        // The three entries cover a field in the text only, a field in both text and link, and a
        // field inside a longer link. The second one matters for people without a phone number.
        for (const auto& [text, url] : {std::pair("{{Name}}", ""), std::pair("Phone: {{Phone}}", "{{Phone}}"),
                                        std::pair("{{E-mail}}", "mailto:{{E-mail}}")}) {
            SignatureEntry entry = SignatureEntry::makeNew();
            entry.detailText = text;
            entry.url = url;
            // The size before the entry is added, which numbers the rows 0, 1 and 2.
            entry.row = static_cast<std::int64_t>(signature.entries.size());
            signature.entries.push_back(entry);
        }
        templateFile = write("template.json", SignatureEncoder::toJsonText(signature, true)).string();
        // The folder has to exist before the program runs, because -o does not accept a missing
        // one.
        fs::create_directories(output);
    }

    // Sorted because a directory iterator promises no order, while the tests compare whole lists.
    std::vector<std::string> outputNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(output)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string templateFile;
    // Built from the base class's folder, which exists by then, and ready before the constructor
    // body creates it on disk.
    const fs::path output = directory / "out";
};

TEST_F(MailMergeTest, RenderFillWritesEachPersonsSignatureNamedAfterTheAddress)
{
    // Ada's name needs quotes for its comma and her address has capitals. Zoe's line has a letter
    // outside ASCII, characters that mean something in HTML, and no phone number.
    const std::string people = write("people.csv", "Name,E-mail,Phone\n"
                                                   "\"Lovelace, Ada\",Ada@Example.com,+44 20 7946 0958\n"
                                                   "Zo\u00eb <b>,zoe@example.com,\n")
                                   .string();
    const Outcome outcome =
        runBinary("render --fill " + people + " " + templateFile + " -o " + output.string(), "");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // A missing value is reported but is no failure: the status stays 0 and both people are
    // counted.
    EXPECT_EQ(outcome.out, "zoe@example.com: no Phone, so what shows it was left out\n"
                           "Wrote the signatures of 2 people to " + output.string() + ".\n");
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"ada@example.com.html", "ada@example.com.json",
                                                       "zoe@example.com.html", "zoe@example.com.json"}));

    const Signature ada = SignatureDecoder::decode(FileText::read(output / "ada@example.com.json"));
    // The filled record is an ordinary signature and no longer counts as a template.
    EXPECT_FALSE(ada.isTemplateSignature);
    ASSERT_EQ(ada.entries.size(), 3U);
    EXPECT_EQ(ada.entries[1].detailText, "Phone: +44 20 7946 0958");
    // Inside the signature the address keeps its spelling from the list; only the file name is in
    // small letters.
    EXPECT_EQ(ada.entries[2].url, "mailto:Ada@Example.com");
    // The page has to match the record lying beside it, so rendering that record again gives the
    // same result.
    EXPECT_EQ(FileText::read(output / "ada@example.com.html"), HtmlGenerator::generateHtml(ada));

    const Signature zoe = SignatureDecoder::decode(FileText::read(output / "zoe@example.com.json"));
    // Of three entries two remain: the one with the phone number is dropped whole, so no bare
    // "Phone: " is left over.
    ASSERT_EQ(zoe.entries.size(), 2U);
    EXPECT_THAT(FileText::read(output / "zoe@example.com.html"), HasSubstr(">Zo\u00eb &lt;b&gt;</span>"));

    // The second run has its options in another order and writes into the same folder, so it also
    // shows that earlier results are replaced.
    EXPECT_EQ(runBinary("render --email-safe -o " + output.string() + " --fill " + people + " " + templateFile, "")
                  .status,
              0);
    EXPECT_EQ(FileText::read(output / "ada@example.com.html"), HtmlGenerator::generateEmailSafeHtml(ada));
}

TEST_F(MailMergeTest, RenderFillWritesNothingWhenTheListOrTemplateCannotBeUsed)
{
    // The arguments text has three meanings: empty uses the good template, "-o" passes the
    // template twice to get a wrong argument count, and other text is the path of the template to
    // use.
    struct Case {
        std::string people;
        std::string arguments;
        int status;
        std::string message;
    };
    const std::string broken = write("broken.json", "{").string();
    const std::vector<Case> cases{
        {"Name,E-mail\nAda,ada@example.com\nAda,ADA@example.com\n", "", 1,
         "people.csv: line 3: ada@example.com is listed twice (also on line 2)"},
        {"Name,E-mail\nAda,\"ada@example.com\n", "", 1, "people.csv: line 2: a quoted value is never closed"},
        {"Name,Mail\nAda,ada@example.com\n", "", 1, "people.csv: line 1: the header has no E-mail field"},
        {"Name,E-mail\n\xff,ada@example.com\n", "", 1, "people.csv is not UTF-8 text"},
        {"Name,E-mail\nAda,ada@example.com\n", broken, 1, "broken.json"},
        {"Name,E-mail\nAda,ada@example.com\n", "-o", 2, "wrong number of arguments"},
    };
    for (const Case& test : cases) {
        const std::string people = write("people.csv", test.people).string();
        const std::string arguments = test.arguments == "-o"
            ? "render --fill " + people + " " + templateFile + " " + templateFile + " -o " + output.string()
            : "render --fill " + people + " " + (test.arguments.empty() ? templateFile : test.arguments) + " -o "
                + output.string();
        const Outcome outcome = runBinary(arguments, "");
        EXPECT_EQ(outcome.status, test.status) << test.message;
        EXPECT_THAT(outcome.err, HasSubstr(test.message));
        // Checked after each case, so a stray file is blamed on the case that wrote it.
        EXPECT_TRUE(outputNames().empty()) << test.message;
    }
    // Filling a template without an output folder is a mistake in the command line, even when the
    // list and the template are usable.
    EXPECT_EQ(runBinary("render --fill " + write("people.csv", "E-mail\na@example.com\n").string() + " " +
                            templateFile,
                        "")
                  .status,
              2);
}

TEST_F(RecordCommandsTest, ValidatePrintsOneLinePerFile)
{
    const fs::path good = write("good.json", FileText::read(example));
    // The record has its other fields in place, so the first thing wrong is the font size, which
    // is text although it looks like a number.
    const fs::path bad = write("bad.json", R"({"id":"x","shouldShowLogoDivider":true,"logoSpacingFromContent":1,
        "isTemplateSignature":false,"entries":[{"fontSize":"12"}],"logoSize":1,"contentPadding":1})");
    const Outcome outcome = runCli({"validate", good.string(), bad.string(), (directory / "none.json").string()});
    EXPECT_EQ(outcome.status, 1);
    // The verdicts are the command's result, so they go to standard output in the order of the
    // arguments, the failures included. The last line takes its reason from the operating system.
    EXPECT_EQ(outcome.out, good.string() + ": OK\n" + bad.string() +
                               ": entries[0].fontSize: expected a whole number, found text\n" +
                               (directory / "none.json").string() + ": cannot read " +
                               (directory / "none.json").string() + ": No such file or directory\n");
    EXPECT_EQ(runCli({"validate", good.string()}).status, 0);
}

TEST_F(RecordCommandsTest, NormalizeAndNewPrintThePrettyExportForm)
{
    const Outcome normalized = runCli({"normalize", example.string()});
    ASSERT_EQ(normalized.status, 0);
    EXPECT_THAT(normalized.out, HasSubstr("{\n  \"id\": \"3F2A8E62-5C1B-4B7A-9E0D-1A2B3C4D5E6F\",\n"));
    // Normalizing a second time must change nothing, otherwise stored files would differ after
    // each run.
    EXPECT_EQ(runCli({"normalize", write("n.json", normalized.out).string()}).out, normalized.out);

    const Outcome fresh = runCli({"new"});
    ASSERT_EQ(fresh.status, 0);
    // Decoding the output shows that a new signature is itself a valid input for the other
    // commands.
    const Signature signature = SignatureDecoder::decode(fresh.out);
    EXPECT_TRUE(signature.entries.empty());
    EXPECT_EQ(signature.logoSize, 75);
    ASSERT_TRUE(signature.logoUrl);
    EXPECT_EQ(signature.logoUrl->rfind("https://", 0), 0U);
}

// One example for each kind of link: an e-mail address, a phone number, and other text taken as a
// web address. The number starts with a country code and so needs no region, and its spaces are
// kept.
TEST_F(RecordCommandsTest, LinkPrintsTheNormalizedHref)
{
    EXPECT_EQ(runCli({"link", "ada@example.com"}).out, "mailto:ada@example.com\n");
    EXPECT_EQ(runCli({"link", "+1 555 123 4567"}).out, "tel:+1 555 123 4567\n");
    EXPECT_EQ(runCli({"link", "example.com"}).out, "https://example.com\n");
}

// One command line with its expected status and a piece of text that its output must contain.
struct UsageCase {
    std::vector<std::string> arguments;
    int status;
    const char* message;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, WrongCommandLinesExplainThemselves)
{
    const Outcome outcome = runCli(GetParam().arguments);
    EXPECT_EQ(outcome.status, GetParam().status);
    // Help that was asked for belongs on standard output, while complaints go to standard error;
    // the status decides which stream is searched.
    EXPECT_THAT(outcome.status == 0 ? outcome.out : outcome.err, HasSubstr(GetParam().message));
}

// The file x.json does not exist, yet the cases naming it expect a complaint about an option or
// the output folder, so those are checked before the input is opened. An empty command line and
// "-h" both print usage text, but only the latter counts as success.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CliUsageTest,
    ::testing::Values(UsageCase{{}, 2, "Usage: inkvane-cli"}, UsageCase{{"-h"}, 0, "render -o DIR FILE..."},
                      UsageCase{{"frobnicate"}, 2, "unknown command 'frobnicate'"},
                      UsageCase{{"render"}, 2, "wrong number of arguments for 'render'"},
                      UsageCase{{"render", "--email-safe"}, 2, "wrong number of arguments for 'render'"},
                      UsageCase{{"render", "-o", "/tmp"}, 2, "wrong number of arguments for 'render -o'"},
                      UsageCase{{"render", "-o", "/nonexistent-dir", "x.json"}, 1, "not a directory: /nonexistent-dir"},
                      UsageCase{{"link"}, 2, "wrong number of arguments for 'link'"},
                      UsageCase{{"check"}, 2, "wrong number of arguments for 'check'"},
                      UsageCase{{"check", "x.json", "--for"}, 2, "--for needs one of installed, html, mail, formatted"},
                      UsageCase{{"check", "x.json", "--for", "outlook"}, 2, "unknown --for 'outlook'"},
                      UsageCase{{"check", "/nonexistent/x.json"}, 1, "/nonexistent/x.json"},
                      UsageCase{{"new", "extra"}, 2, "wrong number of arguments for 'new'"}));

TEST(CliBinary, ReadsStandardInputAndNeverCrashesOnBadInput)
{
    const std::string record = FileText::read(example);
    const Outcome rendered = runBinary("render -", record);
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.out, HtmlGenerator::generateHtml(SignatureDecoder::decode(record)));

    // Bytes that are not UTF-8, 200000 open brackets that would exhaust the stack of a naively
    // recursive parser, no input at all, and a record that breaks off in deep nesting. The same
    // message is expected for all four.
    for (const std::string& input : {std::string("\xff\xfe{"), std::string(200000, '['), std::string(""),
                                     std::string("{\"id\":\"x\",\"entries\":[") + std::string(1000, '{')}) {
        const Outcome outcome = runBinary("render -", input);
        EXPECT_EQ(outcome.status, 1);
        // A failed run prints nothing on standard output, so a program reading from the pipe never
        // receives half a document.
        EXPECT_EQ(outcome.out, "");
        EXPECT_THAT(outcome.err, HasSubstr("inkvane-cli: <stdin>: not valid JSON"));
    }
}

TEST(CliBinary, NumbersKeepTheirDecimalPointUnderACommaDecimalLocale)
{
    auto record = nlohmann::json::parse(FileText::read(example));
    // 2.5 and 0.75 are exact in binary, so their printed form is not blurred by rounding and only
    // the decimal separator is tested.
    record["logoDividerWidth"] = 2.5;
    record["contentDividerHeight"] = 0.75;
    // In such a locale, locale-aware formatting would write 2,5, which is neither a JSON number
    // nor a valid CSS length.
    const std::string environment = std::string("LC_ALL=") + testing::CommaDecimalLocale::name;

    const Outcome normalized = runBinary("normalize -", record.dump(), environment);
    ASSERT_EQ(normalized.status, 0) << normalized.err;
    EXPECT_THAT(normalized.out, HasSubstr("\"logoDividerWidth\": 2.5,"));
    // The value is followed directly by a line break and no comma, so this is the last key in its
    // object.
    EXPECT_THAT(normalized.out, HasSubstr("\"contentDividerHeight\": 0.75\n"));
    EXPECT_THAT(runBinary("render -", record.dump(), environment).out, HasSubstr("width: 2.5px;"));
}

TEST(CliBinary, NationalPhoneNumbersFollowTheLocaleUnlessTheSettingNamesARegion)
{
    // The inner quotes are for the shell, which would otherwise split the number into three
    // arguments.
    const std::string ukNumber = "'020 7946 0958'";
    EXPECT_EQ(runBinary("link " + ukNumber, "", "LC_ALL=en_GB.UTF-8").out, "tel:020 7946 0958\n");
    // Where the number is not recognized as a phone number, it falls through to the web address
    // rule, spaces and all.
    EXPECT_EQ(runBinary("link " + ukNumber, "", "LC_ALL=C LANG=en_US.UTF-8").out, "https://020 7946 0958\n");

    const testing::TemporaryDirectory config;
    fs::create_directories(config / "Inkvane");
    // Lies in a configuration folder made for this test, to which XDG_CONFIG_HOME points the
    // program, so the user's own settings play no part.
    FileText::writeAtomically(config / "Inkvane" / "settings.json", R"({"phoneRegion": "US"})");
    // The locale is the one that gave a "tel:" link above. Only the setting differs, so the
    // setting must take precedence.
    EXPECT_EQ(runBinary("link " + ukNumber, "", "LC_ALL=en_GB.UTF-8 XDG_CONFIG_HOME=" + config.path().string()).out,
              "https://020 7946 0958\n");
}

TEST(CliBinary, VerboseShowsTheDebugLogOnStandardError)
{
    // The option stands before the command, because it applies to the program as a whole.
    const Outcome outcome = runBinary("--verbose render -", FileText::read(example));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.err, HasSubstr("HTML generated: "));
    EXPECT_THAT(outcome.err, Not(HasSubstr("<!DOCTYPE html>"))) << "the document itself is not logged";
    // The counter-check: without the option, a successful run leaves standard error empty.
    EXPECT_EQ(runBinary("render -", FileText::read(example)).err, "");
}

}  // namespace
}  // namespace inkvane
