/*
 * Keeps the signed-in account's user record, its signatures and the shared templates in Firestore,
 * and removes the account's image files through a StorageService. FirebaseAuthManager supplies the
 * account; loadOrCreateCurrentUser turns it into currentUser, which the signature and template
 * calls need, so the user has to be loaded before them. Answers arrive through completions: typed
 * Firestore fields are decoded into model objects, and failures travel as CloudError. Signature
 * writes are counted so that a caller can wait for them to settle. deleteUserData chains its
 * removals and deletes the account last, while signOut empties the shared state before the account
 * is signed out.
 */
#include "cloud/FirebaseManager.h"

#include <utility>

#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/FirebaseUserDocument.h"
#include "cloud/FirestoreClient.h"
#include "cloud/JsonAnswer.h"
#include "core/DebugLog.h"
#include "model/CompanySignature.h"
#include "model/FirestoreValueCodec.h"
#include "model/PeopleCsv.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"

namespace inkvane {
namespace {

using nlohmann::json;

constexpr const char* usersCollection = "users";
constexpr const char* signaturesCollection = "signatures";
constexpr const char* templatesCollection = "signatureTemplates";

std::string userPath(const std::string& userId) { return std::string(usersCollection) + "/" + userId; }

// The signatures sit below the user's own document: for the user id "u1" the path is
// "users/u1/signatures".
std::string signaturesPath(const std::string& userId) { return userPath(userId) + "/" + signaturesCollection; }

std::string describe(const CloudError& error) { return error.localizedDescription().toStdString(); }

// Takes Firestore's typed form, in which a text is {"stringValue": "x"}, turns it into plain JSON
// and hands that to the decoder as text. A record that throws on the way becomes nullopt, so
// callers choose between skipping it and reporting it.
std::optional<Signature> signatureFromFields(const json& fields)
{
    try {
        return SignatureDecoder::decode(FirestoreValueCodec::fromFields(fields).dump());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// For documents from a listing, which carry their values under "fields"; getDocument hands over
// the fields directly, so its callers use signatureFromFields. The catch here covers taking
// "fields" out, since the inner call handles its own failures.
std::optional<Signature> signatureFrom(const json& document)
{
    try {
        return signatureFromFields(JsonAnswer::object(document, "fields"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The template id of the company signature's mark, when it names one.
std::optional<std::string> markedTemplateId(const json& fields)
{
    const json mark = fields.value(CompanySignature::templateIdField, json::object());
    const auto id = mark.find("stringValue");
    // The type test comes before the text is read, because get<std::string>() throws on any other
    // JSON type. An id with "/" is refused since it is appended to the templates path, where "a/b"
    // would address something deeper than one template.
    if (id == mark.end() || !id->is_string() || id->get<std::string>().empty()
        || id->get<std::string>().find('/') != std::string::npos) {
        return std::nullopt;
    }
    return id->get<std::string>();
}

// The details with the account's address for the e-mail field, when the
// template uses one that the member left empty.
FieldValues detailsWithAccountEmail(FieldValues details, const Signature& templateSignature)
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    if (!account || account->email.isEmpty()) {
        return details;
    }
    for (const std::string& name : SignatureFields::namesIn(templateSignature)) {
        // The probe text is nothing but the placeholder, "{{name}}" for a field called name, so it
        // tells whether the details can fill that single field. An address the member entered is
        // therefore kept, and fields that are not e-mail fields are left alone.
        if (PeopleCsv::isEmailField(name) && !SignatureFields::filledText("{{" + name + "}}", details)) {
            details[name] = account->email.toStdString();
        }
    }
    return details;
}

// The document id is the last component of the document's resource name.
std::string documentId(const json& document)
{
    const auto name = JsonAnswer::text(document, "name");
    // "projects/p/databases/d/documents/users/u1/signatures/abc" gives "abc". Without a slash
    // rfind returns npos, npos + 1 wraps to 0, and the whole text is the id.
    return name.substr(name.rfind('/') + 1);
}

// Counts down a group of parallel operations and keeps the last error.
struct ParallelGroup {
    std::size_t remaining = 0;
    std::optional<CloudError> lastError;
};

// Starts one operation per item, all at once; `then` gets the last error
// reported once every one has reported (at once for no items).
template <typename Item, typename Start>
void forEachAtOnce(const std::vector<Item>& items, Start start, ErrorCompletion then)
{
    if (items.empty()) {
        then(std::nullopt);
        return;
    }
    // The callbacks share ownership of the group, so the count outlives this call for as long as
    // an operation has yet to report.
    auto group = std::make_shared<ParallelGroup>();
    // The full count is set before the first start. Counting up inside the loop would let an
    // operation that reports at once bring the count to 0 and run `then` while items are still
    // waiting.
    group->remaining = items.size();
    for (const auto& item : items) {
        start(item, [group, then](std::optional<CloudError> error) {
            if (error) {
                // "Last" follows the order of the reports, not of the items, and a later success
                // does not erase it. With three items where the second report fails, the count
                // goes 3, 2, 1, 0 and `then` receives that second report's error.
                group->lastError = std::move(error);
            }
            // Each operation must report exactly once: a missing report would keep `then` from
            // running, and a second one would throw the count off.
            if (--group->remaining == 0) {
                then(group->lastError);
            }
        });
    }
}

}  // namespace

bool FirebaseManager::isValidDocumentId(const std::string& id)
{
    // The length test keeps the two underscore pairs from overlapping: "___" both starts and ends
    // with "__" but is not counted as reserved, while "____" is. The size is in bytes, so a
    // character outside ASCII counts more than once towards the limit.
    const bool reserved = id.size() >= 4 && id.starts_with("__") && id.ends_with("__");
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos &&
           id.size() <= maxDocumentIdBytes && !reserved;
}

FirebaseManager& FirebaseManager::shared()
{
    static FirebaseManager instance;
    return instance;
}

// The Firestore client is owned; the storage service is only pointed to and starts out as the
// shared one.
FirebaseManager::FirebaseManager()
    : firestore_(std::make_unique<FirestoreClient>()), storage_(&FirebaseStorageService::shared())
{
}

// Defined here because the header only declares FirestoreClient, and unique_ptr needs the complete
// type to delete it.
FirebaseManager::~FirebaseManager() = default;

// Reaches the Firestore client alone; the storage service has a configure of its own.
void FirebaseManager::configure(const ServicesConfig& config) { firestore_->configure(config); }

// The pointer is not owned, so the service must outlive its use here, including listings and
// deletions still under way. deleteImageFiles uses it without a null check.
void FirebaseManager::setStorage(StorageService* storage) { storage_ = storage; }

void FirebaseManager::fetchCurrentUser(UserCompletion completion)
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    if (!account) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    // The uid is captured with the request and compared again when the answer comes. If u1 signs
    // out and u2 signs in meanwhile, u1's document must not become currentUser for u2.
    firestore_->getDocument(userPath(account->uid.toStdString()),
                            [this, uid = account->uid, completion = std::move(completion)](
                                std::optional<json> fields, std::optional<CloudError> error) {
                                if (!isSignedIn(uid)) {
                                    // Signed out meanwhile: as if no account had been signed in.
                                    completion(std::nullopt, std::nullopt);
                                    return;
                                }
                                adoptUserDocument(std::move(fields), std::move(error), completion);
                            });
}

void FirebaseManager::loadOrCreateCurrentUser(UserCompletion completion)
{
    fetchCurrentUser([this, completion = std::move(completion)](auto user, auto error) {
        // Only NOT_FOUND leads to creation. A network failure or an unreadable document is passed
        // on as it is, since writing a fresh record then could replace one that exists. The answer
        // with neither user nor error, for no signed-in account, also leaves here.
        if (!error || !error->isNotFound()) {
            completion(std::move(user), std::move(error));
            return;
        }
        createNewFirebaseUser([this, completion](auto created, auto createError) {
            if (created) {
                // createNewFirebaseUser only writes and reports the record; it becomes current
                // here, before the completion runs, so the caller can already use the signature
                // methods.
                currentUser = created;
            }
            completion(std::move(created), std::move(createError));
        });
    });
}

bool FirebaseManager::isSignedIn(const QString& uid)
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    return account && account->uid == uid;
}

void FirebaseManager::adoptUserDocument(std::optional<json> fields, std::optional<CloudError> error,
                                        const UserCompletion& completion)
{
    if (error) {
        // NOT_FOUND is the ordinary answer for an account that has no record yet, so it stays out
        // of the log but still reaches the caller.
        if (!error->isNotFound()) {
            debugLog(describe(*error));
        }
        completion(std::nullopt, std::move(error));
        return;
    }
    try {
        // fromFields throws before the assignment takes place, so a document that cannot be
        // decoded leaves the earlier currentUser untouched. It is reported as DATA_LOSS rather
        // than NOT_FOUND, which keeps loadOrCreateCurrentUser from writing a blank record over it.
        currentUser = FirebaseUserDocument::fromFields(*fields);
    } catch (const std::exception& decodingFailure) {
        completion(std::nullopt,
                   CloudError::local(QStringLiteral("DATA_LOSS"), QString::fromUtf8(decodingFailure.what())));
        return;
    }
    completion(currentUser, std::nullopt);
}

// Writes a record holding just the id and the creation time, at the path built from the account's
// uid. The user is captured by value and reported only once the write has succeeded.
void FirebaseManager::createNewFirebaseUser(UserCompletion completion)
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    if (!account) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    FirebaseUser user;
    user.id = account->uid.toStdString();
    user.createdDate = std::chrono::system_clock::now();
    firestore_->setDocument(userPath(user.id), FirebaseUserDocument::toFields(user),
                            [user, completion = std::move(completion)](std::optional<CloudError> error) {
                                if (error) {
                                    debugLog("Error createNewFirebaseUser: " + describe(*error));
                                    completion(std::nullopt, std::move(error));
                                    return;
                                }
                                completion(user, std::nullopt);
                            });
}

void FirebaseManager::updateUserFields(const json& fields, ErrorCompletion completion)
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    if (!account) {
        return;
    }
    // The conversion is finished before anything is sent: a value that has no Firestore form ends
    // in INVALID_ARGUMENT with the document unchanged. currentUser is not updated here, so its
    // copy of the fields stays as it was.
    json typedFields;
    try {
        typedFields = FirestoreValueCodec::toFields(fields);
    } catch (const std::exception& failure) {
        completion(CloudError::local(QStringLiteral("INVALID_ARGUMENT"), QString::fromUtf8(failure.what())));
        return;
    }
    firestore_->updateFields(userPath(account->uid.toStdString()), typedFields, std::move(completion));
}

// Needs currentUser: without it nothing is requested and the completion does not run. The other
// signature and template calls below share this rule.
void FirebaseManager::getSignatures(SignaturesCompletion completion)
{
    if (!currentUser) {
        return;
    }
    listSignatures(signaturesPath(currentUser->id), std::move(completion));
}

void FirebaseManager::getTemplateSignatures(SignaturesCompletion completion)
{
    // The templates are shared, so the user's id plays no part in the path; currentUser only has
    // to be present.
    if (!currentUser) {
        return;
    }
    listSignatures(templatesCollection, std::move(completion));
}

// Works in two reads: the company document names a template id, then readCompanyTemplate fetches
// that template. A missing company document, a mark without a usable id and a missing template all
// end as "no signature, no error"; other failures keep their error.
void FirebaseManager::getCompanyTemplate(SignatureCompletion completion)
{
    if (!currentUser) {
        return;
    }
    firestore_->getDocument(CompanySignature::documentPath, [this, completion = std::move(completion)](
                                                                std::optional<json> fields,
                                                                std::optional<CloudError> error) {
        if (error) {
            completion(std::nullopt, error->isNotFound() ? std::nullopt : std::move(error));
            return;
        }
        const auto templateId = markedTemplateId(*fields);
        if (!templateId) {
            completion(std::nullopt, std::nullopt);
            return;
        }
        readCompanyTemplate(*templateId, completion);
    });
}

void FirebaseManager::readCompanyTemplate(const std::string& templateId, SignatureCompletion completion)
{
    firestore_->getDocument(
        std::string(templatesCollection) + "/" + templateId,
        [completion = std::move(completion)](std::optional<json> fields, std::optional<CloudError> error) {
            if (error) {
                completion(std::nullopt, error->isNotFound() ? std::nullopt : std::move(error));
                return;
            }
            auto templateSignature = signatureFromFields(*fields);
            // A template that exists but cannot be decoded is an error, unlike a missing one, so
            // the caller can tell broken data from no company signature.
            if (!templateSignature) {
                completion(std::nullopt, CloudError::local(QStringLiteral("DATA_LOSS"),
                                                           QStringLiteral("The company signature's template is not "
                                                                          "a signature.")));
                return;
            }
            completion(std::move(templateSignature), std::nullopt);
        });
}

void FirebaseManager::getCompanySignature(SignatureCompletion completion)
{
    getCompanyTemplate([this, completion = std::move(completion)](std::optional<Signature> templateSignature,
                                                                  std::optional<CloudError> error) {
        // currentUser is tested again because signOut may have cleared it while the two reads were
        // running. In that case error is empty and the answer is simply "none".
        if (!templateSignature || !currentUser) {
            completion(std::nullopt, std::move(error));
            return;
        }
        const FieldValues details = detailsWithAccountEmail(currentUser->details, *templateSignature);
        completion(CompanySignature::forMember(*templateSignature, details), std::nullopt);
    });
}

void FirebaseManager::listSignatures(const std::string& collectionPath, SignaturesCompletion completion)
{
    firestore_->listDocuments(collectionPath, [completion = std::move(completion)](
                                                  std::optional<std::vector<json>> documents,
                                                  std::optional<CloudError> error) {
        if (error) {
            debugLog("Error getting signatures: " + describe(*error));
            completion(std::nullopt, std::move(error));
            return;
        }
        std::vector<Signature> signatures;
        for (const auto& document : *documents) {
            // Documents that do not decode are left out so that one of them cannot hide the
            // others: five documents with one unreadable give four signatures and no error.
            if (auto signature = signatureFrom(document)) {
                signatures.push_back(std::move(*signature));
            }
        }
        completion(std::move(signatures), std::nullopt);
    });
}

void FirebaseManager::addEmailSignature(const Signature& signature, ErrorCompletion completion)
{
    if (!currentUser) {
        return;
    }
    writeSignature(signaturesPath(currentUser->id), signature, std::move(completion));
}

void FirebaseManager::addTemplateSignature(const Signature& signature, ErrorCompletion completion)
{
    if (!currentUser) {
        return;
    }
    writeSignature(templatesCollection, signature, std::move(completion));
}

void FirebaseManager::writeSignature(const std::string& collectionPath, const Signature& signature,
                                     ErrorCompletion completion)
{
    // The id becomes the last part of the path, so it is checked before anything is sent. Writes
    // refused here or by the encoding below never enter the pending count.
    if (!isValidDocumentId(signature.id)) {
        completion(CloudError::local(QStringLiteral("INVALID_ARGUMENT"),
                                     QStringLiteral("The signature's id cannot name a document.")));
        return;
    }
    json fields;
    try {
        fields = FirestoreValueCodec::toFields(json::parse(SignatureEncoder::toJsonText(signature)));
    } catch (const std::exception& failure) {
        completion(CloudError::local(QStringLiteral("INVALID_ARGUMENT"), QString::fromUtf8(failure.what())));
        return;
    }
    // Raised before the request goes out, so that whenSignatureWritesSettle counts this write from
    // the start and the decrement in the answer has its match.
    ++pendingSignatureWrites_;
    firestore_->setDocument(collectionPath + "/" + signature.id, fields, [this, completion = std::move(completion)](std::optional<CloudError> error) {
        if (error) {
            debugLog("Error adding email signature: " + describe(*error));
        }
        // The completion runs while this write still counts. If it starts another write, the count
        // goes 1, 2, 1 and the waiting functions stay queued until that one is answered too.
        completion(std::move(error));
        if (--pendingSignatureWrites_ == 0) {
            // The queue is taken out before it runs. A waiting function may start a write and
            // register again; that lands in the fresh, empty queue instead of changing the vector
            // being walked.
            for (auto& then : std::exchange(signatureWritesSettled_, {})) {
                then();
            }
        }
    });
}

void FirebaseManager::whenSignatureWritesSettle(std::function<void()> then)
{
    if (pendingSignatureWrites_ == 0) {
        then();
        return;
    }
    signatureWritesSettled_.push_back(std::move(then));
}

void FirebaseManager::deleteEmailSignature(const std::string& signatureId, ErrorCompletion completion)
{
    if (!currentUser) {
        return;
    }
    deleteSignature(signaturesPath(currentUser->id), signatureId, std::move(completion));
}

void FirebaseManager::deleteTemplateSignature(const std::string& signatureId, ErrorCompletion completion)
{
    if (!currentUser) {
        return;
    }
    deleteSignature(templatesCollection, signatureId, std::move(completion));
}

void FirebaseManager::deleteSignature(const std::string& collectionPath, const std::string& signatureId,
                                      ErrorCompletion completion)
{
    // The id is appended to the collection path: an empty one would leave no document name and one
    // with "/" would address another level. Deletions are not part of the pending write count.
    if (!isValidDocumentId(signatureId)) {
        completion(CloudError::local(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Not a signature id.")));
        return;
    }
    firestore_->deleteDocument(collectionPath + "/" + signatureId, [completion = std::move(completion)](std::optional<CloudError> error) {
        if (error) {
            debugLog("Error deleting email signature: " + describe(*error));
        }
        completion(std::move(error));
    });
}

// Each step runs whatever the previous one reported, so one attempt gets
// as far as it can; the account itself is deleted only when nothing of its
// data is left, since afterwards nobody could reach what remained. A second
// attempt finishes what a first could not.
void FirebaseManager::deleteUserData(const std::string& userId, ErrorCompletion completion)
{
    if (!FirebaseAuthManager::shared().currentAccount()) {
        completion(CloudError::local(QStringLiteral("NOT_SIGNED_IN"), QStringLiteral("No account is signed in.")));
        return;
    }
    // Files go first, then signatures, then the user document. The id is captured by value because
    // the steps run after the caller's reference may be gone, and the earlier errors are carried
    // along to the last step.
    deleteImageFiles(userId, [this, userId, completion = std::move(completion)](std::optional<CloudError> filesError) {
        if (filesError) {
            debugLog("Error deleting images:" + describe(*filesError));
        }
        deleteSignatureDocuments(userId, [this, userId, completion, filesError](std::optional<CloudError> signaturesError) {
            deleteUserDocument(userId, [completion, filesError, signaturesError](std::optional<CloudError> documentError) {
                // The error of the latest failed step wins. If files and signatures failed but the
                // user document was deleted, the signatures' error is reported and the account is
                // kept.
                if (auto error = documentError ? documentError : signaturesError ? signaturesError : filesError) {
                    completion(std::move(error));
                    return;
                }
                FirebaseAuthManager::shared().deleteCurrentAccount(completion);
            });
        });
    });
}

void FirebaseManager::deleteImageFiles(const std::string& userId, ErrorCompletion then)
{
    const auto folder = storage_->reference().child(userPath(userId) + "/images");
    storage_->listAll(folder, [this, then = std::move(then)](std::optional<StorageListResult> listing,
                                                             std::optional<CloudError> error) {
        // If the folder cannot be listed, no file is deleted and the error goes to deleteUserData,
        // which still runs its next steps.
        if (error || !listing) {
            then(std::move(error));
            return;
        }
        forEachAtOnce(
            listing->items,
            [this](const StorageReference& item, ErrorCompletion done) { storage_->deleteObject(item, std::move(done)); },
            then);
    });
}

// Works on the listed documents without decoding them, so a signature that listSignatures would
// skip as unreadable is deleted as well. The deletions run at once and `then` gets the last error
// among them.
void FirebaseManager::deleteSignatureDocuments(const std::string& userId, ErrorCompletion then)
{
    firestore_->listDocuments(signaturesPath(userId), [this, userId, then = std::move(then)](
                                                          std::optional<std::vector<json>> documents,
                                                          std::optional<CloudError> error) {
        if (error) {
            debugLog("Error deleting email signature: " + describe(*error));
            then(std::move(error));
            return;
        }
        std::vector<std::string> paths;
        for (const auto& document : *documents) {
            if (auto id = documentId(document); isValidDocumentId(id)) {
                // The path is rebuilt from the user id and the bare document id, since the client
                // takes paths relative to the database while a listed name is the full resource
                // name.
                paths.push_back(signaturesPath(userId) + "/" + id);
            }
        }
        forEachAtOnce(
            paths,
            [this](const std::string& path, ErrorCompletion done) {
                firestore_->deleteDocument(path, [done = std::move(done)](std::optional<CloudError> error) {
                    if (error) {
                        debugLog("Error deleting email signature: " + describe(*error));
                    }
                    done(std::move(error));
                });
            },
            then);
    });
}

void FirebaseManager::deleteUserDocument(const std::string& userId, ErrorCompletion then)
{
    firestore_->deleteDocument(userPath(userId), [then = std::move(then)](std::optional<CloudError> error) {
        if (error) {
            debugLog("Error deleting images:" + describe(*error));
        }
        then(std::move(error));
    });
}

// Observers run while currentUser and the account are still present, so they can tell who is
// leaving. The account step comes last; if it throws, the list and currentUser have already been
// cleared.
void FirebaseManager::signOut()
{
    SignatureLists::shared().signatures.clear();
    // A copy: an observer may register another while the list runs.
    const auto observers = signOutObservers;
    for (const auto& observer : observers) {
        observer.notification();
    }
    currentUser.reset();
    FirebaseAuthManager::shared().signOut();
}

}  // namespace inkvane
