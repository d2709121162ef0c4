/*
 * Clears one account from this computer in two separate steps: installed signatures first, which
 * can fail and be tried again, then settings and cached images. The order matters to callers,
 * because the first step reads the device list that the second removes.
 */
#include "app/account/AccountDeviceData.h"

#include "app/kit/AppSettings.h"
#include "cloud/ImageCache.h"
#include "cloud/QtSettingsStore.h"
#include "mailclients/MailClientError.h"
#include "mailclients/SignatureInstallations.h"
#include "model/AccountSettingsKeys.h"

#include <set>

namespace inkvane {

AccountDeviceData::AccountDeviceData(std::string accountId)
    : accountId_(std::move(accountId))
{
}

std::optional<std::string> AccountDeviceData::uninstallSignatures(const std::vector<Signature>& shown) const
{
    // A signature that is both shown and in the device list lands in the set once, so its
    // installations are looked up once.
    std::set<std::string> ids;
    for (const Signature& signature : shown)
        ids.insert(signature.id);
    for (const Signature& signature : AppSettings::localSignatures(accountId_).loadLocalSignatures())
        ids.insert(signature.id);
    SignatureInstallations installations;
    for (const std::string& id : ids) {
        for (const SignatureInstallation& installation : installations.of(id)) {
            try {
                installations.uninstall(installation);
            } catch (const MailClientError& error) {
                // Copies taken out before this one stay out.
                return SignatureInstallations::describe(installation) + ": " + error.what();
            }
        }
    }
    return std::nullopt;
}

void AccountDeviceData::erase() const
{
    AppSettings::store().remove(AccountSettingsKeys::group(accountId_));
    ImageCache::shared().eraseCopiesOfAccount(accountId_);
}

}  // namespace inkvane
