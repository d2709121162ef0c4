#pragma once

#include "model/Signature.h"

#include <filesystem>
#include <string>

namespace inkvane {

// A signature record given on the command line: a JSON file as exported,
// or - for standard input.
class SignatureFile {
public:
    // Throws CliError naming the file when it cannot be read or decoded.
    static Signature read(const std::filesystem::path& file);
    // The file's name for messages ("<stdin>" for -).
    static std::string displayName(const std::filesystem::path& file);
};

}  // namespace inkvane
