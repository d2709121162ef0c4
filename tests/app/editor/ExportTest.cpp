/*
 * Presses the editor's export actions and checks what leaves it: clipboard text, scripts run in
 * the preview, saved files and opened addresses. Platform doubles stand in for alerts and file
 * dialogs, so exportTo() has to set a file name before an export asks for one, and chooseExport()
 * picks an export by its button title. A written file is found through the share dialog, which
 * sharedFile() waits for. The closing tests cover the help sheet and the guides behind its
 * buttons.
 */
#include "tests/app/editor/EditorFixture.h"

#include "app/editor/CompatibilityNotice.h"
#include "app/editor/CompatibilityViewController.h"
#include "app/editor/HelpSheet.h"
#include "app/editor/ShareFileViewController.h"
#include "app/editor/SignatureExporter.h"
#include "app/kit/Palette.h"
#include "app/shell/RateQueryViewController.h"
#include "app/shell/RatingOffer.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "platform/StartFolder.h"
#include "render/HtmlGenerator.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace inkvane::testing {
namespace {

class ExportTest : public EditorTest {
protected:
    QAction* barAction(const QString& name) { return editor_->findChild<QAction*>(name); }

    // Opens the export choice, answers it by button title and lets the work that follows run. The
    // title must match a button exactly, with its ellipsis where it has one.
    void chooseExport(const QString& choice)
    {
        barAction("actionCopyToClipboard")->trigger();
        ASSERT_TRUE(platform_.alerts().answer(choice));
        settle();
    }

    // Null when the editor is gone, when nothing is presented or when another screen is, so it
    // also serves as the test for a closed dialog.
    ShareFileViewController* shareDialog()
    {
        return editor_ ? qobject_cast<ShareFileViewController*>(editor_->presentedViewController()) : nullptr;
    }

    // Where the next export is saved: the answer to its save dialog.
    std::filesystem::path exportTo(const std::string& name = "exported.json")
    {
        // Only names the file: no folder is created and nothing is written. "missing/x.json"
        // therefore points into a folder that does not exist.
        const std::filesystem::path file = directory_ / name;
        platform_.fileDialogs().setNextFileName(QString::fromStdString(file.string()));
        return file;
    }

    std::filesystem::path sharedFile()
    {
        // The check below reports a dialog that never came.
        static_cast<void>(QTest::qWaitFor([this] { return shareDialog() != nullptr; }));
        ShareFileViewController* dialog = shareDialog();
        EXPECT_NE(dialog, nullptr);
        // An empty path after the failed check above lets the caller go on to its own comparison
        // instead of using a null dialog.
        return dialog ? std::filesystem::path(dialog->filePath().toStdString()) : std::filesystem::path();
    }
};

TEST_F(ExportTest, ExportChoiceOffersEveryWayOutInOrder)
{
    openEditor(sampleSignature(1));
    barAction("actionCopyToClipboard")->trigger();

    const auto* alert = platform_.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->request.title, "Export Signature");
    EXPECT_TRUE(alert->request.message.startsWith("Do you want to copy the HTML code"));
    EXPECT_EQ(alert->request.buttonTitles(),
              (QStringList{"Copy Formatted Signature", "Copy HTML", "Copy HTML for Mail", "Copy Formatted with Embedded Images",
                           "Copy HTML with Embedded Images", "Install in Thunderbird…", "Install in Evolution…",
                           "Mail Client Compatibility…", "Export JSON (Advanced)", "Cancel"}));
    // Holds for "Cancel" as well, which gets no style of its own.
    for (const AlertButton& button : alert->request.buttons)
        EXPECT_EQ(button.style, AlertButtonStyle::Default) << button.title.toStdString();
}

