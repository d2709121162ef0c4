#pragma once

#include <stdexcept>
#include <string>

namespace inkvane {

// A record could not be read: the message names the key (with its place,
// e.g. "entries[2].textColor") and what was wrong with it.
class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(const std::string& message) : std::runtime_error(message) {}
};

// A record could not be written, e.g. a number that JSON cannot hold.
class EncodingError : public std::runtime_error {
public:
    explicit EncodingError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace inkvane
