/*
 * Merges one signature template with a people list. The constructor reads both inputs and notes
 * which fields the template uses; afterwards a person is looked up, given a filled signature, or
 * told which of those fields stay without a value, with no further reading.
 */
#include "cli/MailMerge.h"

#include "cli/CliError.h"
#include "cli/SignatureFile.h"
#include "core/FileText.h"

namespace inkvane {

// Members are initialised in the order the header declares them, and fieldNames_ is made from
// template_, so template_ has to stay declared before it.
MailMerge::MailMerge(const std::filesystem::path& templateFile, const std::filesystem::path& peopleFile)
    : templateFile_(templateFile)
    , template_(SignatureFile::read(templateFile))
    , fieldNames_(SignatureFields::namesIn(template_))
    , peopleFile_(peopleFile)
{
    try {
        people_ = PeopleCsv::parse(FileText::read(peopleFile), SignatureFile::displayName(peopleFile));
    } catch (const PeopleCsvError& error) {
        throw CliError(error.what());
    }
}

const PersonDetails& MailMerge::person(const std::string& email) const
{
    const PersonDetails* found = people_.find(email);
    if (!found) {
        throw CliError("no one with the e-mail address " + email + " in " + SignatureFile::displayName(peopleFile_));
    }
    return *found;
}

Signature MailMerge::signatureFor(const PersonDetails& person) const
{
    Signature signature = SignatureFields::filled(template_, person.values);
    signature.isTemplateSignature = false;
    return signature;
}

std::vector<std::string> MailMerge::missingFields(const PersonDetails& person) const
{
    std::vector<std::string> missing;
    for (const std::string& name : fieldNames_) {
        // The field is tried alone and counts as missing when filledText gives nothing back.
        if (!SignatureFields::filledText("{{" + name + "}}", person.values)) {
            missing.push_back(name);
        }
    }
    return missing;
}

}  // namespace inkvane
