/*
 * Exercises the storage endpoints over HTTP: the three ways to upload, then download, listing,
 * deletion, replacement, preconditions and limits, as well as the cleanup at start and the import
 * of icons. The fixture runs a server with small upload limits and one signed-in account, and its
 * helpers build the paths and requests for that account's own folder. Tests usually upload through
 * a helper, then read the object back to see whether a refusal left it alone or a success stored
 * the exact bytes. Restarting the server shows what outlives the process.
 */
#include "core/FileText.h"
#include "server/AdminTasks.h"
#include "server/HttpExchange.h"
#include "server/ServerContext.h"
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;

// Four opening bytes that pass as a JPEG, then filler: 304 bytes in all, well under the 4096-byte
// limit. The explicit length fixes how many bytes are taken from the literal.
const std::string jpegBytes = std::string("\xff\xd8\xff\xe0", 4) + std::string(300, 'j');

// Keeps the call into httplib's internal detail namespace in one place, as a library update may
// change it. The fallback is returned when the header is absent.
std::string headerOf(const httplib::Headers& headers, const char* name, std::size_t index, const char* fallback)
{
    return httplib::detail::get_header_value(headers, name, index, fallback);
}

// Gives each test a fresh server and the account "ada", whose folder the helpers write to.
class StorageEndpointsTest : public ::testing::Test {
protected:
    // Lowers the limits so that a few kilobytes reach them: 4096 bytes for one upload and 16384
    // for the bytes held by open uploads together.
    static ServerOptions smallUploads()
    {
        ServerOptions options;
        options.limits.maxUploadBytes = 4096;
        options.limits.maxOpenUploadBytes = 16 * 1024;
        return options;
    }

    // Builds a plain object name, not yet encoded for a URL; callers encode it themselves or go
    // through objectPath. An empty rest gives the account's folder with its closing slash.
    std::string own(const std::string& rest) const { return "users/" + session.uid + "/" + rest; }
    static std::string bucketPath(const std::string& query = "")
    {
        // The query is appended as it is, so it has to bring its own question mark.
        return std::string("/v0/b/") + TestServer::bucket + "/o" + query;
    }

    TestServer::Reply uploadMedia(const std::string& name, const std::string& bytes, const std::string& type = "image/jpeg",
                                  const std::string& extraQuery = "")
    {
        // The name is encoded because its slashes and odd characters must arrive as one query
        // value. extraQuery follows other parameters and so has to start with "&".
        return server.send("POST", bucketPath("?uploadType=media&name=" + HttpExchange::percentEncode(name) + extraQuery),
                           bytes, session.idToken, {}, type);
    }
    // Starts a resumable upload; the path to continue it at, or the refusal.
    std::variant<std::string, TestServer::Reply> startResumable(const std::string& name, const TestServer::Session& who,
                                                                const std::string& extraQuery = "")
    {
        // No content length is declared here, so a size limit can only take effect once the bytes
        // arrive.
        const auto started = server.send("POST", bucketPath("?name=" + HttpExchange::percentEncode(name) + extraQuery),
                                         json{{"name", name}, {"contentType", "image/jpeg"}}.dump(), who.idToken,
                                         {{"X-Goog-Upload-Protocol", "resumable"}, {"X-Goog-Upload-Command", "start"}});
        // A refusal is handed back whole so that a test can check its status. Callers that expect
        // success use std::get for the string, which throws on a refusal and fails the test.
        if (started.status != 200) {
            return started;
        }
        // The header holds an absolute URL, while send takes a path, so the server's base address
        // is cut off. If the header is missing, substr throws on the empty string instead of
        // returning a wrong path.
        return headerOf(started.headers, "X-Goog-Upload-URL", 0, "").substr(server.baseUrl().size());
    }
    TestServer::Reply continueResumable(const std::string& path, const std::string& bytes, const char* command,
                                        const TestServer::Session& who)
    {
        // The command decides what happens to the upload: "upload" adds a chunk, "upload,
        // finalize" adds the last one and stores the object, and "cancel" drops it. No offset is
        // sent.
        return server.send("POST", path, bytes, who.idToken, {{"X-Goog-Upload-Command", command}},
                           "application/octet-stream");
    }

