/*
 * Drives the document REST endpoints of a test server over HTTP as one signed-in user, and checks
 * statuses, error names and the JSON that comes back. A test typically writes through patch or
 * commit, then reads back through get, a listing, batchGet or runQuery, so both directions of the
 * value format are covered. Each test has its own server and account, so documents never carry
 * over from one to the next. The helpers add the session's token; tests that need a raw body or no
 * token call the server directly.
 */
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;

// The fixture is built anew for each test. The server must stay declared before the session,
// because the session's initializer signs up on it.
class DocumentEndpointsTest : public ::testing::Test {
protected:
    TestServer::Reply get(const std::string& path, const std::string& query = "")
    {
        return server.send("GET", TestServer::documentsPath(path) + query, {}, session.idToken);
    }
    TestServer::Reply patch(const std::string& path, const json& fields, const std::string& query = "")
    {
        return server.send("PATCH", TestServer::documentsPath(path) + query, json{{"fields", fields}}.dump(),
                           session.idToken);
    }
    TestServer::Reply post(const std::string& verb, const json& body, const std::string& parent = "")
    {
        // The verb follows the parent path after a colon. With an empty parent it applies to the
        // documents root, as commit and batchGet use it; runQuery passes the document above the
        // collection.
        return server.send("POST", TestServer::documentsPath(parent) + ":" + verb, body.dump(), session.idToken);
    }
    // An empty rest gives the user's own document; a rest such as "/signatures/a" must bring its
    // leading slash and gives a document below it.
    std::string own(const std::string& rest) const { return "users/" + session.uid + rest; }

    TestServer server;
    TestServer::Session session = server.signUp("ada@example.com");
};

TEST_F(DocumentEndpointsTest, AMissingDocumentIsNotFound)
{
    const auto reply = get(own(""));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json["error"]["status"], "NOT_FOUND");
    EXPECT_EQ(reply.json["error"]["code"], 404);
}

TEST_F(DocumentEndpointsTest, PatchWithoutMaskCreatesAndReplacesTheWholeDocument)
{
    const auto created = patch(own(""), {{"id", {{"stringValue", session.uid}}}, {"name", {{"stringValue", "Ada"}}}});
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.json["name"], TestServer::documentName(own("")));
    EXPECT_EQ(created.json["createTime"], created.json["updateTime"]);

    // The second body leaves out the name, and without a mask that removes it. The creation time
    // must survive, as this is a replacement and not a delete followed by a create.
    const auto replaced = patch(own(""), {{"id", {{"stringValue", session.uid}}}});
    ASSERT_EQ(replaced.status, 200);
    const auto read = get(own(""));
    EXPECT_EQ(read.json["fields"], json({{"id", {{"stringValue", session.uid}}}}));
    EXPECT_EQ(read.json["createTime"], created.json["createTime"]);
}

TEST_F(DocumentEndpointsTest, PatchWithAMaskUpdatesOnlyTheNamedFieldsOfAnExistingDocument)
{
    // The mask lists a field that the body sets and one that the body lacks, which asks for the
    // latter's removal. The exists condition turns the request into a pure update.
    const std::string query = "?updateMask.fieldPaths=name&updateMask.fieldPaths=gone&currentDocument.exists=true";
    const auto missing = patch(own(""), {{"name", {{"stringValue", "Ada"}}}}, query);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json["error"]["status"], "NOT_FOUND");
    // The refused update must not have created the document on its way.
    EXPECT_EQ(get(own("")).status, 404);

    patch(own(""), {{"id", {{"stringValue", "x"}}}, {"gone", {{"booleanValue", true}}}});
    // Three fields, three outcomes: "name" is in mask and body and is set, "gone" is only in the
    // mask and is removed, "ignored" is only in the body and is dropped. "id" is in neither and
    // stays.
    const auto updated = patch(own(""), {{"name", {{"stringValue", "Ada"}}}, {"ignored", {{"stringValue", "no"}}}}, query);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(get(own("")).json["fields"], json({{"id", {{"stringValue", "x"}}}, {"name", {{"stringValue", "Ada"}}}}));

    // A dot in a mask path steps into a map, so map.a sets one entry. Backticks make `odd.name` a
    // single field name with a dot in it; the body has no such field, and the request must still
    // succeed.
    const auto nested = patch(own(""), {{"map", {{"mapValue", {{"fields", {{"a", {{"integerValue", "1"}}}}}}}}}},
                              "?updateMask.fieldPaths=map.a&updateMask.fieldPaths=`odd.name`");
    ASSERT_EQ(nested.status, 200) << nested.body;
    EXPECT_EQ(get(own("")).json["fields"]["map"]["mapValue"]["fields"]["a"]["integerValue"], "1");
}

