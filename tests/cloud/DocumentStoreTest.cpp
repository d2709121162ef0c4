/*
 * Runs the user-record, signature, template and account-deletion calls of FirebaseManager against
 * a TestBackend, and a few of them against replaced storage or an address that does not answer.
 * The fixture turns callback-style calls into return values through await; most tests sign up,
 * create the user document, make it current and then act on it. The manager and the auth manager
 * are shared by the whole process, so a test that reconfigures the manager or swaps its storage
 * has to put the old setting back. Several tests also look behind the manager, through a raw
 * FirestoreClient or the backend's store.
 */
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirestoreClient.h"
#include "model/PeopleCsv.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/FakeStorage.h"
#include "tests/cloud/LogCapture.h"
#include "tests/cloud/TestBackend.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using nlohmann::json;
using testing::await;
using testing::LogCapture;
using testing::TestBackend;
using UserResult = std::tuple<std::optional<FirebaseUser>, std::optional<CloudError>>;
using ListResult = std::tuple<std::optional<std::vector<Signature>>, std::optional<CloudError>>;
using Outcome = std::optional<CloudError>;

class DocumentStoreTest : public ::testing::Test {
protected:
    // The manager outlives the fixture, so without this a user left current by the previous test
    // would still be current here.
    void SetUp() override { manager.currentUser.reset(); }

    // Creates the account only, not its user document. A failure is recorded and gives an empty
    // id, so the test goes on running.
    QString signUp(const QString& email)
    {
        const auto [account, error] = await<std::optional<AuthAccount>, std::optional<CloudError>>(
            [&](auto done) { FirebaseAuthManager::shared().createAccount(email, "secret-1", done); });
        EXPECT_TRUE(account);
        return account ? account->uid : QString();
    }
    // A successful fetch also sets manager.currentUser, which createUser does not do.
    UserResult fetchUser()
    {
        return await<std::optional<FirebaseUser>, std::optional<CloudError>>([&](auto done) { manager.fetchCurrentUser(done); });
    }
    UserResult createUser()
    {
        return await<std::optional<FirebaseUser>, std::optional<CloudError>>(
            [&](auto done) { manager.createNewFirebaseUser(done); });
    }
    // Signs up and makes the new user record current.
    FirebaseUser signedUpUser(const QString& email)
    {
        signUp(email);
        auto [user, error] = createUser();
        EXPECT_TRUE(user);
        // Creating the document leaves the current user unset, and the signature calls work on the
        // current user's documents, so it is set by hand. If creation failed, this leaves no
        // current user and the caller gets a default one.
        manager.currentUser = user;
        return user.value_or(FirebaseUser{});
    }
    ListResult signatures()
    {
        return await<std::optional<std::vector<Signature>>, std::optional<CloudError>>(
            [&](auto done) { manager.getSignatures(done); });
    }
    // Returns the error, if there was one, so EXPECT_FALSE(save(x)) means that saving succeeded.
    // await gives a tuple even for a single callback argument, hence std::get<0>.
    Outcome save(const Signature& signature)
    {
        return std::get<0>(await<Outcome>([&](auto done) { manager.addEmailSignature(signature, done); }));
    }
    Outcome deleteUserData(const std::string& userId)
    {
        return std::get<0>(await<Outcome>([&](auto done) { manager.deleteUserData(userId, done); }));
    }
    // Uploads an image into the current user's next free slot.
    std::optional<FirebaseImageManager::SlotUpload> upload()
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::green);
        return std::get<0>(await<std::optional<FirebaseImageManager::SlotUpload>>(
            [&](auto done) { FirebaseImageManager::shared().uploadImage(image, nullptr, done); }));
    }
    std::optional<StorageListResult> listFiles(const std::string& folder)
    {
        auto& storage = FirebaseStorageService::shared();
        return std::get<0>(await<std::optional<StorageListResult>, std::optional<CloudError>>(
            [&](auto done) { storage.listAll(storage.reference().child(folder), done); }));
    }

    TestBackend backend;
    FirebaseManager& manager = FirebaseManager::shared();
};