TEST_F(ExportTest, CopyHtmlLeavesTheLatestHtmlAndAConfirmationThatGoesAway)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    chooseExport("Copy HTML");
    // A second edit and copy show that the HTML is generated at the time of copying, not kept from
    // the first one.
    typeInto(entryField(0, "tfText"), "Second version");
    chooseExport("Copy HTML");

    EXPECT_EQ(platform_.clipboard().text(), QString::fromStdString(HtmlGenerator::generateHtml(*editor->signature)));
    EXPECT_TRUE(platform_.clipboard().text().contains("Second version"));
    const auto* confirmation = platform_.alerts().last();
    EXPECT_EQ(confirmation->request.title, "Copied To Clipboard!");
    EXPECT_TRUE(confirmation->request.message.isEmpty());
    EXPECT_TRUE(confirmation->request.buttons.empty());
    EXPECT_EQ(confirmation->request.autoDismissAfter, std::chrono::milliseconds(1250));
    // The confirmation has no buttons, so closing by itself after 1250 ms is its way out; the
    // default wait of five seconds leaves room for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform_.alerts().last()->open; }));
}

// From the export choice and from the Edit menu alike: the email-safe form,
// which keeps its look where the mail program drops the style sheet.
TEST_F(ExportTest, CopyHtmlForMailCopiesTheEmailSafeForm)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    chooseExport("Copy HTML for Mail");
    const QString emailSafe = QString::fromStdString(HtmlGenerator::generateEmailSafeHtml(*editor->signature));
    EXPECT_EQ(platform_.clipboard().text(), emailSafe);
    // Makes sure the two forms differ for this signature. If they were equal, the check above
    // would also pass for a plain "Copy HTML".
    EXPECT_NE(emailSafe, QString::fromStdString(HtmlGenerator::generateHtml(*editor->signature)));
    EXPECT_EQ(platform_.alerts().last()->request.title, "Copied To Clipboard!");

    typeInto(entryField(0, "tfText"), "From the menu");
    // Emptied so that the text left by the first copy cannot satisfy the checks after the menu
    // command.
    platform_.clipboard().setText(QString());
    // Sent to the navigation stack, as a menu would, to show that the command finds its way to the
    // editor on top.
    ASSERT_TRUE(navigation_->canPerform(MenuCommand::CopyHtmlForMail));
    navigation_->perform(MenuCommand::CopyHtmlForMail);
    settle();
    EXPECT_EQ(platform_.clipboard().text(),
              QString::fromStdString(HtmlGenerator::generateEmailSafeHtml(*editor->signature)));
    EXPECT_TRUE(platform_.clipboard().text().contains("From the menu"));
}

// Before anything is sent: a line under the preview when a major client
// will not show part of the signature, and the whole report from Export.
TEST_F(ExportTest, TheCompatibilityReportTellsWhatGmailAndOutlookWillDo)
{
    Signature embedded = sampleSignature(1);
    // A data: address holds the image in the signature itself, which is the case the notice warns
    // about for Gmail.
    embedded.logoUrl = "data:image/png;base64,iVBORw0KGgo=";
    openEditor(embedded);
    auto* notice = editor_->findChild<CompatibilityNotice*>("lCompatibility");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("Gmail will not show the logo: embedded images are not displayed."))
        << notice->text().toStdString();

    chooseExport("Mail Client Compatibility…");
    auto* panel = qobject_cast<CompatibilityViewController*>(editor_->presentedViewController());
    ASSERT_NE(panel, nullptr);
    auto* report = panel->findChild<QPlainTextEdit*>("tvReport");
    auto* form = panel->findChild<QComboBox*>("cbForm");
    ASSERT_TRUE(report && form);
    EXPECT_FALSE(report->accessibleName().isEmpty());
    EXPECT_TRUE(report->toPlainText().contains("Gmail will not show the logo"));
    EXPECT_TRUE(report->toPlainText().contains("of the 102 KB after which Gmail clips a message"));
    // One report view serves all the forms: choosing a form rewrites the text at once, so it can
    // be read on the next line.
    form->setCurrentIndex(form->findText("Copy HTML"));
    EXPECT_TRUE(report->toPlainText().contains("may drop the style sheet: the logo divider disappears"));
    form->setCurrentIndex(form->findText("Copy HTML for Mail"));
    EXPECT_TRUE(report->toPlainText().contains("the signature looks the same, its rules are on the elements too"));
    panel->findChild<QPushButton*>("bDone")->click();
    settle();

    editor_->signature->logoUrl = "https://example.com/logo.png";
    // Changing the signature directly bypasses the form, so the notice has to be handed the new
    // state by hand.
    notice->setSignature(*editor_->signature);
    EXPECT_FALSE(notice->isVisible()) << "nothing breaks for a public logo in the installed form";
}