    // Must stay above session, whose initializer signs up on this server; members are initialized
    // in the order they are declared.
    TestServer server{smallUploads()};
    TestServer::Session session = server.signUp("ada@example.com");
};

TEST_F(StorageEndpointsTest, MediaUploadAnswersWithTheMetadataAndAWorkingDownloadAddress)
{
    const auto reply = uploadMedia(own("images/1.jpeg"), jpegBytes);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["name"], own("images/1.jpeg"));
    EXPECT_EQ(reply.json["bucket"], TestServer::bucket);
    EXPECT_EQ(reply.json["contentType"], "image/jpeg");
    // The size is a decimal string in the JSON, here "304", not a number.
    EXPECT_EQ(reply.json["size"], std::to_string(jpegBytes.size()));
    EXPECT_FALSE(reply.json["downloadTokens"].get<std::string>().empty());

    const std::string download = TestServer::objectPath(own("images/1.jpeg")) + "?alt=media&token="
        + reply.json["downloadTokens"].get<std::string>();
    // No ID token is sent, so the download token in the address has to grant access by itself.
    const auto bytes = server.send("GET", download);
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, jpegBytes);
    // Reading the metadata later must give exactly what the upload answered.
    EXPECT_EQ(server.send("GET", TestServer::objectPath(own("images/1.jpeg")), {}, session.idToken).json, reply.json);

    // After a restart the old address must still work, so both the bytes and the token have to be
    // stored on disk.
    server.restart();
    EXPECT_EQ(server.send("GET", download).body, jpegBytes);
}

TEST_F(StorageEndpointsTest, MultipartUploadTakesNameTypeAndCustomMetadataFromItsFirstPart)
{
    const std::string boundary = "boundary-123";
    const json metadata = {{"name", own("images/2.jpeg")}, {"contentType", "image/jpeg"}, {"metadata", {{"slot", "2"}}}};
    // The line break before each boundary belongs to the boundary, not to the part. Counting it as
    // content would store two extra bytes and fail the comparison below.
    const std::string body = "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + metadata.dump()
        + "\r\n--" + boundary + "\r\nContent-Type: image/jpeg\r\n\r\n" + jpegBytes + "\r\n--" + boundary + "--";
    const auto reply = server.send("POST", bucketPath("?name=" + HttpExchange::percentEncode(own("images/2.jpeg"))), body,
                                   session.idToken, {{"X-Goog-Upload-Protocol", "multipart"}},
                                   "multipart/related; boundary=" + boundary);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["metadata"]["slot"], "2");
    const auto stored = server.send("GET", TestServer::objectPath(own("images/2.jpeg")) + "?alt=media", {}, session.idToken);
    EXPECT_EQ(stored.body, jpegBytes);

    // The body never reaches a closing boundary, so it must be refused instead of stored as far as
    // it goes.
    const auto broken = server.send("POST", bucketPath(), "--x\r\nno end", session.idToken,
                                    {{"X-Goog-Upload-Protocol", "multipart"}}, "multipart/related; boundary=x");
    EXPECT_EQ(broken.status, 400);
}