TEST_F(DocumentStoreTest, MissingUserDocumentIsToldApartFromAFailedRead)
{
    LogCapture log;
    signUp("ann@example.com");
    // The account exists but createUser was not called, so the read is answered with "not found".
    const auto [missing, notFound] = fetchUser();
    EXPECT_FALSE(missing);
    ASSERT_TRUE(notFound);
    EXPECT_TRUE(notFound->isNotFound());
    EXPECT_FALSE(manager.currentUser);

    // The same account with the document service out of reach.
    auto offline = backend.config();
    // Normally nothing listens on port 1, so the request fails to connect instead of being
    // answered. The account is still signed in, which leaves the address as the only difference
    // from the first fetch.
    offline.firestoreBase = QUrl("http://127.0.0.1:1");
    manager.configure(offline);
    const auto [none, failure] = fetchUser();
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the shared
    // manager would keep the dead address.
    manager.configure(backend.config());
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isNotFound());
    EXPECT_TRUE(log.contains(failure->localizedDescription().toStdString()));
    EXPECT_FALSE(manager.currentUser);
}

TEST_F(DocumentStoreTest, NewUserDocumentIsReadBackAndBecomesCurrent)
{
    const auto uid = signUp("bob@example.com");
    const auto [created, createError] = createUser();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->id, uid.toStdString());
    EXPECT_TRUE(created->imageUploadDetails.empty());
    EXPECT_FALSE(manager.currentUser) << "creating does not set the current user";

    // Exactly id, imageUploadDetails and createdDate are stored.
    FirestoreClient raw(backend.config());
    // Reads past the manager, so that a stored field which FirebaseUser does not show would still
    // be noticed.
    const auto [fields, readError] = await<std::optional<json>, std::optional<CloudError>>(
        [&](auto done) { raw.getDocument("users/" + uid.toStdString(), done); });
    ASSERT_TRUE(fields);
    std::vector<std::string> keys;
    for (const auto& [key, value] : fields->items()) {
        keys.push_back(key);
    }
    // A json object iterates in key order, so the expected names are sorted alphabetically,
    // whatever order they were written in.
    EXPECT_EQ(keys, (std::vector<std::string>{"createdDate", "id", "imageUploadDetails"}));

    const auto [fetched, fetchError] = fetchUser();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->id, uid.toStdString());
    EXPECT_TRUE(fetched->createdDate);
    EXPECT_FALSE(fetched->name);
    ASSERT_TRUE(manager.currentUser);
    EXPECT_EQ(manager.currentUser->id, uid.toStdString());
}

TEST_F(DocumentStoreTest, UserRecordArrivingAfterSignOutIsDropped)
{
    signUp("ann@example.com");
    ASSERT_TRUE(std::get<0>(createUser()));
    std::optional<UserResult> answer;
    // Started without await, so that signOut runs before the event loop gets a chance to deliver
    // the answer.
    manager.fetchCurrentUser([&](auto user, auto error) { answer.emplace(user, error); });
    manager.signOut();

    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    // The dropped answer still reaches the callback, with neither user nor error, so a caller
    // waiting for it is not left hanging.
    EXPECT_FALSE(std::get<0>(*answer));
    EXPECT_FALSE(std::get<1>(*answer));
    EXPECT_FALSE(manager.currentUser) << "the signed-out account's record came back";

    // The same when another account has signed in meanwhile.
    signUp("bea@example.com");
    ASSERT_TRUE(std::get<0>(createUser()));
    // Without the reset the next wait would be satisfied by the first answer.
    answer.reset();
    manager.fetchCurrentUser([&](auto user, auto error) { answer.emplace(user, error); });
    manager.signOut();
    // Signing up runs the event loop too, so bea's answer may arrive during this call or in the
    // wait below. Nothing fetches a record for cid, so a current user at the end could only be
    // bea's.
    signUp("cid@example.com");
    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(manager.currentUser) << "bea's record became cid's current user";
}