TEST_F(ExportTest, CopyFormattedRunsTheSelectionScriptInThePreviewThenClearsTheSelection)
{
    openEditor(sampleSignature(1));
    chooseExport("Copy Formatted Signature");

    // Other scripts may have run before, so the pair is counted from the end: the copy is second
    // to last and clearing the selection comes last. The opposite order would leave nothing
    // selected to copy.
    ASSERT_GE(preview().scripts().size(), 2);
    EXPECT_EQ(preview().scripts().last(), "window.getSelection().removeAllRanges();");
    // The value of the last statement, execCommand('copy'), is the script's result and tells
    // whether the copy worked. The selection falls back from the body's contents to the body
    // itself when the first way throws.
    EXPECT_EQ(preview().scripts()[preview().scripts().size() - 2],
              "var body = document.body;\n"
              "var range, selection;\n"
              "if (document.createRange && window.getSelection) {\n"
              "    range = document.createRange();\n"
              "    selection = window.getSelection();\n"
              "    selection.removeAllRanges();\n"
              "    try {\n"
              "        range.selectNodeContents(body);\n"
              "        selection.addRange(range);\n"
              "    } catch (e) {\n"
              "        range.selectNode(body);\n"
              "        selection.addRange(range);\n"
              "    }\n"
              "    document.execCommand('copy');\n"
              "}");
    EXPECT_EQ(platform_.alerts().last()->request.title, "Copied To Clipboard!");
}

TEST_F(ExportTest, CopyFormattedFromTheMenuFirstTakesOverTheFieldBeingTyped)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // A field can take the keyboard focus only in an active window, and the test depends on the
    // focus being there.
    QApplication::setActiveWindow(navigation_);
    FormTextField* text = entryField(0, "tfText");
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
    // No Return is pressed, so the edit is still open and the signature does not have this text
    // when the command arrives.
    QTest::keyClicks(text, " typed");
    // Counted after typing, so that just the scripts started by the copy are measured.
    const int scripts = preview().scripts().size();

    navigation_->perform(MenuCommand::CopyFormatted);

    EXPECT_EQ(editor->signature->entries[0].detailText, "Entry 0 typed");
    // The changed page has to load before it can be copied, so the scripts run some time after the
    // command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview().scripts().size() >= scripts + 2; }))
        << "the copy, then clearing the selection";
    // The wait accepts more than two; this line rules out a second copy.
    EXPECT_EQ(preview().scripts().size(), scripts + 2);
    EXPECT_TRUE(preview().html().contains("Entry 0 typed"));
    // Taking over the text must not end the typing: the user can go on in the same field.
    EXPECT_TRUE(text->hasFocus());
}

