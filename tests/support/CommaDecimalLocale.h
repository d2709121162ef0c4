#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace inkvane::testing {

// Switches the C library to a locale whose decimal separator is a comma
// (as QApplication does for a German desktop) while the object lives.
// scripts/setup.sh generates the locale; a test fails when it is missing.
class CommaDecimalLocale {
public:
    static constexpr const char* name = "de_DE.UTF-8";

    CommaDecimalLocale()
        : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(active_) << name << " is not installed (scripts/setup.sh generates it)";
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool isActive() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace inkvane::testing