TEST_F(StorageEndpointsTest, ResumableUploadArrivesInChunksAndFinalizes)
{
    const std::string name = own("images/3.jpeg");
    const auto started = server.send("POST", bucketPath("?name=" + HttpExchange::percentEncode(name)),
                                     json{{"name", name}, {"contentType", "image/jpeg"}}.dump(), session.idToken,
                                     {{"X-Goog-Upload-Protocol", "resumable"},
                                      {"X-Goog-Upload-Command", "start"},
                                      {"X-Goog-Upload-Header-Content-Length", std::to_string(jpegBytes.size())},
                                      {"X-Goog-Upload-Header-Content-Type", "image/jpeg"}});
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string uploadUrl = headerOf(started.headers, "X-Goog-Upload-URL", 0, "");
    ASSERT_THAT(uploadUrl, HasSubstr("upload_id="));
    const std::string uploadPath = uploadUrl.substr(server.baseUrl().size());

    // Sends bytes 0 to 99; the remaining 204 follow from offset 100.
    const auto first = server.send("POST", uploadPath, jpegBytes.substr(0, 100), session.idToken,
                                   {{"X-Goog-Upload-Command", "upload"}, {"X-Goog-Upload-Offset", "0"}},
                                   "application/octet-stream");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(headerOf(first.headers, "X-Goog-Upload-Status", 0, ""), "active");
    // A query reports how much has arrived without adding to it, which lets a client resume after
    // a broken connection.
    const auto query = server.send("POST", uploadPath, "", session.idToken, {{"X-Goog-Upload-Command", "query"}});
    EXPECT_EQ(headerOf(query.headers, "X-Goog-Upload-Size-Received", 0, ""), "100");
    const auto otherAccount = server.signUp("bob@example.com");
    // Knowing the upload address is not enough: another account is refused. Its byte must not be
    // counted either, or the offset of 100 and the final size of 304 would no longer fit.
    EXPECT_EQ(server.send("POST", uploadPath, "x", otherAccount.idToken, {{"X-Goog-Upload-Command", "upload"}},
                          "application/octet-stream").status,
              403);
    const auto last = server.send("POST", uploadPath, jpegBytes.substr(100), session.idToken,
                                  {{"X-Goog-Upload-Command", "upload, finalize"}, {"X-Goog-Upload-Offset", "100"}},
                                  "application/octet-stream");
    ASSERT_EQ(last.status, 200) << last.body;
    EXPECT_EQ(headerOf(last.headers, "X-Goog-Upload-Status", 0, ""), "final");
    EXPECT_EQ(last.json["size"], std::to_string(jpegBytes.size()));
    // Finalizing ends the upload, so its address is unknown afterwards.
    EXPECT_EQ(server.send("POST", uploadPath, "", session.idToken, {{"X-Goog-Upload-Command", "query"}}).status, 404);
}

TEST_F(StorageEndpointsTest, UploadsMustBeImagesWithinTheSizeLimitUnderSafeNames)
{
    // The declared type is image/jpeg, so the refusal has to come from looking at the bytes.
    EXPECT_EQ(uploadMedia(own("images/a.jpeg"), "<html>not an image</html>").status, 400);
    // Image bytes under the wrong image type are refused too.
    EXPECT_EQ(uploadMedia(own("images/a.jpeg"), jpegBytes, "image/png").status, 400);
    // 304 + 5000 = 5304 bytes, above the limit of 4096.
    EXPECT_EQ(uploadMedia(own("images/a.jpeg"), jpegBytes + std::string(5000, 'x')).status, 413);
    // Parent and current folder steps, a leading slash, a backslash, a null character, an empty
    // segment and a name that ends as a folder. The null is added as a one-character string
    // because a literal "\0" would append nothing.
    const std::vector<std::string> badNames = {
        own("../other/x.jpeg"), own("images/../../x.jpeg"), "/" + own("x.jpeg"), own("images\\x.jpeg"),
        own("images/x.jpeg") + std::string(1, '\0'), own("images//x.jpeg"), own("images/"), own("./x.jpeg"),
    };
    for (const auto& name : badNames) {
        const auto reply = uploadMedia(name, jpegBytes);
        EXPECT_EQ(reply.status, 400) << name;
        EXPECT_EQ(reply.json["error"]["code"], 400) << name;
    }
    // The slashes are encoded, so the name must be checked after decoding. The answer is 400 for a
    // bad name, not 404 for an absent object.
    EXPECT_EQ(server.send("GET", std::string("/v0/b/") + TestServer::bucket + "/o/users%2F..%2Fx", {}, session.idToken).status,
              400);
}