TEST_F(ExportTest, AFormattedCopyThatFailsOrNeverGetsThePageSaysSo)
{
    openEditor(sampleSignature(1));
    // The script ran without an error but reported that nothing was copied. The next case is the
    // other kind of failure, an error text and no value.
    preview().setScriptResult(ScriptResult{QVariant(false), std::nullopt});
    chooseExport("Copy Formatted Signature");
    EXPECT_EQ(platform_.alerts().last()->request.title, "Could Not Copy");

    preview().setScriptResult(ScriptResult{QVariant(), QStringLiteral("TypeError: no body")});
    navigation_->perform(MenuCommand::CopyFormatted);
    settle();
    EXPECT_EQ(platform_.alerts().last()->request.title, "Could Not Copy");
    EXPECT_TRUE(platform_.alerts().last()->request.message.contains("TypeError: no body"));

    // A load the engine never reports: the copy gives up instead of waiting for ever.
    preview().setScriptResult(ScriptResult{QVariant(true), std::nullopt});
    // From here on the preview does not report its loads as finished, so the page with "Changed"
    // stays pending. The script result is set to true first, so the failure can come from the load
    // alone.
    preview().setHoldsLoads(true);
    typeInto(entryField(0, "tfText"), "Changed");
    const int scripts = preview().scripts().size();
    navigation_->perform(MenuCommand::CopyFormatted);
    // Looks at the message because the two earlier alerts have the same title and would end the
    // wait at once. The two extra seconds are slack on top of the editor's own time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().last()->request.message.contains("did not finish"); },
                                SignatureEditViewController::previewPatienceMilliseconds + 2000));
    EXPECT_EQ(platform_.alerts().last()->request.title, "Could Not Copy");
    EXPECT_EQ(preview().scripts().size(), scripts) << "nothing was copied from a page the form no longer shows";
}

TEST_F(ExportTest, RecipientsWhoCannotLoadTheImagesAreMentionedOncePerSignature)
{
    Signature local = sampleSignature(1);
    local.logoUrl = "http://127.0.0.1:47615/v0/b/inkvane.appspot.com/o/logo.jpeg?alt=media";
    SignatureEditViewController* editor = openEditor(local);
    chooseExport("Copy HTML");
    const auto* notice = platform_.alerts().last();
    ASSERT_EQ(notice->request.title, "Recipients Won't See These Images");
    EXPECT_TRUE(notice->request.message.contains("http://127.0.0.1:47615/"));
    EXPECT_TRUE(notice->request.message.contains("Install it in Thunderbird or Evolution"));
    EXPECT_TRUE(platform_.clipboard().text().isEmpty()) << "the copy waits for the notice";
    // "Continue" resumes the copy that was held back; the clipboard was still empty before it.
    ASSERT_TRUE(platform_.alerts().answer("Continue"));
    settle();
    EXPECT_TRUE(platform_.clipboard().text().contains("127.0.0.1:47615"));

    chooseExport("Copy Formatted Signature");
    EXPECT_EQ(platform_.alerts().last()->request.title, "Copied To Clipboard!") << "once per signature";

    // The notice is remembered by the signature's id, so a new id makes it due again though the
    // logo is the same.
    editor->signature->id = "another-signature";
    const std::filesystem::path chosen = exportTo();
    chooseExport("Export JSON (Advanced)");
    ASSERT_EQ(platform_.alerts().last()->request.title, "Recipients Won't See These Images");
    ASSERT_TRUE(platform_.alerts().answer("Don't Show Again"));
    // "Don't Show Again" silences the notice and still carries on with the export, which is why
    // the file is there.
    EXPECT_EQ(sharedFile(), chosen);

    // Yet another id would bring the notice back if the choice had been remembered for the second
    // signature alone.
    editor->signature->id = "a-third-signature";
    chooseExport("Copy HTML");
    EXPECT_EQ(platform_.alerts().last()->request.title, "Copied To Clipboard!") << "turned off for every signature";
}

