#pragma once

namespace inkvane {

class SignatureFormView;
class ViewController;

// The editor, as the header of its entry section sees it.
class Section1HeaderTableViewCellDelegate {
public:
    virtual ~Section1HeaderTableViewCellDelegate() = default;
    // The form whose editing mode the header switches.
    virtual SignatureFormView* tableView() const = 0;
    virtual void addEntry() = 0;
    // The screen on which the header's alerts appear.
    virtual ViewController* presentingScreen() = 0;
};

}  // namespace inkvane
