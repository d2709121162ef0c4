#pragma once

#include "app/kit/ViewController.h"
#include "model/SignatureFields.h"

#include <QString>

#include <vector>

class QFormLayout;
class QLabel;

namespace inkvane {

class StyledButton;
class StyledTextField;

// "My Details": the member's own values of the company signature's fields
// (the fields the company's template uses, and any the member already
// has), one line each, saved into their user record. The company signature
// shows them; nobody else reads them.
class MyDetailsViewController : public ViewController {
    Q_OBJECT
public:
    explicit MyDetailsViewController(QWidget* parent = nullptr);

    struct FieldRow {
        std::string name;
        StyledTextField* tfValue = nullptr;
    };
    std::vector<FieldRow> rows;
    QLabel* lNote = nullptr;
    StyledButton* bSave = nullptr;
    StyledButton* bCancel = nullptr;

    void actionSave();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void buildView();
    void showFields(const std::vector<std::string>& templateFields, const QString& note);
    FieldValues enteredValues() const;

    QFormLayout* form_ = nullptr;
    bool fieldsRequested_ = false;
};

}  // namespace inkvane
