#pragma once

namespace inkvane {

// Registers the signature editor and its pickers with the screen factory:
// the editor in "Main", the font picker in "Fonts", the colour picker in
// "ColorPicker" and the icon library in "Utilities".
class EditorScreens {
public:
    static void registerAll();
};

}  // namespace inkvane
