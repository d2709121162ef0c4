/*
 * Serves the text of the INKVANE_VERSION macro, alone or after a program's name.
 */
#include "core/ProjectVersion.h"

namespace inkvane {

const char* ProjectVersion::text() { return INKVANE_VERSION; }

std::string ProjectVersion::versionLine(const std::string& program) { return program + " " + text(); }

}  // namespace inkvane