TEST_F(StorageEndpointsTest, MultipartAndResumableUploadsMustBeImagesWithinTheSizeLimit)
{
    const std::string tooLarge = jpegBytes + std::string(5000, 'x');
    const std::string notAnImage = "<html>not an image</html>";
    // The URL carries no name here, so the server has to take it from the metadata part.
    const auto multipart = [this](const std::string& name, const std::string& bytes) {
        const std::string boundary = "boundary-123";
        const json metadata = {{"name", name}, {"contentType", "image/jpeg"}};
        const std::string body = "--" + boundary + "\r\nContent-Type: application/json\r\n\r\n" + metadata.dump()
            + "\r\n--" + boundary + "\r\nContent-Type: image/jpeg\r\n\r\n" + bytes + "\r\n--" + boundary + "--";
        return server.send("POST", bucketPath(), body, session.idToken, {{"X-Goog-Upload-Protocol", "multipart"}},
                           "multipart/related; boundary=" + boundary).status;
    };
    // Returns the status of the step that ended the upload: the start if it was refused, otherwise
    // the finalizing request.
    const auto resumable = [this](const std::string& name, const std::string& bytes) {
        const auto started = startResumable(name, session);
        if (const auto* refused = std::get_if<TestServer::Reply>(&started)) {
            return refused->status;
        }
        return continueResumable(std::get<std::string>(started), bytes, "upload, finalize", session).status;
    };
    EXPECT_EQ(multipart(own("images/m1.jpeg"), tooLarge), 413);
    EXPECT_EQ(multipart(own("images/m2.jpeg"), notAnImage), 400);
    // The start declares no length, so the limit has to be applied to the 5304 bytes that arrive.
    EXPECT_EQ(resumable(own("images/r1.jpeg"), tooLarge), 413);
    EXPECT_EQ(resumable(own("images/r2.jpeg"), notAnImage), 400);
    // A resumable upload that declares too large a size is refused at its start.
    const auto declared = server.send("POST", bucketPath("?name=" + HttpExchange::percentEncode(own("images/r3.jpeg"))),
                                      json{{"name", own("images/r3.jpeg")}, {"contentType", "image/jpeg"}}.dump(),
                                      session.idToken,
                                      {{"X-Goog-Upload-Protocol", "resumable"}, {"X-Goog-Upload-Command", "start"},
                                       {"X-Goog-Upload-Header-Content-Length", "999999"}});
    EXPECT_EQ(declared.status, 413);
    // None of the five refused uploads may leave an object behind.
    for (const char* name : {"images/m1.jpeg", "images/m2.jpeg", "images/r1.jpeg", "images/r2.jpeg", "images/r3.jpeg"}) {
        EXPECT_EQ(server.send("GET", TestServer::objectPath(own(name)), {}, session.idToken).status, 404) << name;
    }
}

TEST_F(StorageEndpointsTest, ListingRollsUpFoldersAndPages)
{
    for (const std::string name : {"images/1.jpeg", "images/2.jpeg", "images/3.jpeg", "images/old/4.jpeg", "other/5.jpeg"}) {
        ASSERT_EQ(uploadMedia(own(name), jpegBytes).status, 200);
    }
    // With a slash as delimiter, the three images directly in the folder are items, while
    // images/old/4.jpeg appears only as the prefix images/old/.
    const auto folder = server.send("GET", bucketPath("?delimiter=%2F&prefix=" + HttpExchange::percentEncode(own("images/"))),
                                    {}, session.idToken);
    ASSERT_EQ(folder.status, 200) << folder.body;
    EXPECT_EQ(folder.json["prefixes"], json({own("images/old/")}));
    ASSERT_EQ(folder.json["items"].size(), 3u);
    EXPECT_EQ(folder.json["items"][0], json({{"name", own("images/1.jpeg")}, {"bucket", TestServer::bucket}}));

    // A vector and not a set, so that a folder reported on two pages would show up twice and fail
    // the comparison.
    std::vector<std::string> seen;
    std::string token;
    do {
        const auto page = server.send("GET", bucketPath("?delimiter=%2F&maxResults=2&prefix=" + HttpExchange::percentEncode(own(""))
                                                        + (token.empty() ? "" : "&pageToken=" + token)),
                                      {}, session.idToken);
        // Also ends the loop on a failed page, whose body may hold no usable token.
        ASSERT_EQ(page.status, 200) << page.body;
        for (const auto& prefix : page.json["prefixes"]) {
            seen.push_back(prefix);
        }
        // A missing token reads as empty and marks the last page.
        token = page.json.value("nextPageToken", "");
    } while (!token.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{own("images/"), own("other/")}));
    // The prefix lacks its closing slash, so it does not end at a folder, and the listing is
    // refused.
    EXPECT_EQ(server.send("GET", bucketPath("?prefix=" + HttpExchange::percentEncode(own("images"))), {}, session.idToken).status,
              400);
}

