/*
 * Turns a signature into export JSON through the encoder and builds the matching file name from a
 * timestamp; the two calls share no state.
 */
#include "render/ExportTexts.h"

#include "core/DebugLog.h"
#include "model/DecodingError.h"
#include "model/SignatureEncoder.h"

namespace inkvane {

std::optional<std::string> ExportTexts::signatureJsonText(const Signature& signature, bool prettyPrinted)
{
    // Only an EncodingError becomes an empty result; other exceptions, such as std::bad_alloc,
    // reach the caller.
    try {
        return SignatureEncoder::toJsonText(signature, prettyPrinted);
    } catch (const EncodingError& error) {
        debugLog(std::string("Error converting to JSON string: ") + error.what());
        return std::nullopt;
    }
}

std::string ExportTexts::exportFileName(DateTexts::TimePoint moment)
{
    // The stamp stops at seconds, so two exports within one second get the same name.
    return DateTexts::fileStampText(moment) + "_Inkvane.json";
}

}  // namespace inkvane
