/*
 * The bar above the entry list, with a title on the left and the buttons for tips, editing and
 * adding on the right. It keeps no state of the entries: each button's click goes to a slot that
 * asks the delegate for the form, the presenting screen or a new entry. Without a delegate the
 * buttons do nothing.
 */
#include "app/editor/Section1HeaderTableViewCell.h"

#include "app/editor/Section1HeaderTableViewCellDelegate.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/CellButton.h"
#include "app/kit/ViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace inkvane {

Section1HeaderTableViewCell::Section1HeaderTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("section1Header"));
    setMinimumHeight(44);
    auto* title = new QLabel(tr("Entries"), this);
    // This object name picks the larger 15-pixel title rule of the style sheet; the sectionTitle
    // property of FormLayout's labels belongs to a different rule.
    title->setObjectName(QStringLiteral("sectionTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(6);
    layout->addWidget(title);
    // The stretch takes up the spare width and so pushes the buttons to the right edge.
    layout->addStretch();
    QPushButton* tips = new CellButton(QStringLiteral("bDetailsInfo"), tr("Tips"), tr("Tips for entries"), this);
    // Kept as a member because showEditing changes its caption later; the other two buttons are
    // needed only here and belong to this widget as their parent.
    bEdit_ = new CellButton(QStringLiteral("bEditTableViewRows"), tr("Edit"), tr("Delete entries"), this);
    QPushButton* add = new CellButton(QStringLiteral("bAddSignatureDetails"), tr("Add Entry"), tr("Add an entry at the top"), this);
    // Selects the filled look that EditorStyle gives to buttons with primary set to true.
    add->setProperty("primary", true);
    layout->addWidget(tips);
    layout->addWidget(bEdit_);
    layout->addWidget(add);
    connect(tips, &QPushButton::clicked, this, &Section1HeaderTableViewCell::actionDetailsInfo);
    connect(bEdit_, &QPushButton::clicked, this, &Section1HeaderTableViewCell::actionEditTableViewRows);
    connect(add, &QPushButton::clicked, this, &Section1HeaderTableViewCell::actionAddSignaturedetails);
}

QString Section1HeaderTableViewCell::tipsText()
{
    return QStringList{
        QStringLiteral("• You can choose which row you want your info on by selecting the row number on the far right."),
        QStringLiteral("• When adding a link to an item, make sure to use https or http format:"),
        QStringLiteral("✔️https://www.example.com"),
        QStringLiteral("❌www.example.com"),
        QStringLiteral("• You can add a phone number: "),
        QStringLiteral("✔️8015551234"),
        QStringLiteral("✔️801-555-1234"),
        QStringLiteral("(add + for international)"),
        QStringLiteral("❌Anything but numbers and dashes."),
        QStringLiteral("• The \"Text\" field can be anything and won't effect where someone goes when they tap the detail."),
    }
        .join(QLatin1Char('\n'));
}

// Changes the caption and nothing else; it neither starts nor ends the editing.
void Section1HeaderTableViewCell::showEditing(bool editing)
{
    bEdit_->setText(editing ? tr("Done") : tr("Edit"));
}

void Section1HeaderTableViewCell::actionEditTableViewRows()
{
    if (!delegate)
        return;
    SignatureFormView* form = delegate->tableView();
    // Flips the form's own editing state, so there is no second flag here to keep in step. The
    // caption is not touched in this slot: it follows when showEditing is called.
    form->setEditing(!form->isEditing());
}

void Section1HeaderTableViewCell::actionDetailsInfo()
{
    if (!delegate)
        return;
    // The alert is presented by the delegate's screen, as this bar is a plain widget and not a
    // view controller.
    delegate->presentingScreen()->presentAlert(QStringLiteral("Tips"), tipsText(), std::nullopt,
                                               QStringLiteral("Cancel"));
}

void Section1HeaderTableViewCell::actionAddSignaturedetails()
{
    if (delegate)
        delegate->addEntry();
}

}  // namespace inkvane