TEST_F(DocumentStoreTest, UpdatingFieldsKeepsTheOthersAndNeedsTheDocument)
{
    signUp("cleo@example.com");
    // No user document has been created yet, and an update does not create one: it fails as not
    // found.
    const auto [missingDocument] = await<Outcome>([&](auto done) { manager.updateUserFields({{"name", "Cleo"}}, done); });
    ASSERT_TRUE(missingDocument);
    EXPECT_TRUE(missingDocument->isNotFound());

    auto [user, error] = createUser();
    // Slots 1 and 2 are taken, which is why nextImageIndex is expected to be 3 below.
    user->imageUploadDetails = {{1, "https://x/1"}, {2, "https://x/2"}};
    const auto [updated] = await<Outcome>([&](auto done) {
        // createdDate is not among the fields sent, so finding it afterwards shows that an update
        // leaves the other fields alone.
        manager.updateUserFields({{"name", "Cleo"}, {"imageUploadDetails", user->imageUploadDetailsFieldValue()}}, done);
    });
    EXPECT_FALSE(updated);
    const auto [fetched, fetchError] = fetchUser();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->name, "Cleo");
    EXPECT_EQ(fetched->imageUploadDetails, user->imageUploadDetails);
    EXPECT_TRUE(fetched->createdDate);
    EXPECT_EQ(fetched->nextImageIndex(), 3);
}

TEST_F(DocumentStoreTest, SavingTwiceKeepsOneDocumentWithTheSecondVersionInFull)
{
    signedUpUser("dan@example.com");
    auto signature = Signature::makeBlank("https://example.com/logo.png");
    signature.backgroundColor = "#ffffff";
    EXPECT_FALSE(save(signature));
    // The id stays the same while one field is removed and another set. A save that merged fields
    // would keep "#ffffff" from the first version.
    signature.backgroundColor.reset();
    signature.logoSize = 90;
    EXPECT_FALSE(save(signature));
    const auto [list, error] = signatures();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].id, signature.id);
    EXPECT_EQ((*list)[0].logoSize, 90);
    EXPECT_FALSE((*list)[0].backgroundColor) << "writing in full drops fields the record no longer has";
}

// An id that cannot name a document is refused before anything is sent,
// and the refusal reaches the caller like any other failure.
TEST_F(DocumentStoreTest, ASignatureWhoseIdCannotNameADocumentFailsToSave)
{
    signedUpUser("eve@example.com");
    // One byte over the limit; the same limit is met exactly further down and accepted.
    const std::string tooLong(FirebaseManager::maxDocumentIdBytes + 1, 'x');
    for (const std::string& id : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                  std::string("__name__"), tooLong}) {
        Signature signature = Signature::makeBlank("https://example.com/logo.png");
        signature.id = id;
        const Outcome error = save(signature);
        // Only the first 20 characters go into the message, so the overlong id does not flood the
        // test output.
        ASSERT_TRUE(error) << "id " << id.substr(0, 20);
        EXPECT_EQ(error->code, "INVALID_ARGUMENT");
    }
    Signature longest = Signature::makeBlank("https://example.com/logo.png");
    longest.id = std::string(FirebaseManager::maxDocumentIdBytes, 'y');
    EXPECT_FALSE(save(longest));
    const auto [list, error] = signatures();
    ASSERT_TRUE(list);
    // The one document is the longest accepted id, so the six refused saves stored nothing.
    EXPECT_EQ(list->size(), 1u);
}

TEST_F(DocumentStoreTest, MalformedSignatureDocumentIsSkippedSilently)
{
    LogCapture log;
    const auto user = signedUpUser("eli@example.com");
    const auto good = Signature::makeBlank("https://example.com/logo.png");
    save(good);
    FirestoreClient raw(backend.config());
    await<Outcome>([&](auto done) {
        // The id is stored as an integer where a signature has a string, so this document cannot
        // be read as a signature. It is written with the raw client because the manager only takes
        // a Signature.
        raw.setDocument("users/" + user.id + "/signatures/broken", {{"id", {{"integerValue", "5"}}}}, done);
    });
    const auto [list, error] = signatures();
    EXPECT_FALSE(error);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].id, good.id);
    // One bad document neither fails the listing nor leaves a log line; the good signature is
    // still returned.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DocumentStoreTest, TemplatesAreReadByAnyoneAndWrittenOnlyByAdministrators)
{
    LogCapture log;
    signedUpUser("fay@example.com");
    const auto signature = Signature::makeBlank("https://example.com/logo.png");
    // An ordinary account with no administrator grant, so the write is refused. The same account
    // can still read the templates below, and the empty list shows that the refused one was not
    // stored.
    const auto [refused] = await<Outcome>([&](auto done) { manager.addTemplateSignature(signature, done); });
    ASSERT_TRUE(refused);
    EXPECT_TRUE(log.contains("Error adding email signature: " + refused->localizedDescription().toStdString()));
    const auto [templates, error] = await<std::optional<std::vector<Signature>>, std::optional<CloudError>>(
        [&](auto done) { manager.getTemplateSignatures(done); });
    ASSERT_TRUE(templates);
    EXPECT_TRUE(templates->empty());
}

