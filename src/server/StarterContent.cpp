/*
 * Reads the starter images and templates from the resource folder into memory and checks them
 * against each other. Images are loaded before templates, because each image reference in a
 * template is looked up among those already loaded. The digest is computed last, over both lists,
 * and lets a caller tell whether the content differs from what it saw before. The address walk in
 * withAddresses serves twice: here to verify references, and for callers to replace them.
 */
#include "server/StarterContent.h"

#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "server/Crypto.h"
#include "server/DocumentName.h"
#include "server/UploadLimit.h"

#include <algorithm>
#include <stdexcept>

namespace inkvane {
namespace {

// The regular files of `folder` whose names end with `extension`, in name
// order; none when the folder does not exist.
std::vector<std::filesystem::path> filesOf(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an end iterator instead of an
    // exception, so the loop does not run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order. Sorting keeps the digest the same from one run
    // or machine to the next.
    std::sort(files.begin(), files.end());
    return files;
}

[[noreturn]] void failWith(const std::filesystem::path& file, const std::string& what)
{
    throw std::runtime_error("starter content " + file.string() + ": " + what);
}

}  // namespace

StarterContent StarterContent::load(const std::filesystem::path& resourceFolder)
{
    StarterContent content;
    content.addImages(resourceFolder / "icons", "icons/");
    content.addImages(resourceFolder / "placeholders", "placeholders/");
    content.addTemplates(resourceFolder / "templates");
    content.m_digest = content.computeDigest();
    return content;
}

void StarterContent::addImages(const std::filesystem::path& folder, const std::string& objectFolder)
{
    for (const auto& file : filesOf(folder, ".png")) {
        std::string bytes = FileText::read(file);
        // The type is judged by the bytes, as the extension alone would let a renamed file be
        // stored as image/png.
        if (UploadLimit::sniffImageType(bytes) != "image/png") {
            failWith(file, "not a PNG image");
        }
        m_images.push_back({objectFolder + file.filename().string(), std::move(bytes)});
    }
}

void StarterContent::addTemplates(const std::filesystem::path& folder)
{
    for (const auto& file : filesOf(folder, ".json")) {
        StarterTemplate starter;
        try {
            const Signature signature = SignatureDecoder::decode(FileText::read(file));
            // Exactly two segments means the collection and one id. An id such as "a/b" would add
            // a third and point somewhere other than a template document.
            if (DocumentName::parse("signatureTemplates/" + signature.id).segments().size() != 2) {
                throw std::runtime_error("the id " + signature.id + " does not name one template document");
            }
            // The record is the decoded signature encoded again, not the file's own JSON, so
            // layout changes in the file do not reach the digest.
            starter = {signature.id, SignatureEncoder::encode(signature)};
        } catch (const std::exception& error) {
            failWith(file, error.what());
        }
        // The walk is used for its callback only: each reference is returned unchanged and the
        // resulting copy is dropped.
        withAddresses(starter.record, [&](const std::string& objectName) {
            if (!hasImage(objectName)) {
                failWith(file, "no starter image is named " + objectName);
            }
            return objectName;
        });
        m_templates.push_back(std::move(starter));
    }
}

bool StarterContent::hasImage(const std::string& objectName) const
{
    return std::any_of(m_images.begin(), m_images.end(),
                       [&](const StarterImage& image) { return image.objectName == objectName; });
}

std::string StarterContent::computeDigest() const
{
    std::string input;
    for (const auto& image : m_images) {
        // The hash stands in for the image bytes, which keeps the input small and of the same
        // length per image apart from its name.
        input += image.objectName + '\n' + Crypto::sha256(image.bytes);
    }
    for (const auto& starter : m_templates) {
        input += starter.id + '\n' + starter.record.dump();
    }
    return Crypto::sha256Hex(input);
}

nlohmann::ordered_json StarterContent::withAddresses(const nlohmann::ordered_json& record,
                                                     const std::function<std::string(const std::string&)>& addressOf)
{
    if (record.is_string()) {
        const auto& text = record.get_ref<const std::string&>();
        // For "seeded:icons/a.png" the callback receives "icons/a.png". The prefix counts only at
        // the start of a text; other texts are returned as they are.
        return text.starts_with(addressPrefix) ? nlohmann::ordered_json(addressOf(text.substr(addressPrefix.size())))
                                               : record;
    }
    nlohmann::ordered_json copy = record;
    if (record.is_structured()) {
        // Iterating over an object visits its values, so keys are never rewritten. Numbers,
        // booleans and nulls skip the loop and are returned as plain copies.
        for (auto& element : copy) {
            element = withAddresses(element, addressOf);
        }
    }
    return copy;
}

}  // namespace inkvane
