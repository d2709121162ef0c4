/*
 * Pairs a callback with a fresh UUID, so that observers can be told apart.
 */
#include "cloud/NotificationObserver.h"

#include "core/Uuid.h"

namespace inkvane {

NotificationObserver NotificationObserver::make(std::function<void()> notification)
{
    return NotificationObserver{newUuidText(), std::move(notification)};
}

}  // namespace inkvane
