#pragma once

#include "cloud/FirebaseAuthManager.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

struct FirebaseUser;

// The account commands of inkvane-cli, on the same cloud services as the
// application: sign up, sign in and out, and pull and push of signatures,
// templates and images. Each command runs the services' event loop until
// its work is done.
class AccountCommands {
public:
    // Sets the services up before the first command: by default the
    // application's own configuration (services file, emulator variables,
    // embedded backend, keyring).
    using ServicesSetUp = std::function<void()>;

    AccountCommands(std::ostream& out, std::ostream& err, ServicesSetUp setUp);

    int signUp(const std::string& email, const std::optional<std::string>& passwordFile);
    int logIn(const std::string& email, const std::optional<std::string>& passwordFile);
    int logOut();
    int whoAmI();
    int pullSignatures(const std::filesystem::path& directory);
    int pushSignatures(const std::vector<std::filesystem::path>& files);
    int pullTemplates(const std::filesystem::path& directory);
    int uploadImage(const std::filesystem::path& image);
    // Writes the member's company signature (the company's template filled
    // with their details) to DIR/company-signature.json.
    int pullCompanySignature(const std::filesystem::path& directory);
    // Installs the company signature again wherever it is installed.
    int refreshCompanySignature();
    // Deletes the signed-in account with its images, signatures and user
    // record, printing each.
    int deleteAccount();

    static void setUpApplicationServices();

private:
    // Creating an account and signing in take the same arguments.
    using PasswordSignIn = void (FirebaseAuthManager::*)(const QString&, const QString&,
                                                         FirebaseAuthManager::AccountCompletion);

    int startSession(PasswordSignIn method, const std::string& email, const std::optional<std::string>& passwordFile,
                     const char* report);
    void requireAccount();
    FirebaseUser loadUserRecord();
    int writeSignatures(const std::filesystem::path& directory, bool templates);
    std::vector<std::string> storedImages(const std::string& uid);
    std::vector<std::string> storedSignatureIds(const std::string& uid);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace inkvane
