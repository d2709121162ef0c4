#pragma once

#include "app/kit/ViewController.h"
#include "model/Signature.h"
#include "render/CompatibilityReport.h"

class QComboBox;
class QPlainTextEdit;

namespace inkvane {

// What the major mail clients will do with the signature, for each way it
// leaves the application: installed, Copy HTML, Copy HTML for Mail or Copy
// Formatted. Reached from the export choice and from the notice under the
// preview.
class CompatibilityViewController : public ViewController {
    Q_OBJECT
public:
    enum class Form { installed, html, mail, formatted };

    explicit CompatibilityViewController(Signature signature, QWidget* parent = nullptr);

    // The report of the HTML that leaves in `form`: installations and
    // copies for mail are email-safe (an installation embeds the images
    // recipients cannot load), a formatted copy carries the preview's
    // styles on its elements; Copy HTML keeps its style sheet. Throws
    // std::runtime_error when the data set cannot be read.
    static CompatibilityReport reportOf(const Signature& signature, Form form);

    void showForm(Form form);

private:
    void buildView();

    Signature signature_;
    QComboBox* cbForm_ = nullptr;
    QPlainTextEdit* tvReport_ = nullptr;
};

}  // namespace inkvane
