#pragma once

#include "app/editor/FormTextField.h"
#include "app/editor/SignatureEditViewController.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/AppSettings.h"
#include "app/kit/NavigationViewController.h"
#include "app/list/SignatureEditViewControllerDelegate.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/ImageCache.h"
#include "cloud/QtSettingsStore.h"
#include "model/LocalSignatureStore.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "tests/support/TemporaryDirectory.h"

#include <QImage>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace inkvane::testing {

// The opener of an editor in a test: remembers each save report.
struct RecordingEditorOpener : SignatureEditViewControllerDelegate {
    struct Report {
        Signature signature;
        std::optional<CloudError> error;
    };
    std::vector<Report> reports;

    void signatureSaveDidFinish(const Signature& signature, const std::optional<CloudError>& error) override
    {
        reports.push_back(Report{signature, error});
    }
};

// A signature with `count` entries whose texts are "Entry 0", "Entry 1"...
inline Signature sampleSignature(int count)
{
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    for (int index = 0; index < count; ++index) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = "Entry " + std::to_string(index);
        entry.row = index;
        signature.entries.push_back(entry);
    }
    return signature;
}

inline std::string jsonOf(const Signature& signature)
{
    return SignatureEncoder::toJsonText(signature);
}

// Each test gets its own settings file (which also keeps the remembered
// image addresses), image cache folder and platform doubles; the editor is
// pushed on a navigation stack in a shown window, as the signature list
// pushes it.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
        : settings_(QString::fromStdString((directory_ / "settings.ini").string()))
    {
        AppSettings::install(&settings_);
        FirebaseImageManager::shared().setSettingsStore(&settings_);
        ImageCache::shared().setDirectory(directory_ / "images");
        SignatureLists::shared().signatures.clear();
    }

    ~EditorTest() override
    {
        delete navigation_;
        FirebaseImageManager::shared().setSettingsStore(&QtSettingsStore::shared());
        AppSettings::install(nullptr);
    }

    SignatureEditViewController* openEditor(std::optional<Signature> signature,
                                             SignatureEditViewControllerDelegate* delegate = nullptr)
    {
        navigation_ = new NavigationViewController(new ViewController);
        navigation_->resize(1200, 800);
        navigation_->show();
        navigation_->notifyWillAppear();
        auto* editor = new SignatureEditViewController;
        editor->setSignature(signature);
        editor->setDelegate(delegate);
        navigation_->pushViewController(editor, false);
        editor_ = editor;
        settle();
        return editor;
    }

    void leaveEditor()
    {
        navigation_->popViewController(false);
        settle();
    }

    // Lets posted events, timers of zero delay and preview loads run.
    static void settle() { QTest::qWait(20); }

    RecordingWebPreview& preview() const
    {
        return *qobject_cast<RecordingWebPreview*>(editor_->wkSignaturePreview());
    }

    template <typename T>
    T* find(const QString& name, QWidget* within = nullptr) const
    {
        T* found = (within ? within : static_cast<QWidget*>(editor_))->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
        return found;
    }

    SignatureEntryTableViewCell* entryRow(int row) const { return editor_->tableView()->entryCell(row); }

    FormTextField* entryField(int row, const QString& name) const { return find<FormTextField>(name, entryRow(row)); }

    // Replaces the field's text as a user would and presses Return, which
    // ends the edit.
    static void typeInto(FormTextField* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // What is on the device once the editor's pending write has happened
    // (it follows the preview's load, which a busy machine can delay).
    std::vector<Signature> storedSignatures()
    {
        settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !editor_ || !editor_->hasPendingDeviceWrite(); }))
            << "the edit was never written to the device";
        return AppSettings::localSignatures().loadLocalSignatures();
    }

    // A logo of `size` filled with `colour`, saved as logo.jpeg in the
    // test's folder; its file: address.
    std::string savedLogoAddress(QSize size, const QColor& colour)
    {
        QImage logo(size, QImage::Format_RGB32);
        logo.fill(colour);
        const std::filesystem::path file = directory_ / "logo.jpeg";
        EXPECT_TRUE(logo.save(QString::fromStdString(file.string())));
        return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
    }

    TemporaryDirectory directory_;
    QtSettingsStore settings_;
    TestPlatform platform_;
    RecordingEditorOpener opener_;
    NavigationViewController* navigation_ = nullptr;
    QPointer<SignatureEditViewController> editor_;
};

}  // namespace inkvane::testing
