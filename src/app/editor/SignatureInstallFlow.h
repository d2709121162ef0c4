#pragma once

#include "mailclients/SignatureInstallations.h"
#include "model/Signature.h"

#include <QObject>

#include <string>
#include <vector>

namespace inkvane {

class MailClientInstaller;
class ViewController;

// Puts the editor's signature into a mail client in one step: offers the
// identities found in the client's configurations (none to choose when
// there is one), installs the signature for the chosen one and says how it
// went. Also takes an installation out again, and refreshes every
// installed copy of a saved signature.
class SignatureInstallFlow : public QObject {
    Q_OBJECT
public:
    explicit SignatureInstallFlow(ViewController* presenter);

    void start(const std::string& clientId, const Signature& signature);
    // Asks first; the identity gets back what it had before.
    void uninstall(const SignatureInstallation& installation);
    // Failures are reported over the presenter's window, which outlives
    // the editor that saved.
    void refresh(const Signature& signature);
    std::vector<SignatureInstallation> installationsOf(const std::string& signatureId) const;

signals:
    void installationsChanged();

private:
    void chooseIdentity(const MailClientInstaller& client, const Signature& signature);
    void install(const Signature& signature, const SignatureInstallation& place);
    void reportInstalled(const Signature& signature, const SignatureInstallations::Report& report);

    ViewController* presenter_;
    SignatureInstallations installations_;
};

}  // namespace inkvane
