/*
 * Follows starter content from a resource folder to what the running backend serves: loading it,
 * seeding it, seeding again after changes, and the seed command. ContentFolder builds and loads a
 * small folder; the fixture seeds the result into its server and reads it back over HTTP as an
 * administrator. Tests compare the seeding report with the stored documents and images, so a wrong
 * count and a wrong write both show. The load and command tests at the end run without the
 * fixture.
 */
#include "core/FileText.h"
#include "model/FirestoreValueCodec.h"
#include "model/SignatureDecoder.h"
#include "render/HtmlEscaper.h"
#include "render/HtmlGenerator.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "server/StarterContentSeeder.h"
#include "tests/server/ServerCommand.h"
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace inkvane::testing {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

const std::filesystem::path shippedResources = std::filesystem::path(INKVANE_SOURCE_DIR) / "resources";

std::string shippedIcon(const std::string& name) { return FileText::read(shippedResources / "icons" / name); }

// A signature record in its JSON form whose logo and one icon name starter
// images by their object names.
std::string templateText(const std::string& id, int logoSize = 80, const std::string& icon = "icons/phone-dark.png")
{
    // A brace list of pairs that start with a string becomes a JSON object. The extra braces
    // around the entry make "entries" an array holding one object; without them it would become an
    // object itself.
    const json record = {
        {"id", id},
        {"shouldShowLogoDivider", true},
        {"logoSpacingFromContent", 10},
        {"isTemplateSignature", true},
        {"entries",
         {{{"detailText", "+1 212 555 0147"}, {"fontSize", 12}, {"url", "+1 212 555 0147"}, {"textIsBold", false},
           {"row", 0}, {"column", 0}, {"textColor", "#333333"}, {"iconSize", 14}, {"textIsItalicized", false},
           {"isBottomEntry", false}, {"iconUrl", "seeded:" + icon}, {"padding", 5}}}},
        {"logoUrl", "seeded:placeholders/placeholder-logo.png"},
        {"logoSize", logoSize},
        {"contentPadding", 10},
    };
    return record.dump(2);
}

// A small resource folder of starter content: two icons, the placeholder
// logo and the templates written into it.
class ContentFolder {
public:
    // Starts with three sound images, so a test that adds one template has four items to seed. The
    // bytes are real PNG files because loading refuses an icon that is not one.
    ContentFolder()
    {
        write("icons/phone-dark.png", shippedIcon("phone-dark.png"));
        write("icons/phone-color.png", shippedIcon("phone-color.png"));
        write("placeholders/placeholder-logo.png",
              FileText::read(shippedResources / "placeholders" / "placeholder-logo.png"));
    }

    void write(const std::string& relativePath, const std::string& bytes) const
    {
        // Creates the subfolder on first use. Writing a path a second time replaces the file,
        // which is how the upgrade test changes its content.
        std::filesystem::create_directories((m_folder.path() / relativePath).parent_path());
        FileText::writeAtomically(m_folder.path() / relativePath, bytes);
    }
    void writeTemplate(const std::string& id, int logoSize = 80) const
    {
        write("templates/" + id + ".json", templateText(id, logoSize));
    }
    // Reads the folder as it stands now, so files written after one load take part in the next.
    StarterContent load() const { return StarterContent::load(m_folder.path()); }

private:
    TemporaryDirectory m_folder;
};

// The backend with an administrator, to publish and change templates as
// one does.
class StarterContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin = server.signUp("admin@example.com");
        ServerContext context(server.options());
        // The role is granted after sign-up, so admin.idToken is older than the role. The tests
        // publish with that token, and so rely on the grant reaching tokens already issued.
        AdminTasks(context).grantAdmin(admin.email);
    }

    StarterContentSeeder::Report seed(const StarterContent& content, const std::string& publicUrl = {})
    {
        // Each call opens its own context on the server's options. What a later seeding knows of
        // an earlier one must therefore come from stored data, not from an object kept between
        // calls.
        ServerContext context(server.options());
        return StarterContentSeeder(context, publicUrl.empty() ? server.baseUrl() : publicUrl).seed(content);
    }

    TestServer::Reply templateDocument(const std::string& id)
    {
        return server.send("GET", TestServer::documentsPath("signatureTemplates/" + id), {}, admin.idToken);
    }
    int publish(const std::string& id, const std::string& recordText)
    {
        // Wraps the record as a document with the single member "fields". The doubled braces
        // matter: a single pair would build a two-element array instead.
        const json document = {{"fields", FirestoreValueCodec::toFields(json::parse(recordText))}};
        return server.send("PATCH", TestServer::documentsPath("signatureTemplates/" + id), document.dump(),
                           admin.idToken)
            .status;
    }
    json objectMetadata(const std::string& name)
    {
        // Without alt=media the object's path answers with its metadata, not its bytes.
        return server.send("GET", TestServer::objectPath(name), {}, admin.idToken).json;
    }

    TestServer server;
    TestServer::Session admin;
};