TEST_F(StorageEndpointsTest, DeleteRemovesTheObjectAndItsDownloadAddress)
{
    const auto uploaded = uploadMedia(own("images/1.jpeg"), jpegBytes);
    const std::string path = TestServer::objectPath(own("images/1.jpeg"));
    EXPECT_EQ(server.send("DELETE", path, {}, session.idToken).status, 204);
    EXPECT_EQ(server.send("DELETE", path, {}, session.idToken).status, 404);
    // Without sign-in the old address answers 403, while the owner gets 404 below.
    EXPECT_EQ(server.send("GET", path + "?alt=media&token=" + uploaded.json["downloadTokens"].get<std::string>()).status,
              403);
    EXPECT_EQ(server.send("GET", path, {}, session.idToken).status, 404);
}

TEST_F(StorageEndpointsTest, ReplacingAnObjectKeepsItsDownloadAddress)
{
    const auto first = uploadMedia(own("images/1.jpeg"), jpegBytes);
    const auto second = uploadMedia(own("images/1.jpeg"), jpegBytes + "more");
    // Signatures hold the full address with its token, so a new token on replacement would break
    // images already in use.
    EXPECT_EQ(first.json["downloadTokens"], second.json["downloadTokens"]);
    EXPECT_EQ(server.send("GET", TestServer::objectPath(own("images/1.jpeg")) + "?alt=media", {}, session.idToken).body,
              jpegBytes + "more");
}

TEST_F(StorageEndpointsTest, GenerationPreconditionKeepsAnUploadFromReplacingAnotherObject)
{
    // Generation 0 stands for "no such object yet", so this first upload succeeds and the same
    // condition fails once the object exists.
    const auto first = uploadMedia(own("images/1.jpeg"), jpegBytes, "image/jpeg", "&ifGenerationMatch=0");
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string generation = first.json["generation"];

    const auto taken = uploadMedia(own("images/1.jpeg"), jpegBytes + "other", "image/jpeg", "&ifGenerationMatch=0");
    EXPECT_EQ(taken.status, 412);
    EXPECT_EQ(taken.json["error"]["code"], 412);
    // 1 is not the object's current generation, so the condition fails; "soon" is not a number at
    // all and makes the request itself invalid.
    EXPECT_EQ(uploadMedia(own("images/1.jpeg"), jpegBytes, "image/jpeg", "&ifGenerationMatch=1").status, 412);
    EXPECT_EQ(uploadMedia(own("images/1.jpeg"), jpegBytes, "image/jpeg", "&ifGenerationMatch=soon").status, 400);
    // Starting succeeds although the object exists, and the condition is checked when the upload
    // is finalized. An object created in between is thus protected too.
    const auto resumable = std::get<std::string>(startResumable(own("images/1.jpeg"), session, "&ifGenerationMatch=0"));
    EXPECT_EQ(continueResumable(resumable, jpegBytes, "upload, finalize", session).status, 412);
    EXPECT_EQ(server.send("GET", TestServer::objectPath(own("images/1.jpeg")) + "?alt=media", {}, session.idToken).body,
              jpegBytes);

    // Naming the current generation allows the replacement, which is how a client overwrites only
    // the version it has seen.
    const auto matching = uploadMedia(own("images/1.jpeg"), jpegBytes + "new", "image/jpeg",
                                      "&ifGenerationMatch=" + generation);
    EXPECT_EQ(matching.status, 200) << matching.body;
}

