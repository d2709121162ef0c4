/*
 * Lets a member fill in the fields of the company signature and saves them into the user record.
 * The first appearance requests the company template; its answer, good or bad, ends in showFields,
 * which joins the template's field names with those the member already has and adds one text field
 * for each to rows. From then on rows drives the tab order, enteredValues and actionSave. A save
 * replaces the details as a whole, updates the record held in memory and closes the screen.
 */
#include "app/account/MyDetailsViewController.h"

#include "app/kit/LoadingViewController.h"
#include "app/kit/Palette.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "cloud/FirebaseManager.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace inkvane {

MyDetailsViewController::MyDetailsViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("MyDetailsViewController"));
    setNavigationTitle(tr("My Details"));
    buildView();
}

void MyDetailsViewController::buildView()
{
    lNote = new QLabel(this);
    lNote->setObjectName(QStringLiteral("lNote"));
    lNote->setWordWrap(true);
    lNote->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::textGray().name()));
    form_ = new QFormLayout;
    form_->setSpacing(8);
    bSave = new StyledButton(tr("Save"), this);
    bSave->setObjectName(QStringLiteral("bSave"));
    bSave->setMinimumHeight(40);
    bCancel = new StyledButton(tr("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setFilled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bCancel);
    buttons->addWidget(bSave);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(lNote);
    layout->addLayout(form_);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(bSave, &StyledButton::clicked, this, &MyDetailsViewController::actionSave);
    connect(bCancel, &StyledButton::clicked, this, [this] { dismiss(true); });
}

void MyDetailsViewController::viewDidLoad() { setMinimumSize(440, 360); }

// The fields come from the company's template, read once the sheet is up.
void MyDetailsViewController::viewDidAppear()
{
    // The request is made only once, however often the screen appears. showFields adds to the form
    // and to rows without clearing them, so a second answer would double every line.
    if (fieldsRequested_)
        return;
    fieldsRequested_ = true;
    lNote->setText(tr("Reading the company signature…"));
    // The answer may come after the screen is closed, so each use of the screen goes through a
    // guarded pointer.
    QPointer<MyDetailsViewController> self(this);
    FirebaseManager::shared().getCompanyTemplate([self](auto templateSignature, auto error) {
        if (!self)
            return;
        if (error) {
            // An empty list still shows the fields the member already has, so those can be edited
            // even when the template cannot be read or has not been chosen.
            self->showFields({}, tr("The company signature could not be read: %1").arg(error->localizedDescription()));
            return;
        }
        if (!templateSignature) {
            self->showFields({}, tr("Your administrator has not chosen a company signature yet."));
            return;
        }
        self->showFields(SignatureFields::namesIn(*templateSignature),
                         tr("What the company signature shows of you. Leave a field empty to leave out what "
                            "shows it."));
    });
}

// The template's fields in its order, then the other fields the member has.
void MyDetailsViewController::showFields(const std::vector<std::string>& templateFields, const QString& note)
{
    lNote->setText(note);
    // A copy, empty when there is no user record, so the loops below need no further check.
    const FieldValues details =
        FirebaseManager::shared().currentUser ? FirebaseManager::shared().currentUser->details : FieldValues();
    std::vector<std::string> names = templateFields;
    for (const auto& [name, value] : details) {
        // Names are compared by their key, not letter by letter, so a saved field whose key equals
        // that of a template field gets no second line. With "Phone" and "Title" in the template
        // and "Phone" and "Pager" saved, the lines are Phone, Title, Pager.
        const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& known) {
            return SignatureFields::nameKey(known) == SignatureFields::nameKey(name);
        });
        if (!listed)
            names.push_back(name);
    }
    for (const std::string& name : names) {
        auto* field = new StyledTextField(this);
        const QString label = QString::fromStdString(name);
        field->setObjectName(QStringLiteral("tf_") + label);
        field->setAccessibleName(label);
        field->setPlaceholderText(label);
        // The same key comparison finds the saved value, even where the template spells the name
        // differently; a field without a value starts empty.
        const auto value = std::find_if(details.begin(), details.end(), [&](const auto& item) {
            return SignatureFields::nameKey(item.first) == SignatureFields::nameKey(name);
        });
        field->setText(value == details.end() ? QString() : QString::fromStdString(value->second));
        connect(field, &StyledTextField::returnPressed, this, &MyDetailsViewController::actionSave);
        form_->addRow(label, field);
        rows.push_back({name, field});
    }
    // Without a line there is nothing to save, as when neither the template nor the member has a
    // field.
    bSave->setEnabled(!rows.empty());
    // Links each text field to the next, then the last one to Cancel and Cancel to Save. If there
    // are no lines, previous stays null and the default order remains.
    QWidget* previous = nullptr;
    for (const FieldRow& row : rows) {
        if (previous)
            setTabOrder(previous, row.tfValue);
        previous = row.tfValue;
    }
    if (previous) {
        setTabOrder(previous, bCancel);
        setTabOrder(bCancel, bSave);
        rows.front().tfValue->setFocus();
    }
}

FieldValues MyDetailsViewController::enteredValues() const
{
    FieldValues values;
    // A field left empty is kept with an empty value rather than omitted. The key is the name
    // shown on the line, so the template's spelling takes the place of the saved one.
    for (const FieldRow& row : rows)
        values[row.name] = row.tfValue->text().trimmed().toStdString();
    return values;
}

void MyDetailsViewController::actionSave()
{
    // The return key in a text field also leads here, and the check keeps an empty set from
    // overwriting the saved details.
    if (rows.empty())
        return;
    // Taken before the request, so the values sent are the same ones later put into the record in
    // memory.
    const FieldValues values = enteredValues();
    QPointer<MyDetailsViewController> self(this);
    showLoadingOverlay(this, true, nullptr);
    FirebaseManager::shared().updateUserFields({{"details", values}}, [self, values](auto error) {
        // The overlay is taken down before the guard is tested, so it goes away even if this
        // screen no longer exists.
        hideLoadingOverlay([self, values, error] {
            if (!self)
                return;
            if (error) {
                self->presentOkAlert(tr("Your details could not be saved"), error->localizedDescription());
                return;
            }
            // The record in memory changes only after the server has accepted the values; without
            // this step, reopening the screen would show the old ones.
            if (auto& user = FirebaseManager::shared().currentUser)
                user->details = values;
            self->dismiss(true);
        });
    });
}

}  // namespace inkvane