std::vector<std::string> imageAddressesOf(const Signature& signature)
{
    std::vector<std::string> addresses;
    if (signature.logoUrl) {
        addresses.push_back(*signature.logoUrl);
    }
    for (const auto& entry : signature.entries) {
        if (entry.iconUrl) {
            addresses.push_back(*entry.iconUrl);
        }
    }
    return addresses;
}

bool isPng(const std::string& bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

std::pair<int, int> pngSize(const std::string& bytes)
{
    // Reads four bytes, most significant first: 0, 0, 0, 48 gives 48. The cast keeps bytes from
    // 128 up from turning negative where char is signed. In a PNG the width is at offset 16 and
    // the height at 20, so the input needs at least 24 bytes.
    const auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

TEST_F(StarterContentTest, SeedingAFreshFolderGivesTemplatesThatRenderWithImagesThatAnswer)
{
    const StarterContent content = StarterContent::load(shippedResources);
    const auto report = server.server().seedStarterContent(shippedResources);
    // Nothing was stored before, so each image and template must count as created.
    EXPECT_EQ(report.created, static_cast<int>(content.images().size() + content.templates().size()));

    // An account without the administrator role, to show that ordinary users can read the
    // templates.
    const auto reader = server.signUp("reader@example.com");
    const auto listing = server.send("GET", TestServer::documentsPath("signatureTemplates"), {}, reader.idToken);
    ASSERT_EQ(listing.status, 200);
    ASSERT_GE(listing.json["documents"].size(), 12u);
    std::set<std::string> addresses;
    for (const auto& document : listing.json["documents"]) {
        const Signature signature = SignatureDecoder::decode(FirestoreValueCodec::fromFields(document["fields"]).dump());
        EXPECT_TRUE(signature.isTemplateSignature);
        const std::string html = HtmlGenerator::generateHtml(signature);
        for (const auto& address : imageAddressesOf(signature)) {
            std::string inAttribute;
            // The expected text goes through the escaper too, since an address with a character
            // that escaping changes would not appear in the HTML in its raw form.
            HtmlEscaper::appendAttribute(inAttribute, address);
            EXPECT_THAT(html, HasSubstr("src=\"" + inAttribute + "\""));
            addresses.insert(address);
        }
    }
    // Without this an empty set would skip the loop below and the test would pass without fetching
    // an image.
    ASSERT_FALSE(addresses.empty());
    for (const auto& address : addresses) {
        // Stops the test before the prefix is cut off below, which only makes sense for an address
        // on this server.
        ASSERT_TRUE(address.starts_with(server.baseUrl() + "/v0/b/")) << address;
        // Sent without an ID token: the address alone must be enough to fetch the image.
        const auto image = server.send("GET", address.substr(server.baseUrl().size()));
        EXPECT_EQ(image.status, 200) << address;
        EXPECT_TRUE(isPng(image.body)) << address;
    }
}

TEST_F(StarterContentTest, TheDefaultIconsComeInBothVariantsSmallEnoughForMail)
{
    std::set<std::string> names;
    const StarterContent content = StarterContent::load(shippedResources);
    for (const auto& image : content.images()) {
        if (!image.objectName.starts_with("icons/")) {
            continue;
        }
        names.insert(image.objectName);
        EXPECT_LT(image.bytes.size(), 4096u) << image.objectName;
        EXPECT_EQ(pngSize(image.bytes), std::make_pair(48, 48)) << image.objectName;
    }
    EXPECT_GE(names.size(), 80u);
    for (const std::string stem : {"phone", "email", "website", "linkedin", "x-twitter", "github", "whatsapp"}) {
        EXPECT_TRUE(names.contains("icons/" + stem + "-dark.png")) << stem;
        EXPECT_TRUE(names.contains("icons/" + stem + "-color.png")) << stem;
    }
}

TEST_F(StarterContentTest, SeedingAgainChangesNothingAndANewAddressRewritesOnlyTheTemplates)
{
    ContentFolder folder;
    folder.writeTemplate("alpha");
    const StarterContent content = folder.load();
    // Three images and one template.
    ASSERT_EQ(seed(content).created, 4);
    const std::string updateTime = templateDocument("alpha").json["updateTime"];
    const std::string generation = objectMetadata("icons/phone-dark.png")["generation"];

    EXPECT_TRUE(seed(content).upToDate);
    EXPECT_EQ(templateDocument("alpha").json["updateTime"], updateTime);

    // Templates store absolute image addresses, so a new public address changes the one template.
    // The three images are stored by name and must stay as they are, which the generation check
    // below confirms.
    const auto moved = seed(content, "https://signatures.example.com");
    EXPECT_FALSE(moved.upToDate);
    EXPECT_EQ(moved.updated, 1);
    EXPECT_EQ(moved.unchanged, 3);
    const auto alpha = templateDocument("alpha").json["fields"];
    const std::string logoUrl = alpha["logoUrl"]["stringValue"];
    EXPECT_TRUE(logoUrl.starts_with("https://signatures.example.com/v0/b/")) << logoUrl;
    EXPECT_EQ(objectMetadata("icons/phone-dark.png")["generation"], generation);
}

TEST_F(StarterContentTest, WhatAnAdministratorPublishedUnderTheSameNameSurvives)
{
    // The size 123 differs from the 80 in the starter template, so the stored value tells whose
    // version survived.
    ASSERT_EQ(publish("alpha", templateText("alpha", 123)), 200);
    TemporaryDirectory imported;
    // Another icon's bytes under the starter icon's file name, so the hash reveals an overwrite.
    FileText::writeAtomically(imported / "phone-dark.png", shippedIcon("email-dark.png"));
    ServerContext context(server.options());
    ASSERT_EQ(AdminTasks(context).importIcons(imported.path()).imported.size(), 1u);
    const std::string importedHash = objectMetadata("icons/phone-dark.png")["md5Hash"];

    ContentFolder folder;
    folder.writeTemplate("alpha");
    const auto report = seed(folder.load());
    // The template and the imported icon are kept; the other two images had no rival.
    EXPECT_EQ(report.kept, 2);
    EXPECT_EQ(templateDocument("alpha").json["fields"]["logoSize"]["integerValue"], "123");
    EXPECT_EQ(objectMetadata("icons/phone-dark.png")["md5Hash"], importedHash);
}

TEST_F(StarterContentTest, AnUpgradeUpdatesOnlyWhatTheSeederWroteAndNobodyChanged)
{
    ContentFolder folder;
    for (const char* id : {"alpha", "beta", "gamma"}) {
        folder.writeTemplate(id);
    }
    // The first version, with logo size 80 throughout; the second one uses 96.
    seed(folder.load());
    const std::string token = objectMetadata("icons/phone-dark.png")["downloadTokens"];
    ASSERT_EQ(publish("alpha", templateText("alpha", 123)), 200);
    ASSERT_EQ(server.send("DELETE", TestServer::documentsPath("signatureTemplates/beta"), {}, admin.idToken).status,
              200);

    // Rewrites the three known templates and adds delta, so the second seeding meets a changed, a
    // deleted, an untouched and a new one.
    for (const char* id : {"alpha", "beta", "gamma", "delta"}) {
        folder.writeTemplate(id, 96);
    }
    folder.write("icons/phone-dark.png", shippedIcon("email-dark.png"));
    const auto report = seed(folder.load());

    EXPECT_EQ(report.created, 1);   // delta
    EXPECT_EQ(report.updated, 2);   // gamma, the icon
    EXPECT_EQ(report.kept, 2);      // alpha changed, beta deleted by the administrator
    EXPECT_EQ(templateDocument("alpha").json["fields"]["logoSize"]["integerValue"], "123");
    // After the deletion beta is as absent from the collection as delta, yet only delta may be
    // created: a deletion counts as an administrator's change.
    EXPECT_EQ(templateDocument("beta").status, 404);
    EXPECT_EQ(templateDocument("gamma").json["fields"]["logoSize"]["integerValue"], "96");
    EXPECT_EQ(templateDocument("delta").json["fields"]["logoSize"]["integerValue"], "96");
    // The replaced icon keeps its address, so signatures that use it still show it.
    EXPECT_EQ(objectMetadata("icons/phone-dark.png")["downloadTokens"], token);
}

TEST(StarterContentLoadTest, AFaultNamesTheFileAndWhatIsWrong)
{
    // Each case adds one faulty file to an otherwise sound folder. For the truncated and reserved
    // cases the expected text is just the file name, which leaves the wording of the message open.
    const struct {
        std::string file;
        std::string text;
        std::string fault;
    } cases[] = {
        {"icons/broken.png", "GIF89a not really", "not a PNG image"},
        {"templates/empty.json", "{}", "id"},
        {"templates/truncated.json", "{\"id\": \"x\", ", "templates/truncated.json"},
        {"templates/lost.json", templateText("lost", 80, "icons/missing.png"), "no starter image is named icons/missing.png"},
        {"templates/nested.json", templateText("a/b"), "does not name one template document"},
        {"templates/reserved.json", templateText("__name__"), "templates/reserved.json"},
    };
    for (const auto& fault : cases) {
        ContentFolder folder;
        folder.write(fault.file, fault.text);
        try {
            folder.load();
            // Loading without an exception would otherwise pass unnoticed. An exception that is
            // not a runtime_error escapes the catch and fails the test as well.
            ADD_FAILURE() << fault.file << " loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(fault.file));
            EXPECT_THAT(error.what(), HasSubstr(fault.fault));
        }
    }
}

TEST(ServerSeedCommandTest, SeedsTheShippedContentOnceAndNeedsThePublicAddress)
{
    TemporaryDirectory data;
    const std::string dataOption = "--data " + data.path().string();
    // Without a public address the command must fail and name the option that is needed.
    const auto withoutAddress = ServerCommand::run("seed --port 0 " + dataOption);
    EXPECT_EQ(withoutAddress.status, 1);
    EXPECT_THAT(withoutAddress.output, HasSubstr("--public-url"));

    const auto first = ServerCommand::run("seed --public-url https://signatures.example.com " + dataOption);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("templates for https://signatures.example.com"));
    // The same data folder and address as before, so the second run finds nothing to do and still
    // exits with 0.
    const auto second = ServerCommand::run("seed --public-url https://signatures.example.com " + dataOption);
    EXPECT_EQ(second.status, 0);
    EXPECT_THAT(second.output, HasSubstr("already seeded"));
}

}  // namespace
}  // namespace inkvane::testing