TEST_F(DocumentEndpointsTest, DeleteSucceedsWhetherOrNotTheDocumentExists)
{
    patch(own("/signatures/s1"), {{"id", {{"stringValue", "s1"}}}});
    EXPECT_EQ(server.send("DELETE", TestServer::documentsPath(own("/signatures/s1")), {}, session.idToken).status, 200);
    EXPECT_EQ(get(own("/signatures/s1")).status, 404);
    // Deleting again is no error, so a client may repeat a delete whose reply it lost. Only the
    // exists condition makes the absence count.
    EXPECT_EQ(server.send("DELETE", TestServer::documentsPath(own("/signatures/s1")), {}, session.idToken).status, 200);
    const auto guarded = server.send("DELETE", TestServer::documentsPath(own("/signatures/s1")) + "?currentDocument.exists=true",
                                     {}, session.idToken);
    EXPECT_EQ(guarded.status, 404);
}

TEST_F(DocumentEndpointsTest, ValuesKeepTheirTypesAndCanonicalForms)
{
    // The values are picked where a careless round trip would change them. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so integers travel as strings; -12 is sent as a JSON
    // number to show that this form is accepted as well.
    const json fields = {
        {"text", {{"stringValue", "naïve ✓"}}},
        {"big", {{"integerValue", "9007199254740993"}}},
        {"number", {{"integerValue", -12}}},
        {"double", {{"doubleValue", 0.1}}},
        {"nan", {{"doubleValue", "NaN"}}},
        {"flag", {{"booleanValue", false}}},
        {"nothing", {{"nullValue", "NULL_VALUE"}}},
        {"when", {{"timestampValue", "2026-12-15T12:00:00.120+01:00"}}},
        {"bytes", {{"bytesValue", "AAEC"}}},
        {"list", {{"arrayValue", {{"values", {{{"integerValue", "1"}}, {{"stringValue", "b"}}}}}}}},
        {"map", {{"mapValue", {{"fields", {{"inner", {{"booleanValue", true}}}}}}}}},
        {"emptyList", {{"arrayValue", json::object()}}},
    };
    ASSERT_EQ(patch(own(""), fields).status, 200);
    const json stored = get(own("")).json["fields"];
    EXPECT_EQ(stored["text"]["stringValue"], "naïve ✓");
    EXPECT_EQ(stored["big"]["integerValue"], "9007199254740993");
    // What comes back is the canonical form, not the text sent: the number -12 becomes the string
    // "-12", and the null's enum name becomes a JSON null.
    EXPECT_EQ(stored["number"]["integerValue"], "-12");
    EXPECT_EQ(stored["double"]["doubleValue"], 0.1);
    EXPECT_EQ(stored["nan"]["doubleValue"], "NaN");
    EXPECT_EQ(stored["nothing"], json({{"nullValue", nullptr}}));
    // Noon at offset +01:00 is 11:00 in UTC, and the fraction keeps its three digits.
    EXPECT_EQ(stored["when"]["timestampValue"], "2026-12-15T11:00:00.120Z");
    EXPECT_EQ(stored["list"]["arrayValue"]["values"][1]["stringValue"], "b");
    EXPECT_EQ(stored["map"]["mapValue"]["fields"]["inner"]["booleanValue"], true);
    // An empty array comes back without a "values" key, just as it was sent.
    EXPECT_EQ(stored["emptyList"], json({{"arrayValue", json::object()}}));
}

