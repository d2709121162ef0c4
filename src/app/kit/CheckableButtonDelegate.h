/*
 * The callback through which a check box reports its new state after a toggle.
 */
#pragma once

namespace inkvane {

class CheckableButton;

class CheckableButtonDelegate {
public:
    virtual ~CheckableButtonDelegate() = default;
    virtual void checkableButtonDidToggle(CheckableButton* button, bool selected) = 0;
};

}  // namespace inkvane
