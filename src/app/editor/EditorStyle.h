#pragma once

#include <QString>

namespace inkvane {

// The look of the signature form and its rows, in the application's
// palette: white cards on a light grey ground, compact fields, quiet
// secondary buttons.
class EditorStyle {
public:
    static QString styleSheet();
};

}  // namespace inkvane
