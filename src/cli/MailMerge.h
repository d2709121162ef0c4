#pragma once

#include "model/PeopleCsv.h"
#include "model/Signature.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// A template with `{{Field}}` fields and a people list (CSV) given on the
// command line: each person's own signature, for teams without a server.
class MailMerge {
public:
    // Reads both files; throws CliError naming the file that cannot be read.
    MailMerge(const std::filesystem::path& templateFile, const std::filesystem::path& peopleFile);

    const PeopleCsv& people() const { return people_; }
    std::vector<std::filesystem::path> inputFiles() const { return {templateFile_, peopleFile_}; }
    // The person with `email` (in any case); throws CliError when the list has none.
    const PersonDetails& person(const std::string& email) const;
    // The template filled with the person's details, as that person's own
    // record: the template's id (so a newer merge replaces an older one
    // where it is imported), no longer a template.
    Signature signatureFor(const PersonDetails& person) const;
    // The fields the template uses that the person has no value for.
    std::vector<std::string> missingFields(const PersonDetails& person) const;

private:
    std::filesystem::path templateFile_;
    Signature template_;
    std::vector<std::string> fieldNames_;
    std::filesystem::path peopleFile_;
    PeopleCsv people_;
};

}  // namespace inkvane
