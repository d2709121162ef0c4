#pragma once

#include "model/Signature.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace inkvane {

class MailMerge;

// The offline commands of inkvane-cli: they read, check and render
// signature records without any account.
class RecordCommands {
public:
    RecordCommands(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // `emailSafe`: the form for mail programs, which keeps its look
    // without the style sheet.
    int render(const std::filesystem::path& file, bool emailSafe);
    int renderMany(const std::filesystem::path& outputDirectory, const std::vector<std::filesystem::path>& files,
                   bool emailSafe);
    // One signature per person of the people list: EMAIL.json and
    // EMAIL.html in `outputDirectory`.
    int renderFilled(const MailMerge& merge, const std::filesystem::path& outputDirectory, bool emailSafe);
    // The compatibility report of the HTML that goes out in one of the ways
    // `CheckTarget` names; 1 when something breaks for a major client.
    enum class CheckTarget { installed, html, mail, formatted };
    int check(const Signature& signature, CheckTarget target, bool json);
    int validate(const std::vector<std::filesystem::path>& files);
    int normalize(const std::filesystem::path& file);
    int newSignature();
    int link(const std::string& text);

private:
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace inkvane