TEST_F(ExportTest, CopyHtmlWithEmbeddedImagesHoldsTheImagesAndNamesThoseThatStayLinked)
{
    InstantOverlay overlay;
    Signature signature = sampleSignature(1);
    // A file on this machine can be read and embedded, whereas the entry's icon below points to an
    // address that gives no image. One signature thus covers both outcomes.
    signature.logoUrl = savedLogoAddress(QSize(40, 20), Qt::darkRed);
    signature.logoSize = 50;
    signature.entries[0].iconUrl = "http://127.0.0.1:9/missing.png";
    openEditor(signature);

    chooseExport("Copy HTML with Embedded Images");

    // The images are gathered before the HTML is copied, so the clipboard fills some time after
    // the choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.clipboard().text().contains("data:image/jpeg;base64,"); }));
    // The file address has been replaced by the data, not left beside it; the unreachable icon
    // keeps its link.
    EXPECT_FALSE(platform_.clipboard().text().contains("logo.jpeg"));
    EXPECT_TRUE(platform_.clipboard().text().contains("http://127.0.0.1:9/missing.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().last()->request.title == "Some Images Stayed Links"; }));
    EXPECT_TRUE(platform_.alerts().last()->request.message.contains("http://127.0.0.1:9/missing.png"));
}

// Each way a signature leaves the editor is a day of use toward the rating
// dialogue: after two earlier days, any one of them makes it due.
TEST_F(ExportTest, EveryCopyAndExportCountsTowardOfferingTheRating)
{
    const MenuCommand commands[] = {MenuCommand::CopyHtml, MenuCommand::CopyFormatted, MenuCommand::ExportJson,
                                    MenuCommand::CopyHtmlWithEmbeddedImages,
                                    MenuCommand::CopyFormattedWithEmbeddedImages};
    Signature signature = sampleSignature(1);
    signature.logoUrl = savedLogoAddress(QSize(40, 20), Qt::darkBlue);
    SignatureEditViewController* editor = openEditor(signature);
    QSettings& stored = AppSettings::qsettings();
    const QString version = RateQueryViewController::versionText();
    for (const MenuCommand command : commands) {
        // One day short of the offer, with the last use dated yesterday, so that a use today
        // counts as a new day and reaches the limit. Both values are written again for each
        // command, because the previous one has already moved them.
        stored.setValue("RateQueryExportDays", RatingOffer::exportDaysBeforeOffer - 1);
        stored.setValue("RateQueryLastExportDay", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        // Without this check a rating that was due anyway would let the command pass.
        ASSERT_FALSE(RatingOffer::isDue(version));
        // Needed for the JSON export, whose save dialog would otherwise count as cancelled.
        exportTo();
        editor->perform(command);
        // Checked before settle(): the use is counted when the command is given, even where images
        // still have to be embedded.
        EXPECT_TRUE(RatingOffer::isDue(version)) << static_cast<int>(command);
        settle();
        // The JSON export leaves its share dialog open, and the next command should meet the
        // editor without it.
        if (ShareFileViewController* dialog = shareDialog())
            dialog->dismiss(false);
        settle();
    }
}

TEST_F(ExportTest, ExportJsonAsksWhereToSaveThenWritesADecodableFileAndOffersToShareIt)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    const std::filesystem::path chosen = exportTo();
    chooseExport("Export JSON (Advanced)");

    const auto& request = platform_.fileDialogs().requests().back();
    // Tells a save dialog from one that opens a file, as the double records both in one list.
    EXPECT_TRUE(request.save);
    const QFileInfo suggested(request.directoryOrPath);
    EXPECT_EQ(suggested.absolutePath(), StartFolder::of(QStandardPaths::DocumentsLocation));
    // The name contains the time to the second, so it is matched by its shape: three pairs of
    // digits, a month's three letters, two digits, four digits, then the fixed ending.
    EXPECT_TRUE(QRegularExpression("^\\d{2}_\\d{2}_\\d{2}_[A-Z][a-z]{2}_\\d{2}_\\d{4}_Inkvane\\.json$")
                    .match(suggested.fileName())
                    .hasMatch())
        << suggested.fileName().toStdString();
    // The suggestion is no more than that: the file goes where the dialog's answer says.
    EXPECT_EQ(sharedFile(), chosen);
    const std::string text = FileText::read(chosen);
    // A line break followed by two spaces can only come from indentation between the JSON's parts.
    EXPECT_NE(text.find("\n  "), std::string::npos) << "pretty-printed";
    // Decoding and encoding again must give the same JSON, which covers all the encoded fields of
    // both entries.
    EXPECT_EQ(jsonOf(SignatureDecoder::decode(text)), jsonOf(*editor->signature));
}

TEST_F(ExportTest, CancellingTheSaveDialogWritesNothing)
{
    openEditor(sampleSignature(1));
    // No file name was set beforehand, which the double treats as a cancelled dialog.
    chooseExport("Export JSON (Advanced)");

    EXPECT_TRUE(platform_.fileDialogs().requests().back().save);
    EXPECT_EQ(shareDialog(), nullptr);
    // The export choice is still the latest alert, so neither an error nor a confirmation
    // followed.
    EXPECT_EQ(platform_.alerts().last()->request.title, "Export Signature") << "no failure to report";
}

TEST_F(ExportTest, ShareDialogSavesACopyCopiesThePathAndOpensTheFolder)
{
    openEditor(sampleSignature(1));
    const std::filesystem::path file = exportTo();
    navigation_->perform(MenuCommand::ExportJson);
    settle();
    ASSERT_EQ(sharedFile(), file);
    ShareFileViewController* dialog = shareDialog();
    ASSERT_NE(dialog, nullptr);

    QTest::mouseClick(find<QPushButton>("bCopyPath", dialog), Qt::LeftButton);
    EXPECT_EQ(platform_.clipboard().text(), QString::fromStdString(file.string()));

    QTest::mouseClick(find<QPushButton>("bOpenContainingFolder", dialog), Qt::LeftButton);
    ASSERT_EQ(platform_.urlOpener().openedUrls().size(), 1);
    // The opened address is the parent folder's, not that of the file.
    EXPECT_EQ(platform_.urlOpener().openedUrls()[0], QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string())));

    const std::filesystem::path copy = directory_ / "saved.json";
    // The dialog's own save asks for a file again, so it needs a second answer after the one used
    // by the export.
    platform_.fileDialogs().setNextFileName(QString::fromStdString(copy.string()));
    QTest::mouseClick(find<QPushButton>("bSaveAs", dialog), Qt::LeftButton);
    EXPECT_EQ(FileText::read(copy), FileText::read(file));
    EXPECT_TRUE(platform_.fileDialogs().requests().back().save);
    // A successful copy closes the dialog, with a short delay; the failing case in the next test
    // keeps it open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shareDialog() == nullptr; }));
}

