/*
 * Carries out the command-line tool's account commands through the cloud managers. Those report
 * through callbacks; awaitCompletion() turns each call into returned values, so a command reads
 * from top to bottom. The commands that read or store signatures and images first load the user
 * record, which needs a signed-in account. A failure that ends a command is thrown as CliError,
 * while pushing and refreshing report a single item's problem on err_, go on with the rest and
 * return 1. The services are set up once per process, before the first command runs.
 */
#include "cli/AccountCommands.h"

#include "cli/AwaitCompletion.h"
#include "cli/CliError.h"
#include "cli/PasswordReader.h"
#include "cloud/CloudError.h"
#include "cloud/FileCredentialStore.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/FirestoreClient.h"
#include "cloud/MemoryCredentialStore.h"
#include "core/FileText.h"
#include "mailclients/CompanySignatureRefresh.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"

#include <iostream>
#include <ostream>
#include <tuple>

namespace inkvane {
namespace {

// Does not return, so code after a call may rely on the error being absent. The message joins both
// parts, as in "sign-in failed: " followed by the error's own description.
[[noreturn]] void fail(const std::string& what, const CloudError& error)
{
    throw CliError(what + ": " + error.localizedDescription().toStdString());
}

// Takes the sign-in call as a function, so that signing up and signing in share the waiting and
// the error handling; start is handed the completion it has to call.
std::optional<AuthAccount> authenticate(const std::function<void(FirebaseAuthManager::AccountCompletion)>& start)
{
    const auto [account, error] = awaitCompletion<std::optional<AuthAccount>, std::optional<CloudError>>(start);
    if (error) {
        fail("sign-in failed", *error);
    }
    return account;
}

// The user record of the signed-in account, created the first time as the
// application's sign-in does. A failed read never creates one.
FirebaseUser loadOrCreateUserRecord()
{
    auto [user, error] = awaitCompletion<std::optional<FirebaseUser>, std::optional<CloudError>>(
        [](auto done) { FirebaseManager::shared().loadOrCreateCurrentUser(done); });
    // The load can also end with neither a user nor an error. A local error stands in for that
    // case, so that fail() has something to describe.
    if (error || !user) {
        fail("could not load the user record", error.value_or(CloudError::local("NOT_SIGNED_IN", "no account")));
    }
    return *user;
}

// login, logout and signup are for a server's accounts.
void refuseInLocalMode(const std::string& command)
{
    // Called before a password is asked for or the session is touched, so in local mode the
    // command stops without any effect.
    if (FirebaseApp::isLocalMode()) {
        throw CliError(command + " applies to server mode: without a server configured, the commands use this "
                                 "computer's local profile, which needs no sign-in");
    }
}

// The id becomes the file name: "abc" is written to abc.json in the directory. It is therefore
// checked before the path is built. A signature with an unusable id is named on err and skipped,
// and the caller goes on with the others; this does not change the command's result.
void writeSignatureFile(const std::filesystem::path& directory, const Signature& signature, std::ostream& out,
                        std::ostream& err)
{
    if (!FirebaseManager::isValidDocumentId(signature.id)) {
        err << "inkvane-cli: skipped a signature whose id is not a file name: " << signature.id << '\n';
        return;
    }
    const auto file = directory / (signature.id + ".json");
    FileText::writeAtomically(file, SignatureEncoder::toJsonText(signature, true) + "\n");
    out << file.string() << '\n';
}

}  // namespace

// The flag is shared by all instances, so setUp runs for the first one only and a different setUp
// given later is not called. The flag is set after setUp returns: if setUp throws, the next
// instance tries again.
AccountCommands::AccountCommands(std::ostream& out, std::ostream& err, ServicesSetUp setUp) : out_(out), err_(err)
{
    static bool servicesReady = false;
    if (!servicesReady) {
        setUp();
        servicesReady = true;
    }
}

// The default way to set up the services, which decides where the sign-in is kept. With no place
// for a session file it is held in memory and ends with the run. Being static, the function has no
// err_ to write to, so the notices go to std::cerr.
void AccountCommands::setUpApplicationServices()
{
    const auto sessionFile = FileCredentialStore::cliSessionFile();
    if (!sessionFile) {
        std::cerr << "inkvane-cli: neither HOME nor XDG_CONFIG_HOME is set, so no sign-in is kept beyond this run\n";
        FirebaseApp::configure(std::make_unique<MemoryCredentialStore>());
        return;
    }
    FirebaseApp::configure(std::make_unique<FileCredentialStore>(
        *sessionFile,
        [](const std::filesystem::path& file) {
            std::cerr << "inkvane-cli: no keyring answered; the sign-in is kept in " << file.string()
                      << ", readable only by you (logout removes it)\n";
        },
        [](const std::filesystem::path& file, const std::string& reason) {
            std::cerr << "inkvane-cli: the saved sign-in in " << file.string() << " was ignored, as " << reason
                      << "; sign in again to replace it\n";
        }));
}

void AccountCommands::requireAccount()
{
    if (!FirebaseAuthManager::shared().currentAccount()) {
        throw CliError("not signed in (use inkvane-cli login --email EMAIL)");
    }
}

// The account is checked first, so that a user who is not signed in is told which command to use.
// Callers may ignore the returned record: uploadImage() counts on the load having filled
// FirebaseManager's currentUser.
FirebaseUser AccountCommands::loadUserRecord()
{
    requireAccount();
    return loadOrCreateUserRecord();
}

int AccountCommands::signUp(const std::string& email, const std::optional<std::string>& passwordFile)
{
    refuseInLocalMode("signup");
    return startSession(&FirebaseAuthManager::createAccount, email, passwordFile, "Signed up as ");
}

int AccountCommands::logIn(const std::string& email, const std::optional<std::string>& passwordFile)
{
    refuseInLocalMode("login");
    return startSession(&FirebaseAuthManager::signIn, email, passwordFile, "Signed in as ");
}

// The member pointer chooses between creating an account and signing in; everything else is the
// same for both. The user record is loaded before success is reported, so a failure there ends the
// command with an error although the sign-in has already happened.
int AccountCommands::startSession(PasswordSignIn method, const std::string& email,
                                  const std::optional<std::string>& passwordFile, const char* report)
{
    const auto password = QString::fromStdString(PasswordReader::read(passwordFile));
    const auto account = authenticate([&](auto done) {
        (FirebaseAuthManager::shared().*method)(QString::fromStdString(email), password, done);
    });
    loadOrCreateUserRecord();
    out_ << report << account->email.toStdString() << " (" << account->uid.toStdString() << ")\n";
    return 0;
}

int AccountCommands::logOut()
{
    refuseInLocalMode("logout");
    // Being signed out already is not a failure: the command says so and returns 0.
    if (!FirebaseAuthManager::shared().currentAccount()) {
        out_ << "Not signed in\n";
        return 0;
    }
    try {
        FirebaseManager::shared().signOut();
    } catch (const CloudError& error) {
        // By the message's account the session has ended at this point and only the stored copy
        // remains, which is why the text tells the two apart.
        fail("signed out here, but the saved sign-in could not be removed", error);
    }
    out_ << "Signed out\n";
    return 0;
}

int AccountCommands::whoAmI()
{
    requireAccount();
    const auto account = *FirebaseAuthManager::shared().currentAccount();
    // A local profile is shown by its uid alone. In server mode the line holds the e-mail and the
    // uid, with "(no e-mail)" in the first place when the account has none.
    if (FirebaseApp::isLocalMode()) {
        out_ << "local profile " << account.uid.toStdString() << '\n';
        return 0;
    }
    out_ << (account.email.isEmpty() ? "(no e-mail)" : account.email.toStdString()) << ' '
         << account.uid.toStdString() << '\n';
    return 0;
}

int AccountCommands::pullSignatures(const std::filesystem::path& directory) { return writeSignatures(directory, false); }

int AccountCommands::pullTemplates(const std::filesystem::path& directory) { return writeSignatures(directory, true); }

// Both pull commands end here; the flag only chooses which list is asked for, as the two calls
// take the same kind of completion.
int AccountCommands::writeSignatures(const std::filesystem::path& directory, bool templates)
{
    loadUserRecord();
    auto& manager = FirebaseManager::shared();
    auto [signatures, error] = awaitCompletion<std::optional<std::vector<Signature>>, std::optional<CloudError>>(
        [&](auto done) { templates ? manager.getTemplateSignatures(done) : manager.getSignatures(done); });
    if (error) {
        fail("could not read the signatures", *error);
    }
    // Created after the list has arrived, so a failed read leaves no new directory behind. An
    // account without signatures still gets an empty one.
    std::filesystem::create_directories(directory);
    for (const auto& signature : *signatures) {
        writeSignatureFile(directory, signature, out_, err_);
    }
    return 0;
}

// Each file has its own try block: if the second of three cannot be decoded, the first and third
// are still stored and the result is 1. A missing account or user record is found before the loop
// and ends the whole command.
int AccountCommands::pushSignatures(const std::vector<std::filesystem::path>& files)
{
    loadUserRecord();
    int status = 0;
    for (const auto& file : files) {
        try {
            const auto signature = SignatureDecoder::decode(FileText::read(file));
            // The id will name the stored document, so an unusable one is turned down before
            // anything is sent.
            if (!FirebaseManager::isValidDocumentId(signature.id)) {
                throw CliError("the id \"" + signature.id + "\" cannot name a stored signature");
            }
            const auto [error] = awaitCompletion<std::optional<CloudError>>(
                [&](auto done) { FirebaseManager::shared().addEmailSignature(signature, done); });
            if (error) {
                fail("could not store the signature", *error);
            }
            out_ << "Stored " << signature.id << '\n';
        } catch (const std::exception& problem) {
            err_ << "inkvane-cli: " << file.string() << ": " << problem.what() << '\n';
            status = 1;
        }
    }
    return status;
}

// Works in three stages: the image is uploaded, its address is fetched, and the slot and address
// are added to the user record. Nothing is rolled back when a later stage fails, so the messages
// say that the upload itself is done.
int AccountCommands::uploadImage(const std::filesystem::path& image)
{
    loadUserRecord();
    // The file is read and made into JPEG data here, so a file that is no image is refused before
    // the upload starts.
    const auto data = FirebaseImageManager::compressedJpegDataFromFile(QString::fromStdString(image.string()));
    if (!data) {
        throw CliError(image.string() + ": not an image that can be read");
    }
    const auto [upload] = awaitCompletion<std::optional<FirebaseImageManager::SlotUpload>>(
        [&](auto done) { FirebaseImageManager::shared().uploadJpegData(*data, nullptr, done); });
    // This completion carries no error, only an empty value, so no reason can be given.
    if (!upload) {
        throw CliError("the upload was refused");
    }
    auto& storage = FirebaseStorageService::shared();
    const auto [url, urlError] = awaitCompletion<std::optional<QUrl>, std::optional<CloudError>>(
        [&](auto done) { storage.downloadUrl(storage.reference().child(upload->metadata.fullPath), done); });
    if (urlError) {
        fail("uploaded, but the address could not be had", *urlError);
    }
    const auto address = url->toString(QUrl::FullyEncoded).toStdString();
    // The upload may have read the user record again to find a free slot.
    FirebaseUser user = *FirebaseManager::shared().currentUser;
    // The entry is added to a copy, and the field is sent with the whole list, old entries
    // included; sending the new entry alone would not keep the others.
    user.imageUploadDetails.push_back(ImageUploadDetail{upload->slot, address});
    const auto [updateError] = awaitCompletion<std::optional<CloudError>>([&](auto done) {
        FirebaseManager::shared().updateUserFields({{"imageUploadDetails", user.imageUploadDetailsFieldValue()}}, done);
    });
    if (updateError) {
        fail("uploaded, but the user record could not be updated", *updateError);
    }
    // The shared record takes the new entry only once the update has succeeded, so after a failure
    // it does not claim an image the stored record lacks.
    FirebaseManager::shared().currentUser = user;
    out_ << address << '\n';
    return 0;
}

// The account is copied and the images and signatures are listed before the deletion, because the
// report below needs them when they no longer exist. If either list cannot be had, the command
// ends with nothing deleted.
int AccountCommands::deleteAccount()
{
    requireAccount();
    const auto account = *FirebaseAuthManager::shared().currentAccount();
    const std::string uid = account.uid.toStdString();
    const auto images = storedImages(uid);
    const auto signatures = storedSignatureIds(uid);
    const auto [error] = awaitCompletion<std::optional<CloudError>>(
        [&](auto done) { FirebaseManager::shared().deleteUserData(uid, done); });
    if (error) {
        fail("the account could not be deleted (nothing is lost by trying again)", *error);
    }
    // The cached record describes data that is now gone, so it is dropped before anything else can
    // use it.
    FirebaseManager::shared().currentUser.reset();
    for (const auto& image : images) {
        out_ << "Deleted image " << image << '\n';
    }
    for (const auto& id : signatures) {
        out_ << "Deleted signature " << id << '\n';
    }
    // Local mode has no sign-up to return to, so a new profile is started at once and later
    // commands have one to work with.
    if (FirebaseApp::isLocalMode()) {
        FirebaseApp::startFreshLocalProfile();
        out_ << "Deleted the user record and the local profile " << uid << "; a new, empty profile takes its place\n";
        return 0;
    }
    out_ << "Deleted the user record and the account " << account.email.toStdString() << " (" << uid << ")\n";
    return 0;
}

std::vector<std::string> AccountCommands::storedImages(const std::string& uid)
{
    auto& storage = FirebaseStorageService::shared();
    const auto [listing, error] = awaitCompletion<std::optional<StorageListResult>, std::optional<CloudError>>(
        [&](auto done) { storage.listAll(storage.reference().child("users/" + uid + "/images"), done); });
    if (error) {
        fail("could not list the account's images", *error);
    }
    std::vector<std::string> paths;
    // A missing listing is treated like an empty one, so an account without images gives an empty
    // result.
    for (const auto& item : listing ? listing->items : std::vector<StorageReference>{}) {
        paths.push_back(item.fullPath());
    }
    return paths;
}

std::vector<std::string> AccountCommands::storedSignatureIds(const std::string& uid)
{
    FirestoreClient documents(FirebaseApp::options());
    const auto [listed, error] = awaitCompletion<std::optional<std::vector<nlohmann::json>>, std::optional<CloudError>>(
        [&](auto done) { documents.listDocuments("users/" + uid + "/signatures", done); });
    if (error) {
        fail("could not list the account's signatures", *error);
    }
    std::vector<std::string> ids;
    for (const auto& document : *listed) {
        const std::string name = document.value("name", std::string());
        // The document's name is a path ending in its id: "documents/users/u1/signatures/abc"
        // gives "abc". With no slash, rfind() returns npos, adding 1 wraps to 0 and the whole name
        // is kept; a document without a name gives an empty id.
        ids.push_back(name.substr(name.rfind('/') + 1));
    }
    return ids;
}

int AccountCommands::pullCompanySignature(const std::filesystem::path& directory)
{
    loadUserRecord();
    auto [signature, error] = awaitCompletion<std::optional<Signature>, std::optional<CloudError>>(
        [&](auto done) { FirebaseManager::shared().getCompanySignature(done); });
    if (error) {
        fail("could not read the company signature", *error);
    }
    // Having no company signature is not a cloud error, so it is told apart from a failed read and
    // gets its own message.
    if (!signature) {
        throw CliError("there is no company signature: an administrator has not chosen its template");
    }
    std::filesystem::create_directories(directory);
    writeSignatureFile(directory, *signature, out_, err_);
    return 0;
}

// Failures come at two levels: an error for the whole run ends the command, while one inside a
// report concerns a single installation. With two installations of which one fails, the other is
// still reported as refreshed and the result is 1.
int AccountCommands::refreshCompanySignature()
{
    loadUserRecord();
    const auto [reports, error] =
        awaitCompletion<std::vector<SignatureInstallations::Report>, std::optional<CloudError>>(
            [&](auto done) { CompanySignatureRefresh::run(done); });
    if (error) {
        fail("could not read the company signature", *error);
    }
    int status = 0;
    for (const SignatureInstallations::Report& report : reports) {
        if (report.error) {
            err_ << "inkvane-cli: " << SignatureInstallations::describe(report.installation) << ": " << *report.error
                 << '\n';
            status = 1;
        } else {
            out_ << "Refreshed the company signature in " << SignatureInstallations::describe(report.installation)
                 << ".\n";
        }
    }
    // No reports means there was nothing to refresh, which counts as success, so the result stays
    // 0.
    if (reports.empty()) {
        out_ << "The company signature is installed nowhere, or there is none.\n";
    }
    return status;
}

}  // namespace inkvane