TEST_F(StorageEndpointsTest, OpenResumableUploadsAreLimitedPerAccountAndInMemory)
{
    const auto bob = server.signUp("bob@example.com");
    std::vector<std::string> open;
    // Eight uploads stay open, which is the most one account may have; the next start is refused
    // with 429.
    for (int i = 0; i < 8; ++i) {
        open.push_back(std::get<std::string>(startResumable(own("images/" + std::to_string(i) + ".jpeg"), session)));
    }
    const auto refused = startResumable(own("images/9.jpeg"), session);
    ASSERT_TRUE(std::holds_alternative<TestServer::Reply>(refused));
    EXPECT_EQ(std::get<TestServer::Reply>(refused).status, 429);
    const auto bobs = startResumable("users/" + bob.uid + "/images/1.jpeg", bob);
    ASSERT_TRUE(std::holds_alternative<std::string>(bobs)) << "another account still uploads";

    // The bytes held by open uploads are bounded too (16 KiB here).
    for (std::size_t i = 0; i < 4; ++i) {
        // Four chunks of 4000 bytes make 16000, just under 16384, and each upload stays below its
        // own limit of 4096. The filler is no image, yet it is accepted, since the content is not
        // judged at this point.
        EXPECT_EQ(continueResumable(open[i], std::string(4000, 'j'), "upload", session).status, 200);
    }
    // 16000 + 1000 = 17000 would exceed 16384. The refusal leaves this upload open, so it can be
    // tried again below.
    EXPECT_EQ(continueResumable(open[4], std::string(1000, 'j'), "upload", session).status, 429);
    // Frees 4000 bytes, so the retry brings the total to 13000. It also leaves seven uploads open,
    // which makes room for the new start at the end.
    EXPECT_EQ(continueResumable(open[0], "", "cancel", session).status, 200);
    EXPECT_EQ(continueResumable(open[4], std::string(1000, 'j'), "upload", session).status, 200)
        << "a cancelled upload gives its bytes back";
    EXPECT_TRUE(std::holds_alternative<std::string>(startResumable(own("images/9.jpeg"), session)));
}

TEST_F(StorageEndpointsTest, FilesLeftByACrashAreSweptAtStartAndNamedOnesKept)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(uploadMedia(own("images/kept.jpeg"), jpegBytes).status, 200);
    const fs::path blobs = server.dataDirectory() / "blobs";
    // What a crash leaves: bytes written whose row never committed, a
    // temporary file never renamed, and the bytes of a replaced object
    // whose removal never ran; one was just written by another process.
    const fs::path orphan = blobs / "ab" / "ab0123456789abcdef0123456789abcd";
    // The suffix after the blob's name marks a file that was still being written.
    const fs::path temporary = blobs / "cd" / "cd0123456789abcdef0123456789abcd.tmp-42";
    const fs::path justWritten = blobs / "ef" / "ef0123456789abcdef0123456789abcd";
    for (const auto& file : {orphan, temporary, justWritten}) {
        fs::create_directories(file.parent_path());
        FileText::writeAtomically(file, jpegBytes);
    }
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::recursive_directory_iterator(blobs)) {
        // The kept object's bytes are made old as well, so they survive because a stored object
        // names them and not because they are recent. Only justWritten keeps its fresh time.
        if (entry.is_regular_file() && entry.path() != justWritten) {
            fs::last_write_time(entry.path(), anHourAgo);
        }
    }

    // The sweep runs as the server starts, so the files must be in place and aged before this.
    server.restart();
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(justWritten)) << "it may be about to be committed";
    const auto kept = server.send("GET", TestServer::objectPath(own("images/kept.jpeg")) + "?alt=media", {},
                                  session.idToken);
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.body, jpegBytes);
}

TEST_F(StorageEndpointsTest, IconsImportStoresTheImagesOfAFolder)
{
    TemporaryDirectory folder;
    FileText::writeAtomically(folder / "star.jpeg", jpegBytes);
    FileText::writeAtomically(folder / "notes.txt", "not an image");
    // The import works through its own context on the server's options, while the server keeps
    // running; the listing below shows that the server sees the result.
    ServerContext context(server.options());
    const auto result = AdminTasks(context).importIcons(folder.path());
    // The object name is the file name under icons/. The text file is reported as skipped and does
    // not make the import fail.
    EXPECT_EQ(result.imported, std::vector<std::string>{"icons/star.jpeg"});
    ASSERT_EQ(result.skipped.size(), 1u);
    // Listed with an ordinary account, so the icons are open to users who are not administrators.
    const auto listing = server.send("GET", bucketPath("?delimiter=%2F&prefix=icons%2F"), {}, session.idToken);
    ASSERT_EQ(listing.json["items"].size(), 1u);
    EXPECT_EQ(listing.json["items"][0]["name"], "icons/star.jpeg");
}

}  // namespace
}  // namespace inkvane::testing
