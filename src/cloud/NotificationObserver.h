#pragma once

#include <functional>
#include <string>

namespace inkvane {

// A callback registered to hear about sign-out; `identifier` is a UUID made
// with the observer.
struct NotificationObserver {
    std::string identifier;
    std::function<void()> notification;

    static NotificationObserver make(std::function<void()> notification);
};

}  // namespace inkvane