TEST_F(DocumentEndpointsTest, MalformedRequestsGetInvalidArgument)
{
    // Wraps a string in 25 maps. Each map costs three JSON objects, mapValue, fields and x, so the
    // text nests about 75 deep.
    json deep = {{"stringValue", "leaf"}};
    for (int i = 0; i < 25; ++i) {
        deep = {{"mapValue", {{"fields", {{"x", deep}}}}}};
    }
    // Most bodies are raw text because a json object could not carry them: one is cut off, and
    // 33e33215 overflows a double. 9223372036854775808 is 2^63, one more than the largest signed
    // 64-bit integer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", R"({"fields":)"},
        {"number beyond any type", R"({"fields":{"a":{"doubleValue":33e33215}}})"},
        {"unknown kind", R"({"fields":{"a":{"stringValu":"x"}}})"},
        {"two kinds", R"({"fields":{"a":{"stringValue":"x","booleanValue":true}}})"},
        {"integer out of range", R"({"fields":{"a":{"integerValue":"9223372036854775808"}}})"},
        {"bad timestamp", R"({"fields":{"a":{"timestampValue":"yesterday"}}})"},
        {"array in array", R"({"fields":{"a":{"arrayValue":{"values":[{"arrayValue":{}}]}}}})"},
        {"reserved name", R"({"fields":{"__name__":{"stringValue":"x"}}})"},
        {"too deep", json{{"fields", {{"a", deep}}}}.dump()},
        {"unknown document key", R"({"fieldz":{}})"},
    };
    // All cases go to the same path, one the user may write, so a refusal can only be about the
    // body.
    for (const auto& [what, body] : cases) {
        const auto reply = server.send("PATCH", TestServer::documentsPath(own("")), body, session.idToken);
        EXPECT_EQ(reply.status, 400) << what << ": " << reply.body;
        EXPECT_EQ(reply.json["error"]["status"], "INVALID_ARGUMENT") << what;
    }
    // A document id of two dots is refused as a name, on a read too, instead of being taken as a
    // step up to the parent.
    const auto badPath = server.send("GET", TestServer::documentsPath(own("/signatures/..")), {}, session.idToken);
    EXPECT_EQ(badPath.status, 400);
}

TEST_F(DocumentEndpointsTest, JsonBodiesAreLimitedInSizeAndDepth)
{
    // The brackets are never closed, so the body is both too deep and incomplete; either way the
    // answer has to be an orderly 400.
    const std::string nested(200, '[');
    const auto deep = server.send("PATCH", TestServer::documentsPath(own("")), "{\"fields\":" + nested, session.idToken);
    EXPECT_EQ(deep.status, 400);
    // The text alone is 1100000 bytes, more than 1 MiB. Size has its own status, 413, which tells
    // it apart from the 400 for content the server cannot accept.
    const std::string huge = json{{"fields", {{"a", {{"stringValue", std::string(1100000, 'x')}}}}}}.dump();
    const auto large = server.send("PATCH", TestServer::documentsPath(own("")), huge, session.idToken);
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(large.json["error"]["code"], 413);
}

