/*
 * Shows a window-modal sheet for one exported file and carries out its actions on the stored path.
 * The constructor lays out the file's name, its folder and the buttons, and each click runs a slot
 * that works from filePath_, so the file is read from disk again when it is saved elsewhere. A
 * successful save accepts the dialog and Done rejects it, while opening the folder and copying the
 * path leave it open. When saving or opening the folder fails, an alert appears over the sheet,
 * which stays up for another try.
 */
#include "ShareFileDialog.h"

#include "AlertPresenter.h"
#include "Clipboard.h"
#include "FileDialogs.h"
#include "FileText.h"
#include "Palette.h"
#include "Platform.h"
#include "UrlOpener.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace inkvane {

ShareFileDialog::ShareFileDialog(const QString& filePath, QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , filePath_(filePath)
{
    setObjectName(QStringLiteral("shareFileDialog"));
    // Closing destroys the dialog, so it must be created with new, and a plain pointer to it
    // dangles once the sheet has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Share"));
    setMinimumWidth(460);

    auto* title = new QLabel(tr("Signature exported"), this);
    title->setProperty("alertTitle", true);
    QFont bold = title->font();
    bold.setBold(true);
    // Scaled from the label's own size rather than set outright: a 10 point font becomes 11.5
    // points.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    auto* name = new QLabel(QFileInfo(filePath).fileName(), this);
    name->setObjectName(QStringLiteral("sharedFileName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folder = new QLabel(QDir::toNativeSeparators(QFileInfo(filePath).absolutePath()), this);
    folder->setObjectName(QStringLiteral("sharedFileFolder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setWordWrap(true);
    folder->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::placeholderGray().name()));

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole buttons neither accept nor reject the dialog, so what closes it is left to the
    // slot. The button is returned so that the caller can make it the default.
    auto add = [this, buttons](const QString& objectName, const QString& text, void (ShareFileDialog::*slot)(),
                               QDialogButtonBox::ButtonRole role) {
        QPushButton* button = buttons->addButton(text, role);
        button->setObjectName(objectName);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    add(QStringLiteral("bSaveAs"), tr("Save As…"), &ShareFileDialog::saveAs, QDialogButtonBox::ActionRole)
        ->setDefault(true);
    add(QStringLiteral("bOpenContainingFolder"), tr("Open Containing Folder"), &ShareFileDialog::openContainingFolder,
        QDialogButtonBox::ActionRole);
    add(QStringLiteral("bCopyPath"), tr("Copy Path"), &ShareFileDialog::copyPath, QDialogButtonBox::ActionRole);
    // The standard Close button has the reject role, so it reaches QDialog::reject through the
    // box's rejected signal; only its name and text are replaced.
    QPushButton* done = buttons->addButton(QDialogButtonBox::Close);
    done->setObjectName(QStringLiteral("bDone"));
    done->setText(tr("Done"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(name);
    layout->addWidget(folder);
    layout->addSpacing(12);
    layout->addWidget(buttons);
}

void ShareFileDialog::saveAs()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(documents).filePath(QFileInfo(filePath_).fileName());
    const QString target = Platform::fileDialogs().getSaveFileName(this, tr("Save Signature As"), suggested,
                                                                   tr("JSON files (*.json)"));
    // An empty name means that no target was chosen; the sheet stays open and nothing is written.
    if (target.isEmpty())
        return;
    try {
        // The argument is evaluated first, so the source has been read completely before the
        // target is written. A FileError from either step ends in the same alert.
        FileText::writeAtomically(target.toStdString(), FileText::read(filePath_.toStdString()));
    } catch (const FileError& failure) {
        presentFailure(tr("Could Not Save"), QString::fromUtf8(failure.what()));
        return;
    }
    accept();
}

void ShareFileDialog::openContainingFolder()
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath_).absolutePath());
    // A false result is the one sign of failure here, and the alert then names the folder so that
    // the user can find it by hand.
    if (!Platform::urlOpener().openUrl(folder))
        presentFailure(tr("Could Not Open Folder"), tr("No file manager could open %1.").arg(folder.toLocalFile()));
}

void ShareFileDialog::copyPath()
{
    Platform::clipboard().setText(QDir::toNativeSeparators(filePath_));
}

void ShareFileDialog::presentFailure(const QString& title, const QString& message)
{
    Platform::alerts().present(this, AlertRequest{title, message, AlertKind::Alert,
                                                  {AlertButton::closing(QStringLiteral("OK"))}, {}, {}});
}

}  // namespace inkvane
