#pragma once

namespace inkvane {

// Registers every screen class of the application with the screen factory,
// each in its group.
class AppScreens {
public:
    static void registerAll();
};

}  // namespace inkvane
