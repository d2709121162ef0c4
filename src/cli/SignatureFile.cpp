/*
 * Reads a signature record and turns a decoding failure into a CliError that starts with the name
 * used in messages.
 */
#include "cli/SignatureFile.h"

#include "cli/CliError.h"
#include "core/FileText.h"
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"

namespace inkvane {

Signature SignatureFile::read(const std::filesystem::path& file)
{
    const std::string text = FileText::read(file);
    try {
        return SignatureDecoder::decode(text);
    } catch (const DecodingError& error) {
        // The decoder sees just the text, so the file's name is added here.
        throw CliError(displayName(file) + ": " + error.what());
    }
}

std::string SignatureFile::displayName(const std::filesystem::path& file)
{
    return file == "-" ? std::string("<stdin>") : file.string();
}

}  // namespace inkvane
