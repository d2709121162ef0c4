// Feeds arbitrary bytes to the record decoder. Whatever decodes must encode,
// decode again to the same record, and render without trouble.

#include "model/DecodingError.h"
#include "model/FontCatalogue.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "render/HtmlGenerator.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        inkvane::FontCatalogue::decode(text);
    } catch (const inkvane::DecodingError&) {
    }
    inkvane::Signature signature;
    try {
        signature = inkvane::SignatureDecoder::decode(text);
    } catch (const inkvane::DecodingError&) {
        return 0;
    }
    try {
        const std::string encoded = inkvane::SignatureEncoder::toJsonText(signature);
        const std::string again = inkvane::SignatureEncoder::toJsonText(inkvane::SignatureDecoder::decode(encoded));
        if (again != encoded) {
            std::abort();
        }
    } catch (const inkvane::EncodingError&) {
        // Non-finite numbers cannot come from JSON; anything else is a bug.
        std::abort();
    }
    inkvane::HtmlGenerator::generateHtml(signature);
    inkvane::HtmlGenerator::generateEmailSafeHtml(signature);
    return 0;
}
