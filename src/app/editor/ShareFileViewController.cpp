/*
 * Presents one exported file as a screen of the app, with its name, its folder and a row of
 * buttons that act on it. The constructor stores the path and builds the view once; the slots then
 * work from that path, going through the Platform services for the file dialog, the file manager
 * and the clipboard. A successful save dismisses the screen, as Done does, while a failed one
 * raises an alert and leaves the screen open.
 */
#include "app/editor/ShareFileViewController.h"

#include "app/kit/Palette.h"
#include "core/FileText.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "platform/StartFolder.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace inkvane {

ShareFileViewController::ShareFileViewController(const QString& filePath, QWidget* parent)
    : ViewController(parent)
    , filePath_(filePath)
{
    setObjectName(QStringLiteral("ShareFileViewController"));
    setNavigationTitle(tr("Share"));
    // Runs after filePath_ is set, because the labels take the file's name and folder from it.
    buildView();
}

void ShareFileViewController::buildView()
{
    auto* title = new QLabel(tr("Signature exported"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    auto* name = new QLabel(QFileInfo(filePath_).fileName(), this);
    name->setObjectName(QStringLiteral("sharedFileName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folder = new QLabel(QDir::toNativeSeparators(QFileInfo(filePath_).absolutePath()), this);
    folder->setObjectName(QStringLiteral("sharedFileFolder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setWordWrap(true);
    folder->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::placeholderGray().name()));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The slot parameter is generic so that one helper serves both member functions and the lambda
    // behind Done. Each button joins the row in the order of the calls.
    const auto add = [this, buttons](const QString& objectName, const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(objectName);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("bSaveAs"), tr("Save As…"), &ShareFileViewController::saveAs)->setDefault(true);
    add(QStringLiteral("bOpenContainingFolder"), tr("Open Containing Folder"), &ShareFileViewController::openContainingFolder);
    add(QStringLiteral("bCopyPath"), tr("Copy Path"), &ShareFileViewController::copyPath);
    // The stretch takes the spare width, which sets Done apart at the far end of the row.
    buttons->addStretch();
    add(QStringLiteral("bDone"), tr("Done"), [this] { dismiss(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(name);
    layout->addWidget(folder);
    layout->addSpacing(14);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

void ShareFileViewController::saveAs()
{
    // The suggestion keeps the exported file's name, so accepting the dialog unchanged gives a
    // copy of the same name in the start folder.
    const QString suggested = StartFolder::fileIn(QStandardPaths::DocumentsLocation, QFileInfo(filePath_).fileName());
    const QString target = Platform::fileDialogs().getSaveFileName(this, tr("Save Signature As"), suggested,
                                                                   tr("JSON files (*.json)"));
    // Without a chosen target the screen stays as it was.
    if (target.isEmpty())
        return;
    try {
        // Reading finishes before writing begins, since the content is an argument of the write. A
        // FileError from either is shown, and the return keeps the screen open for another
        // attempt.
        FileText::writeAtomically(target.toStdString(), FileText::read(filePath_.toStdString()));
    } catch (const FileError& failure) {
        presentOkAlert(tr("Could Not Save"), QString::fromUtf8(failure.what()));
        return;
    }
    dismiss(true);
}

void ShareFileViewController::openContainingFolder()
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath_).absolutePath());
    if (!Platform::urlOpener().openUrl(folder))
        presentOkAlert(tr("Could Not Open Folder"), tr("No file manager could open %1.").arg(folder.toLocalFile()));
}

void ShareFileViewController::copyPath()
{
    // The clipboard gets the platform's own separators, so on Windows C:/a/sig.json is copied with
    // backslashes.
    Platform::clipboard().setText(QDir::toNativeSeparators(filePath_));
}

}  // namespace inkvane