TEST_F(DocumentStoreTest, CompanySignatureIsTheMarkedTemplateFilledWithTheMembersOwnDetails)
{
    ServerOptions options;
    // The context works on the running backend's own data directory, so what AdminTasks and
    // people.import change here is what the client calls then see.
    options.dataDirectory = backend.dataDirectory();
    ServerContext context(options);
    const auto companySignature = [&] {
        return await<std::optional<Signature>, std::optional<CloudError>>(
            [&](auto done) { manager.getCompanySignature(done); });
    };
    signedUpUser("carol@example.com");
    AdminTasks(context).grantAdmin("carol@example.com");
    // Asked before any template is marked: both the signature and the error are empty, and callers
    // must not take the missing signature for a failure.
    const auto [none, noError] = companySignature();
    EXPECT_FALSE(none);
    EXPECT_FALSE(noError) << "no company signature is no failure";

    Signature design = Signature::makeBlank("https://example.com/logo.png");
    design.id = "T-COMPANY";
    design.isTemplateSignature = true;
    for (const char* text : {"{{Name}}", "Phone: {{Phone}}", "{{E-mail}}"}) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = text;
        // The size is read before the entry is added, so the rows are 0, 1 and 2.
        entry.row = static_cast<std::int64_t>(design.entries.size());
        design.entries.push_back(entry);
    }
    // Goes through the client like any other write and succeeds only because carol was made an
    // administrator above.
    ASSERT_FALSE(std::get<0>(await<Outcome>([&](auto done) { manager.addTemplateSignature(design, done); })));
    AdminTasks(context).setCompanySignature("T-COMPANY");

    // Ada's details wait for her account; she gets them when she signs up.
    context.people.import(PeopleCsv::parse("E-mail,Name,Phone\nada@example.com,Ada,\n", "people.csv"));
    signUp("ada@example.com");
    // createUser is not called for Ada: that a fetch finds her document shows that signing up was
    // enough. The fetch also replaces carol's record as the current user.
    ASSERT_TRUE(std::get<0>(fetchUser()));
    const auto texts = [](const Signature& signature) {
        std::vector<std::string> all;
        for (const SignatureEntry& entry : signature.entries) {
            all.push_back(entry.detailText.value_or(""));
        }
        return all;
    };
    const auto [mine, error] = companySignature();
    ASSERT_TRUE(mine) << (error ? error->localizedDescription().toStdString() : "");
    // The filled copy has a fixed id and is no longer a template, so it cannot be mistaken for
    // T-COMPANY itself.
    EXPECT_EQ(mine->id, "company-signature");
    EXPECT_FALSE(mine->isTemplateSignature);
    // The template has three entries but only two come back: Phone has no value, so the whole
    // "Phone: {{Phone}}" entry is left out, label included.
    EXPECT_EQ(texts(*mine), (std::vector<std::string>{"Ada", "ada@example.com"}));

    // Her own change of details shows at the next fetch.
    ASSERT_FALSE(std::get<0>(await<Outcome>([&](auto done) {
        manager.updateUserFields({{"details", {{"Name", "Ada L."}, {"Phone", "555"}, {"E-mail", "a@work.example"}}}},
                                 done);
    })));
    // Fetched again so that the current user carries the changed details before the signature is
    // filled.
    ASSERT_TRUE(std::get<0>(fetchUser()));
    // With a phone number present the second entry returns in its old place, between name and
    // address.
    EXPECT_EQ(texts(*std::get<0>(companySignature())),
              (std::vector<std::string>{"Ada L.", "Phone: 555", "a@work.example"}));
}

