#pragma once

#include "core/DateTexts.h"
#include "model/Signature.h"

#include <optional>
#include <string>

namespace inkvane {

// The texts of a signature's JSON export.
class ExportTexts {
public:
    // The record's JSON text (pretty-printed on request), or none when it
    // cannot be encoded; the reason is logged.
    static std::optional<std::string> signatureJsonText(const Signature& signature, bool prettyPrinted);
    // "HH_mm_ss_MMM_dd_yyyy_Inkvane.json" for the moment of the export.
    static std::string exportFileName(DateTexts::TimePoint moment);
};

}  // namespace inkvane