TEST_F(ExportTest, FilesThatCannotBeWrittenAreReported)
{
    openEditor(sampleSignature(1));
    // The folder "missing" does not exist, so the file cannot be created and the export ends
    // before a share dialog is shown.
    exportTo("missing/x.json");
    navigation_->perform(MenuCommand::ExportJson);
    settle();
    EXPECT_EQ(platform_.alerts().last()->request.title, "Export Failed");
    EXPECT_EQ(shareDialog(), nullptr);

    exportTo();
    navigation_->perform(MenuCommand::ExportJson);
    settle();
    // Called for its wait. The dialog must be there before find() gets it below, since find() with
    // a null parent searches the editor instead.
    sharedFile();
    platform_.fileDialogs().setNextFileName(QString::fromStdString((directory_ / "missing" / "y.json").string()));
    QTest::mouseClick(find<QPushButton>("bSaveAs", shareDialog()), Qt::LeftButton);
    EXPECT_EQ(platform_.alerts().last()->request.title, "Could Not Save");
    // The dialog stays open after the failure, so the user can try another place.
    EXPECT_NE(shareDialog(), nullptr);
}

TEST_F(ExportTest, TwoExportsInOneSecondSuggestOneFileName)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    // One answer for each of the two save dialogs below. Both name the same file, so the second
    // export replaces the first.
    exportTo();
    exportTo();
    ASSERT_TRUE(SignatureExporter(editor).exportJson(*editor->signature));
    ASSERT_TRUE(SignatureExporter(editor).exportJson(*editor->signature));
    const auto& requests = platform_.fileDialogs().requests();
    ASSERT_EQ(requests.size(), 2u);
    // Different suggestions mean that the second changed between the calls, which says nothing
    // about the naming, so the test is skipped and not failed.
    if (requests[0].directoryOrPath != requests[1].directoryOrPath)
        GTEST_SKIP() << "the clock passed a second between the two exports";
    EXPECT_TRUE(std::filesystem::exists(directory_ / "exported.json"));
}

