/*
 * Checks the reading of a people list from CSV text into field names, one record of values per
 * person and a lookup by address. The first test follows a well-formed list through parse and
 * find. The second runs a table of bad inputs, for which parse must throw PeopleCsvError with a
 * message naming the source and, where one applies, the line. The last covers the accepted
 * spellings of the address column.
 */
#include "model/PeopleCsv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane {
namespace {

TEST(PeopleCsv, ReadsQuotedUtf8ValuesUnderTheHeadersNames)
{
    // One text combines a byte order mark, both kinds of line end, an empty line, doubled quotes,
    // a line break inside quotes and a last row with no line end. The empty line yields no person.
    const PeopleCsv list = PeopleCsv::parse("\xEF\xBB\xBF" "Name,E-mail,Job Title\r\n"
                                            "\"Lovelace, Ada\",Ada@Example.com,\"Says \"\"hi\"\"\"\r\n"
                                            "\r\n"
                                            " Zo\u00eb \u6f22 , zoe@example.com ,\"Line one\nline two\"\n"
                                            "Bo,bo@example.com,",
                                            "people.csv");
    EXPECT_EQ(list.fields, (std::vector<std::string>{"Name", "E-mail", "Job Title"}));
    ASSERT_EQ(list.people.size(), 3U);
    // The address used as key is put in lower case, but the value under E-mail keeps the spelling
    // of the file.
    EXPECT_EQ(list.people[0].email, "ada@example.com");
    EXPECT_EQ(list.people[0].values,
              (FieldValues{{"Name", "Lovelace, Ada"}, {"E-mail", "Ada@Example.com"}, {"Job Title", "Says \"hi\""}}));
    // Blanks around an unquoted value are trimmed; the one inside it stays.
    EXPECT_EQ(list.people[1].values.at("Name"), "Zo\u00eb \u6f22");
    EXPECT_EQ(list.people[1].values.at("Job Title"), "Line one\nline two");
    // The comma at the end of the row supplies a third, empty value. Without it the row would have
    // two values for three fields and be refused.
    EXPECT_EQ(list.people[2].values.at("Job Title"), "");
    ASSERT_NE(list.find("ADA@example.COM"), nullptr);
    EXPECT_EQ(list.find("ADA@example.COM")->values.at("Name"), "Lovelace, Ada");
    EXPECT_EQ(list.find("nobody@example.com"), nullptr);
}

TEST(PeopleCsv, RefusesWhatItCannotReadWithTheLineAndTheProblem)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "people.csv is empty: its first line must name the fields, one of them E-mail"},
        {"Name,E-mail\nAda,\xC3(@example.com\n", "people.csv is not UTF-8 text"},
        {"Name,E-mail\nAda \"the\" Countess,ada@example.com\n", "people.csv: line 2: misplaced quote"},
        {"Name,E-mail\n\"Ada,ada@example.com\n", "people.csv: line 2: a quoted value is never closed"},
        {"Name,Phone\nAda,1\n", "people.csv: line 1: the header has no E-mail field"},
        {"Name,Email,name\n", "people.csv: line 1: the header names the field \"name\" twice"},
        {"Name,,E-mail\n", "people.csv: line 1: field 2 of the header has no usable name"},
        {"Name,{{E-mail}}\n", "people.csv: line 1: field 2 of the header has no usable name"},
        {"Name,E-mail\nAda\n", "people.csv: line 2: has 1 values, but the header names 2 fields"},
        {"Name,E-mail\nAda,a@example.com,extra\n", "people.csv: line 2: has 3 values, but the header names 2"},
        {"Name,E-mail\nAda,\n", "people.csv: line 2: the e-mail address is missing"},
        {"Name,E-mail\nAda,../../etc/passwd\n", "people.csv: line 2: \"../../etc/passwd\" is not an e-mail"},
        {"Name,E-mail\nAda,a/b@example.com\n", "is not an e-mail address"},
        {"Name,E-mail\nAda,ada@example.com\nBo,b@example.com\nAda L,ADA@example.com\n",
         "people.csv: line 4: ada@example.com is listed twice (also on line 2)"},
    };
    for (const Case& test : cases) {
        try {
            PeopleCsv::parse(test.text, "people.csv");
            // Reached only when parse accepts the text. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "read: " << test.text;
        } catch (const PeopleCsvError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(test.message)) << test.text;
        }
    }
}

TEST(PeopleCsv, TakesTheUsualNamesOfTheEmailColumn)
{
    // Letter case, hyphen, underscore and an added "Address" make no difference to the match.
    for (const char* name : {"E-mail", "email", "E-Mail", "Email Address", "e_mail"}) {
        const PeopleCsv list = PeopleCsv::parse(std::string(name) + "\nada@example.com\n", "people.csv");
        ASSERT_EQ(list.people.size(), 1U) << name;
        EXPECT_EQ(list.people[0].email, "ada@example.com") << name;
    }
}

}  // namespace
}  // namespace inkvane