TEST_F(DocumentStoreTest, DeletingAMissingSignatureSucceedsAndAFailedListingIsLogged)
{
    LogCapture log;
    signedUpUser("gus@example.com");
    const auto [deleted] = await<Outcome>([&](auto done) { manager.deleteEmailSignature("NO-SUCH-ID", done); });
    // Deleting what is not there counts as success, so a repeated delete does no harm.
    EXPECT_FALSE(deleted);

    // Changes only the local record. The signed-in account is still gus, so the calls below ask
    // for another user's documents and are refused.
    manager.currentUser->id = "someone-else";
    const auto [list, error] = signatures();
    EXPECT_FALSE(list);
    ASSERT_TRUE(error);
    EXPECT_TRUE(log.contains("Error getting signatures: " + error->localizedDescription().toStdString()));
    const auto [refused] = await<Outcome>([&](auto done) { manager.deleteEmailSignature("X", done); });
    ASSERT_TRUE(refused);
    EXPECT_TRUE(log.contains("Error deleting email signature: " + refused->localizedDescription().toStdString()));
}

TEST_F(DocumentStoreTest, DeleteUserDataLeavesNothingOfTheAccountOnTheServer)
{
    const auto user = signedUpUser("hal@example.com");
    save(Signature::makeBlank("https://example.com/a.png"));
    save(Signature::makeBlank("https://example.com/b.png"));
    ASSERT_TRUE(upload());
    ASSERT_TRUE(upload());
    auto store = backend.store();
    // Three documents: the user document itself and its two signatures.
    ASSERT_EQ(store.documentsAt("users/" + user.id).size(), 3u);
    ASSERT_EQ(store.filesAt("users/" + user.id).size(), 2u);

    EXPECT_FALSE(deleteUserData(user.id));
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_TRUE(manager.currentUser) << "the caller signs out afterwards";
    EXPECT_TRUE(store.documentsAt("users/" + user.id).empty());
    EXPECT_TRUE(store.filesAt("users/" + user.id).empty());
    EXPECT_FALSE(store.hasAccount(user.id));
    // Checks the stored image bytes as well as the file records looked at above.
    EXPECT_EQ(store.blobFileCount(), 0u);
}

TEST_F(DocumentStoreTest, AFailedStepKeepsTheAccountAndASecondAttemptFinishes)
{
    LogCapture log;
    const auto user = signedUpUser("jon@example.com");
    save(Signature::makeBlank("https://example.com/a.png"));
    ASSERT_TRUE(upload());
    testing::FakeStorage storage;
    const auto folder = "users/" + user.id + "/images";
    // The fake lists three files although only one image was really uploaded. Deleting 2.jpeg
    // fails, the other two succeed, and the real file is not touched.
    storage.listing = testing::FakeStorage::filesIn(folder, {"1.jpeg", "2.jpeg", "3.jpeg"});
    storage.deleteErrors[folder + "/2.jpeg"] = CloudError::local("PERMISSION_DENIED", "No.");
    manager.setStorage(&storage);
    const auto outcome = deleteUserData(user.id);
    // Must come before the first ASSERT: the fake is a local object, and the shared manager would
    // otherwise keep a pointer to it after the test has returned.
    manager.setStorage(&FirebaseStorageService::shared());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->localizedDescription(), "No.");
    // The fake records each path before it looks for an error, so the failing 2.jpeg is counted as
    // well.
    EXPECT_EQ(storage.deleted.size(), 3u) << "every deletion was tried";
    EXPECT_TRUE(log.contains("Error deleting images:No."));
    EXPECT_TRUE(FirebaseAuthManager::shared().currentAccount()) << "the account stays while data is left";
    auto store = backend.store();
    EXPECT_TRUE(store.hasAccount(user.id));
    EXPECT_TRUE(store.documentsAt("users/" + user.id).empty()) << "the steps after the failed one still ran";

    // The second attempt runs against the real storage and removes the image the fake never
    // touched. The documents are already gone by now, and that must not count as a failure.
    EXPECT_FALSE(deleteUserData(user.id));
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_FALSE(store.hasAccount(user.id));
    EXPECT_TRUE(store.filesAt("users/" + user.id).empty());
}

TEST_F(DocumentStoreTest, DeleteUserDataWithoutAnAccountReportsThat)
{
    const auto user = signedUpUser("kim@example.com");
    // The id is still passed in below, but it is not enough by itself: deletion needs a signed-in
    // account and otherwise leaves the account in place.
    FirebaseAuthManager::shared().signOut();
    const auto outcome = deleteUserData(user.id);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, "NOT_SIGNED_IN");
    EXPECT_TRUE(backend.store().hasAccount(user.id));
}

}  // namespace
}  // namespace inkvane
