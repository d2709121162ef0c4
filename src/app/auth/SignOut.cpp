#include "app/auth/SignOut.h"

#include "cloud/CloudError.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"

namespace inkvane {

void SignOut::ignoringFailure()
{
    try {
        FirebaseManager::shared().signOut();
    } catch (const CloudError& error) {
        debugLog("Sign-out: " + error.localizedDescription().toStdString());
    }
}

}  // namespace inkvane
