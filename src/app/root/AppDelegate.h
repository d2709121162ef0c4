#pragma once

#include "cloud/CredentialStore.h"
#include "cloud/ServicesConfig.h"

#include <QString>

#include <memory>
#include <optional>

namespace inkvane {

class MainWindow;
class SignatureTableViewController;

// Starts the application: the light appearance whatever the desktop's
// theme, the keyboard component, the phone region of the user's locale
// (or setting), the hosted services (or the embedded
// backend), then the main window with the signature list in its
// navigation stack. Can run inside a test process with given services.
class AppDelegate {
public:
    struct Options {
        // When set, these services and this session store instead of the
        // configuration files and the keyring.
        std::optional<ServicesConfig> services;
        std::unique_ptr<CredentialStore> credentials;
        bool showWindow = true;
    };

    AppDelegate();
    ~AppDelegate();

    // Always reports a successful launch; a service that cannot start is
    // told to the user in an alert over the window.
    bool applicationDidFinishLaunching(Options options);

    MainWindow* window() const { return window_.get(); }
    // The first screen, in the window's navigation stack.
    SignatureTableViewController* signatureList() const { return signatureList_; }

    static void forceLightAppearance();

private:
    static std::optional<QString> configureServices(Options& options);
    static std::optional<QString> starterContentFailure();

    std::unique_ptr<MainWindow> window_;
    SignatureTableViewController* signatureList_ = nullptr;
};

}  // namespace inkvane
