#pragma once

namespace inkvane {

// Keeps the focused field clear of an on-screen keyboard. A desktop has
// none to avoid, so enabling it changes nothing; start-up enables it all
// the same, as every screen expects it on.
class KeyboardAvoidance {
public:
    static KeyboardAvoidance& shared();

    bool enabled = false;

private:
    KeyboardAvoidance() = default;
};

}  // namespace inkvane
