#pragma once

#include "cloud/CloudError.h"
#include "cloud/FirebaseUser.h"
#include "cloud/NotificationObserver.h"
#include "cloud/ServicesConfig.h"
#include "model/Signature.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

class FirestoreClient;
class StorageService;

// The document store: the user document, the user's signatures and the
// shared templates, the current user record, the sign-out observers, and
// the removal of an account's data. One shared instance; main thread only;
// completions run on the main thread, at most once. Every read goes to the
// server (nothing is cached between runs).
class FirebaseManager {
public:
    using UserCompletion = std::function<void(std::optional<FirebaseUser>, std::optional<CloudError>)>;
    using SignaturesCompletion = std::function<void(std::optional<std::vector<Signature>>, std::optional<CloudError>)>;
    using SignatureCompletion = std::function<void(std::optional<Signature>, std::optional<CloudError>)>;

    static FirebaseManager& shared();

    void configure(const ServicesConfig& config);

    std::optional<FirebaseUser> currentUser;
    std::vector<NotificationObserver> signOutObservers;

    // A missing user document reports an error whose code is "NOT_FOUND"
    // (CloudError::isNotFound); any other error means the read itself failed.
    // An answer that arrives once its account is no longer signed in is
    // dropped: currentUser stays as it is and (absent, absent) is reported.
    void fetchCurrentUser(UserCompletion completion);
    void createNewFirebaseUser(UserCompletion completion);
    // The signed-in account's user record, made current: read, or created
    // when the account has none yet (never after a read that failed).
    void loadOrCreateCurrentUser(UserCompletion completion);
    // `fields`: a JSON object of plain values, lists and maps.
    void updateUserFields(const nlohmann::json& fields, ErrorCompletion completion);
    void getSignatures(SignaturesCompletion completion);
    void getTemplateSignatures(SignaturesCompletion completion);
    // The member's company signature: the template an administrator marked
    // as the company's, filled with the current user's details (and, for an
    // e-mail field they leave empty, the account's address). Reports none
    // and no error when no template is marked or the marked one is gone.
    void getCompanySignature(SignatureCompletion completion);
    // The template marked as the company's signature as it stands (its
    // fields unfilled), with the same answers.
    void getCompanyTemplate(SignatureCompletion completion);
    void addEmailSignature(const Signature& signature, ErrorCompletion completion);
    void deleteEmailSignature(const std::string& signatureId, ErrorCompletion completion);
    void addTemplateSignature(const Signature& signature, ErrorCompletion completion);
    void deleteTemplateSignature(const std::string& signatureId, ErrorCompletion completion);
    // Deletes the account's files, signatures and user document, then the
    // account itself, but only when all of that succeeded; otherwise it
    // reports the error of the last failed step and the account stays
    // signed in. Without a signed-in account it reports "NOT_SIGNED_IN".
    void deleteUserData(const std::string& userId, ErrorCompletion completion);
    // Signature writes sent and not yet answered; `then` runs once there are
    // none (at once when there are none now). Quitting waits on this so a
    // save started by leaving the editor is not cut off.
    bool hasPendingSignatureWrites() const { return pendingSignatureWrites_ > 0; }
    void whenSignatureWritesSettle(std::function<void()> then);
    // Empties the user's signature list, runs the observers in order, clears
    // currentUser, then signs out of accounts; throws that step's CloudError.
    void signOut();

    // The longest document id the document store accepts.
    static constexpr std::size_t maxDocumentIdBytes = 1500;
    // A signature id that names exactly one document: not empty, no "/",
    // not "." or "..", not reserved ("__name__"), at most 1500 bytes.
    // Writing a record with another id fails with INVALID_ARGUMENT.
    static bool isValidDocumentId(const std::string& id);

    // The storage service used for the account's files (the shared one
    // unless a test substitutes another).
    void setStorage(StorageService* storage);

private:
    FirebaseManager();
    ~FirebaseManager();

    static bool isSignedIn(const QString& uid);
    void adoptUserDocument(std::optional<nlohmann::json> fields, std::optional<CloudError> error,
                           const UserCompletion& completion);
    void listSignatures(const std::string& collectionPath, SignaturesCompletion completion);
    void readCompanyTemplate(const std::string& templateId, SignatureCompletion completion);
    void writeSignature(const std::string& collectionPath, const Signature& signature, ErrorCompletion completion);
    void deleteSignature(const std::string& collectionPath, const std::string& signatureId, ErrorCompletion completion);
    void deleteImageFiles(const std::string& userId, ErrorCompletion then);
    void deleteSignatureDocuments(const std::string& userId, ErrorCompletion then);
    void deleteUserDocument(const std::string& userId, ErrorCompletion then);

    std::unique_ptr<FirestoreClient> firestore_;
    StorageService* storage_;
    int pendingSignatureWrites_ = 0;
    std::vector<std::function<void()>> signatureWritesSettled_;
};

}  // namespace inkvane
