/*
 * Generates the HTML of a chosen export form, runs the compatibility report over it and shows the
 * text. The combo box holds the current form: a choice by the user and a call to showForm() both
 * end in the same code, which keeps the selection and the report in step. The screen works on its
 * own copy of the signature, so it shows the state at the time it was opened.
 */
#include "app/editor/CompatibilityViewController.h"

#include "cloud/RecipientReachability.h"
#include "render/HtmlGenerator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkvane {

CompatibilityViewController::CompatibilityViewController(Signature signature, QWidget* parent)
    : ViewController(parent)
    , signature_(std::move(signature))
{
    setObjectName(QStringLiteral("CompatibilityViewController"));
    setNavigationTitle(tr("Mail Client Compatibility"));
    buildView();
    // The first item is already current after buildView(), so this call fills in the report
    // directly, without passing through the signal.
    showForm(Form::installed);
}

CompatibilityReport CompatibilityViewController::reportOf(const Signature& signature, Form form)
{
    switch (form) {
    case Form::html:
        return CompatibilityReport::of(HtmlGenerator::generateHtml(signature), false);
    case Form::installed:
        // Images are embedded in the signature before the HTML is generated, so the report judges
        // the markup with the embedded images in it.
        return CompatibilityReport::of(
            HtmlGenerator::generateEmailSafeHtml(RecipientReachability::withUnreachableImagesEmbedded(signature)), true);
    // Covers mail and formatted, which share one report: email-safe HTML without the embedding
    // step.
    default:
        return CompatibilityReport::of(HtmlGenerator::generateEmailSafeHtml(signature), true);
    }
}

void CompatibilityViewController::buildView()
{
    auto* title = new QLabel(tr("What the major mail clients will do with this signature"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto* formLabel = new QLabel(tr("&Sent as:"), this);
    cbForm_ = new QComboBox(this);
    cbForm_->setObjectName(QStringLiteral("cbForm"));
    cbForm_->setAccessibleName(tr("Sent as"));
    // Each item carries its Form as data, and both lookups go through that data, so the items can
    // be reordered without changing what they select.
    cbForm_->addItem(tr("Installed in Thunderbird or Evolution"), static_cast<int>(Form::installed));
    cbForm_->addItem(tr("Copy HTML"), static_cast<int>(Form::html));
    cbForm_->addItem(tr("Copy HTML for Mail"), static_cast<int>(Form::mail));
    cbForm_->addItem(tr("Copy Formatted"), static_cast<int>(Form::formatted));
    formLabel->setBuddy(cbForm_);
    // Connected after the items are added, because adding the first one changes the current index
    // and would call showForm() before tvReport_ exists.
    connect(cbForm_, &QComboBox::currentIndexChanged, this,
            [this](int index) { showForm(static_cast<Form>(cbForm_->itemData(index).toInt())); });

    tvReport_ = new QPlainTextEdit(this);
    tvReport_->setObjectName(QStringLiteral("tvReport"));
    tvReport_->setAccessibleName(tr("Compatibility report"));
    tvReport_->setReadOnly(true);
    tvReport_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("bDone"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] { dismiss(true); });

    auto* formRow = new QHBoxLayout;
    formRow->addWidget(formLabel);
    formRow->addWidget(cbForm_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->addWidget(title);
    layout->addLayout(formRow);
    layout->addWidget(tvReport_, 1);
    layout->addLayout(buttons);
    setMinimumSize(640, 480);
}

void CompatibilityViewController::showForm(Form form)
{
    const int index = cbForm_->findData(static_cast<int>(form));
    // With installed selected, showForm(Form::html) moves the index from 0 to 1; the signal calls
    // showForm() again, the indexes now match and the report is written once. Without the return
    // it would be generated twice.
    if (cbForm_->currentIndex() != index) {
        cbForm_->setCurrentIndex(index);  // comes back here through the signal
        return;
    }
    try {
        tvReport_->setPlainText(QString::fromStdString(reportOf(signature_, form).text()));
    } catch (const std::exception& error) {
        // Replaces the previous form's report, so the text does not contradict the selection after
        // a failure.
        tvReport_->setPlainText(tr("The compatibility data could not be read: %1").arg(QString::fromUtf8(error.what())));
    }
}

}  // namespace inkvane