TEST_F(DocumentEndpointsTest, ListingPagesThroughACollectionInNameOrder)
{
    // Written out of order, so that sorted pages cannot be a by-product of insertion order.
    for (const std::string id : {"c", "a", "e", "b", "d"}) {
        patch(own("/signatures/" + id), {{"id", {{"stringValue", id}}}});
    }
    // This document lies below signatures/a, in a collection of its own, and must not turn up when
    // signatures is listed.
    patch(own("/signatures/a/deeper/x"), {{"id", {{"stringValue", "x"}}}});
    std::vector<std::string> seen;
    std::string token;
    int pages = 0;
    do {
        const auto page = get(own("/signatures"), "?pageSize=2" + (token.empty() ? "" : "&pageToken=" + token));
        ASSERT_EQ(page.status, 200) << page.body;
        for (const auto& document : page.json["documents"]) {
            seen.push_back(document["fields"]["id"]["stringValue"]);
        }
        // The last page has no token, and the default turns that into the empty string that ends
        // the loop. Five documents at two a page give 2, 2 and 1, so three pages.
        token = page.json.value("nextPageToken", "");
        ++pages;
    } while (!token.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(pages, 3);
    // A collection without documents is not an error, and its answer leaves out the "documents"
    // key altogether.
    EXPECT_EQ(get(own("/empty")).json, json::object());
}

TEST_F(DocumentEndpointsTest, BatchGetReportsFoundAndMissingDocumentsInOrder)
{
    patch(own(""), {{"id", {{"stringValue", "x"}}}});
    // The missing document is asked for first, so an answer that listed found documents before
    // missing ones would fail.
    const auto reply = post("batchGet", {{"documents", {TestServer::documentName(own("/signatures/none")),
                                                        TestServer::documentName(own(""))}}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_EQ(reply.json.size(), 2u);
    EXPECT_EQ(reply.json[0]["missing"], TestServer::documentName(own("/signatures/none")));
    EXPECT_EQ(reply.json[1]["found"]["fields"]["id"]["stringValue"], "x");
    EXPECT_TRUE(reply.json[1].contains("readTime"));
}

TEST_F(DocumentEndpointsTest, BatchGetAnswersEachDocumentOnceAndWithinBounds)
{
    // 300 << 10 is 307200 bytes. Answered a thousand times over, this one document would make a
    // reply of about 307 MB; answered once, it fits under the 400 KiB checked below.
    patch(own(""), {{"text", {{"stringValue", std::string(300 << 10, 'l')}}}});
    const json thousandTimes(std::vector<std::string>(1000, TestServer::documentName(own(""))));
    const auto repeated = post("batchGet", {{"documents", thousandTimes}});
    // Only the start of the body is printed on failure, as the whole could be huge.
    ASSERT_EQ(repeated.status, 200) << repeated.body.substr(0, 200);
    EXPECT_EQ(repeated.json.size(), 1u) << "a document named again is answered once";
    EXPECT_LT(repeated.body.size(), 400u << 10);

    // One name more than the thousand accepted above. All are the same document, so the count is
    // taken before repeats are dropped.
    const json tooMany(std::vector<std::string>(1001, TestServer::documentName(own(""))));
    EXPECT_EQ(post("batchGet", {{"documents", tooMany}}).json["error"]["status"], "INVALID_ARGUMENT");

    // Large documents that together would make an answer beyond bounds.
    json large = json::array();
    // Sixty different documents of 307200 bytes come to about 18 MB. The number of names is well
    // within bounds here, so it is the size of the answer that must be refused.
    for (int document = 0; document < 60; ++document) {
        const std::string path = own("/signatures/large" + std::to_string(document));
        ASSERT_EQ(patch(path, {{"text", {{"stringValue", std::string(300 << 10, 'l')}}}}).status, 200);
        large.push_back(TestServer::documentName(path));
    }
    const auto refused = post("batchGet", {{"documents", large}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_THAT(refused.json["error"]["message"].get<std::string>(), ::testing::HasSubstr("ask for fewer"));
}

TEST_F(DocumentEndpointsTest, RefusedWritesAreRefusedBeforeTheirFieldsAreReadAndFieldPathsAreBounded)
{
    // A value the server would refuse, in a write nobody may make: the
    // rules answer first.
    const json badValue = {{"weird", {{"notAValueType", 1}}}};
    // The same kind of value earns a 400 in a permitted write, so a 403 here shows that access was
    // decided before the fields were parsed.
    const json signedOutWrite = {{{"update", {{"name", TestServer::documentName(own("/signatures/a"))}, {"fields", badValue}}}}};
    const auto signedOut = server.send("POST", TestServer::documentsPath() + ":commit", json{{"writes", signedOutWrite}}.dump());
    EXPECT_EQ(signedOut.status, 403) << signedOut.body;
    // Signed in this time, but aimed at another user's document. The patch and the create below
    // check the same order on the other two ways to write.
    const json foreignWrite = {{{"update", {{"name", TestServer::documentName("users/someone-else")}, {"fields", badValue}}}}};
    EXPECT_EQ(post("commit", {{"writes", foreignWrite}}).status, 403);
    EXPECT_EQ(server.send("PATCH", TestServer::documentsPath("users/someone-else"), json{{"fields", badValue}}.dump(),
                          session.idToken).status,
              403);
    EXPECT_EQ(server.send("POST", TestServer::documentsPath("elsewhere"), json{{"fields", badValue}}.dump(),
                          session.idToken).status,
              403);

    std::string longPath = "a";
    // Grows by two characters from one, so it stops at 1501, the first odd length above 1500.
    while (longPath.size() <= 1500) {
        longPath += ".a";
    }
    const json longMask = {{{"update", {{"name", TestServer::documentName(own(""))}, {"fields", json::object()}}},
                            {"updateMask", {{"fieldPaths", {longPath}}}}}};
    const auto refused = post("commit", {{"writes", longMask}});
    EXPECT_EQ(refused.json["error"]["status"], "INVALID_ARGUMENT");
    // The path has 1501 characters, so an answer of under 1000 cannot contain it.
    EXPECT_LT(refused.body.size(), 1000u) << "the refusal does not echo the path";
    // The bound has to hold for a mask in the query string as well as for one in a commit body.
    EXPECT_EQ(patch(own(""), json::object(), "?updateMask.fieldPaths=" + longPath).status, 400);
}

TEST_F(DocumentEndpointsTest, CommitAppliesAllWritesOrNone)
{
    // The second write also asks for a server-side time, which the server fills in rather than the
    // client.
    const json writes = {
        {{"update", {{"name", TestServer::documentName(own("/signatures/a"))}, {"fields", {{"n", {{"integerValue", "1"}}}}}}}},
        {{"update", {{"name", TestServer::documentName(own(""))}, {"fields", {{"id", {{"stringValue", "x"}}}}}}},
         {"updateTransforms", {{{"fieldPath", "createdDate"}, {"setToServerValue", "REQUEST_TIME"}}}}},
    };
    const auto committed = post("commit", {{"writes", writes}});
    ASSERT_EQ(committed.status, 200) << committed.body;
    ASSERT_EQ(committed.json["writeResults"].size(), 2u);
    // Results stand in the order of the writes, so index 1 is the write with the transform. The
    // time it reports, the time stored and the commit time must be one and the same value.
    EXPECT_EQ(committed.json["writeResults"][1]["transformResults"][0]["timestampValue"], committed.json["commitTime"]);
    EXPECT_EQ(get(own("")).json["fields"]["createdDate"]["timestampValue"], committed.json["commitTime"]);

    // The delete comes first and would succeed alone; the update then fails because b does not
    // exist. If writes took effect one by one, a would already be gone when the commit is refused.
    const json failing = {
        {{"delete", TestServer::documentName(own("/signatures/a"))}},
        {{"update", {{"name", TestServer::documentName(own("/signatures/b"))}, {"fields", json::object()}}},
         {"updateMask", {{"fieldPaths", {"n"}}}},
         {"currentDocument", {{"exists", true}}}},
    };
    const auto refused = post("commit", {{"writes", failing}});
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(get(own("/signatures/a")).status, 200);

    const auto updateTime = get(own("/signatures/a")).json["updateTime"];
    // A document that exists but has changed since the given time is a failed precondition, not a
    // 404. Sending back the exact updateTime just read makes the same delete go through.
    const json stale = {{{"delete", TestServer::documentName(own("/signatures/a"))},
                         {"currentDocument", {{"updateTime", "2000-01-01T00:00:00Z"}}}}};
    EXPECT_EQ(post("commit", {{"writes", stale}}).json["error"]["status"], "FAILED_PRECONDITION");
    const json current = {{{"delete", TestServer::documentName(own("/signatures/a"))},
                           {"currentDocument", {{"updateTime", updateTime}}}}};
    EXPECT_EQ(post("commit", {{"writes", current}}).status, 200);
    EXPECT_EQ(get(own("/signatures/a")).status, 404);
}

TEST_F(DocumentEndpointsTest, RunQueryFiltersOrdersAndLimitsOneCollection)
{
    const std::vector<std::pair<std::string, int>> rows = {{"a", 5}, {"b", 1}, {"c", 3}, {"d", 4}};
    for (const auto& [id, rank] : rows) {
        patch(own("/signatures/" + id), {{"rank", {{"integerValue", std::to_string(rank)}}}, {"kind", {{"stringValue", id == "d" ? "other" : "sig"}}}});
    }
    // This one has no rank, so a filter on rank has to leave it out instead of treating it as
    // zero.
    patch(own("/signatures/e"), {{"kind", {{"stringValue", "sig"}}}});
    // Of the four "sig" documents a, b, c and e, b has rank 1, which is not above 1.5, and e has
    // no rank. That leaves a with 5 and c with 3, in descending order. The bound is a double while
    // the ranks are integers, so the two kinds must compare by value.
    const json query = {
        {"from", {{{"collectionId", "signatures"}}}},
        {"where", {{"compositeFilter", {{"op", "AND"}, {"filters", {
            {{"fieldFilter", {{"field", {{"fieldPath", "kind"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "sig"}}}}}},
            {{"fieldFilter", {{"field", {{"fieldPath", "rank"}}}, {"op", "GREATER_THAN"}, {"value", {{"doubleValue", 1.5}}}}}},
        }}}}}},
        {"orderBy", {{{"field", {{"fieldPath", "rank"}}}, {"direction", "DESCENDING"}}}},
        {"limit", 5},
    };
    const auto reply = post("runQuery", {{"structuredQuery", query}}, own(""));
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_EQ(reply.json.size(), 2u);
    EXPECT_EQ(reply.json[0]["document"]["name"], TestServer::documentName(own("/signatures/a")));
    EXPECT_EQ(reply.json[1]["document"]["name"], TestServer::documentName(own("/signatures/c")));

    // The limit is given here as an object with a value, the other accepted spelling. Without an
    // orderBy the results follow the names, so skipping one gives b.
    json limited = {{"from", {{{"collectionId", "signatures"}}}}, {"limit", {{"value", 1}}}, {"offset", 1},
                    {"select", {{"fields", {{{"fieldPath", "kind"}}}}}}};
    const auto page = post("runQuery", {{"structuredQuery", limited}}, own(""));
    ASSERT_EQ(page.json.size(), 1u);
    EXPECT_EQ(page.json[0]["document"]["name"], TestServer::documentName(own("/signatures/b")));
    // The select names only "kind", so the stored rank must be left out of the answer.
    EXPECT_FALSE(page.json[0]["document"]["fields"].contains("rank"));

    json none = {{"from", {{{"collectionId", "nothing"}}}}};
    const auto empty = post("runQuery", {{"structuredQuery", none}}, own(""));
    // No match still yields one element, which carries the read time and no document. Clients
    // therefore cannot count matches by the size of the array.
    ASSERT_EQ(empty.json.size(), 1u);
    EXPECT_FALSE(empty.json[0].contains("document"));
    EXPECT_TRUE(empty.json[0].contains("readTime"));
}

TEST_F(DocumentEndpointsTest, RunQueryReadsLargeCollectionsPageByPage)
{
    // More documents than one page, ranked out of name order.
    json writes = json::array();
    for (int number = 0; number < 1300; ++number) {
        // 7919 and 1300 have no common factor, so each rank from 0 to 1299 occurs exactly once,
        // scattered over the names: number 1 gets 119, number 2 gets 238, number 11 gets 9.
        const int rank = (number * 7919) % 1300;
        writes.push_back({{"update", {{"name", TestServer::documentName(own("/signatures/" + std::to_string(number)))},
                                      {"fields", {{"rank", {{"integerValue", std::to_string(rank)}}},
                                                  {"even", {{"booleanValue", number % 2 == 0}}}}}}}});
        // Sends batches of 500, 500 and 300. The second condition flushes the last, partly filled
        // one.
        if (writes.size() == 500 || number == 1299) {
            ASSERT_EQ(post("commit", {{"writes", writes}}).status, 200);
            writes = json::array();
        }
    }
    // Usable only for queries that match something, since the single element of an empty answer
    // has no document to take a rank from.
    const auto ranksOf = [this](const json& query) {
        const auto reply = post("runQuery", {{"structuredQuery", query}}, own(""));
        std::vector<long> ranks;
        for (const auto& result : reply.json) {
            ranks.push_back(std::stol(result["document"]["fields"]["rank"]["integerValue"].get<std::string>()));
        }
        return ranks;
    };
    const json from = {{{"collectionId", "signatures"}}};
    // Descending ranks start 1299, 1298; the offset skips those two and the limit takes the next
    // three. Sorting each page on its own would give other numbers.
    EXPECT_EQ(ranksOf({{"from", from}, {"orderBy", {{{"field", {{"fieldPath", "rank"}}}, {"direction", "DESCENDING"}}}},
                       {"offset", 2}, {"limit", 3}}),
              (std::vector<long>{1297, 1296, 1295}));
    // Half of the 1300 numbers are even, hence 650. No direction is given, which means ascending.
    const auto evens = ranksOf({{"from", from},
                                {"where", {{"fieldFilter", {{"field", {{"fieldPath", "even"}}}, {"op", "EQUAL"},
                                                            {"value", {{"booleanValue", true}}}}}}},
                                {"orderBy", {{{"field", {{"fieldPath", "rank"}}}}}}});
    ASSERT_EQ(evens.size(), 650u);
    EXPECT_TRUE(std::is_sorted(evens.begin(), evens.end()));
    EXPECT_EQ(ranksOf({{"from", from}, {"limit", 2}}).size(), 2u);
}

TEST_F(DocumentEndpointsTest, UnsupportedRequestsGetAClearError)
{
    // The operator is a number where a string belongs. A wrong JSON type must end in a 400 and not
    // in a server error.
    const auto wrongType = post("runQuery", {{"structuredQuery", {{"from", {{{"collectionId", "signatures"}}}},
        {"where", {{"fieldFilter", {{"field", {{"fieldPath", "a"}}}, {"op", 5}}}}}}}}, own(""));
    EXPECT_EQ(wrongType.status, 400);
    // Valid requests for features the server does not have get 501, so a client can tell them from
    // its own mistakes.
    const auto cursor = post("runQuery", {{"structuredQuery", {{"from", {{{"collectionId", "signatures"}}}}, {"startAt", {{"values", json::array()}}}}}}, own(""));
    EXPECT_EQ(cursor.status, 501);
    EXPECT_EQ(cursor.json["error"]["status"], "UNIMPLEMENTED");
    EXPECT_EQ(post("beginTransaction", json::object()).json["error"]["status"], "UNIMPLEMENTED");
    EXPECT_EQ(post("commit", {{"writes", json::array()}, {"transaction", "abc"}}).status, 501);
    // The time transform is supported in a commit, an increment is not. It has to be refused
    // openly, because skipping it would report success for a change never made.
    const json increment = {{{"update", {{"name", TestServer::documentName(own(""))}, {"fields", json::object()}}},
                             {"updateTransforms", {{{"fieldPath", "n"}, {"increment", {{"integerValue", "1"}}}}}}}};
    EXPECT_EQ(post("commit", {{"writes", increment}}).status, 501);
    // The user's document does not exist in this test, so the 501 also shows that the parameter is
    // rejected before any lookup could give a 404.
    EXPECT_EQ(get(own(""), "?readTime=2026-01-01T00:00:00Z").status, 501);
    EXPECT_EQ(server.send("GET", "/v1/projects/other-project/databases/(default)/documents/" + own(""), {}, session.idToken).status, 404);
}

}  // namespace
}  // namespace inkvane::testing