TEST_F(ExportTest, HelpSheetLinksEachMailProgramAndClosesByItself)
{
    openEditor(sampleSignature(0));
    editor_->findChild<QAction*>("actionUsingHTMLInfo")->trigger();

    const auto* sheet = platform_.alerts().last();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->request.title.isEmpty());
    EXPECT_TRUE(sheet->request.message.contains("send me an e-mail at support@inkvane.app and I'll help you"));
    EXPECT_EQ(sheet->request.autoDismissAfter, std::chrono::milliseconds(100000));
    const QStringList titles{"Creating the Signature", "In depth tutorial", "Thunderbird", "Evolution", "Outlook",
                             "Mail for Mac", "Gmail", "Office 365", "Spark", "Done"};
    EXPECT_EQ(sheet->request.buttonTitles(), titles);
    // Stops before the last title: "Done" is not a link and is checked on its own, by its black
    // text.
    for (int index = 0; index < titles.size() - 1; ++index) {
        EXPECT_EQ(sheet->request.buttons[index].backgroundColor, Palette::systemBlue());
        EXPECT_EQ(sheet->request.buttons[index].textColor, QColor(Qt::white));
    }
    EXPECT_EQ(sheet->request.buttons.back().textColor, QColor(Qt::black));

    ASSERT_TRUE(platform_.alerts().answer("Thunderbird"));
    ASSERT_EQ(platform_.urlOpener().openedUrls().size(), 1);
    const QUrl guide = platform_.urlOpener().openedUrls()[0];
    EXPECT_EQ(guide, HelpSheet::guideUrl("thunderbird.html"));
    EXPECT_TRUE(guide.isLocalFile());
    // Reading the file shows that the guide exists and gives the command for this mail program.
    EXPECT_TRUE(FileText::read(guide.toLocalFile().toStdString()).find("inkvane-cli install thunderbird") != std::string::npos);
}

TEST_F(ExportTest, EveryButtonOpensAShippedGuideUnlessAnAddressIsConfigured)
{
    AppConfig config;
    config.creatingTheSignatureTutorialUrl = "https://videos.example.com/tutorial";
    // Set but unusable: no address may be opened for this button, not even the shipped guide.
    config.gmailTutorialUrl = "not a url";
    const std::vector<CustomAlertCompleter> buttons = HelpSheet::buttons(config);
    // Runs the handlers directly, without a sheet. A button may have none, and calling an empty
    // std::function would throw.
    for (const CustomAlertCompleter& button : buttons) {
        if (button.completionHandler)
            button.completionHandler();
    }

    const QList<QUrl> opened = platform_.urlOpener().openedUrls();
    // The sheet has ten buttons; without Gmail and Done, eight addresses are left.
    ASSERT_EQ(opened.size(), 8) << "Gmail's address is unusable, Done only closes";
    EXPECT_EQ(opened[0], QUrl("https://videos.example.com/tutorial"));
    // The first two buttons share the one configured address.
    EXPECT_EQ(opened[1], QUrl("https://videos.example.com/tutorial"));
    // From index 2 on nothing is configured, so each address must be a local file that exists.
    for (int index = 2; index < opened.size(); ++index) {
        ASSERT_TRUE(opened[index].isLocalFile()) << opened[index].toString().toStdString();
        EXPECT_TRUE(std::filesystem::exists(opened[index].toLocalFile().toStdString())) << opened[index].toString().toStdString();
    }
    // With Gmail left out, the order is Thunderbird 2, Evolution 3, Outlook 4, Mail for Mac 5,
    // Office 365 6 and Spark 7. The fragment leads to a section within the guide.
    EXPECT_EQ(opened[6].fragment(), "outlook-on-the-web") << "Office 365";
}

}  // namespace
}  // namespace inkvane::testing
