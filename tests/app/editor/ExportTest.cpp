#include "tests/app/editor/EditorFixture.h"

#include "app/editor/HelpSheet.h"
#include "app/editor/ShareFileViewController.h"
#include "app/editor/SignatureExporter.h"
#include "app/kit/Palette.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "render/HtmlGenerator.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace inkvane::testing {
namespace {

class ExportTest : public EditorTest {
protected:
    QAction* barAction(const QString& name) { return editor_->findChild<QAction*>(name); }

    void chooseExport(const QString& choice)
    {
        barAction("actionCopyToClipboard")->trigger();
        ASSERT_TRUE(platform_.alerts().answer(choice));
        settle();
    }

    ShareFileViewController* shareDialog()
    {
        return editor_ ? qobject_cast<ShareFileViewController*>(editor_->presentedViewController()) : nullptr;
    }

    // Where the next export is saved: the answer to its save dialog.
    std::filesystem::path exportTo(const std::string& name = "exported.json")
    {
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
        return dialog ? std::filesystem::path(dialog->filePath().toStdString()) : std::filesystem::path();
    }
};

TEST_F(ExportTest, ExportChoiceOffersFourActionsInOrder)
{
    openEditor(sampleSignature(1));
    barAction("actionCopyToClipboard")->trigger();

    const auto* alert = platform_.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->request.title, "Export Signature");
    EXPECT_TRUE(alert->request.message.startsWith("Do you want to copy the HTML code"));
    EXPECT_EQ(alert->request.buttonTitles(),
              (QStringList{"Copy Formatted Signature", "Copy HTML", "Export JSON (Advanced)", "Cancel"}));
    for (const AlertButton& button : alert->request.buttons)
        EXPECT_EQ(button.style, AlertButtonStyle::Default) << button.title.toStdString();
}

TEST_F(ExportTest, CopyHtmlLeavesTheLatestHtmlAndAConfirmationThatGoesAway)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    chooseExport("Copy HTML");
    typeInto(entryField(0, "tfText"), "Second version");
    chooseExport("Copy HTML");

    EXPECT_EQ(platform_.clipboard().text(), QString::fromStdString(HtmlGenerator::generateHtml(*editor->signature)));
    EXPECT_TRUE(platform_.clipboard().text().contains("Second version"));
    const auto* confirmation = platform_.alerts().last();
    EXPECT_EQ(confirmation->request.title, "Copied To Clipboard!");
    EXPECT_TRUE(confirmation->request.message.isEmpty());
    EXPECT_TRUE(confirmation->request.buttons.empty());
    EXPECT_EQ(confirmation->request.autoDismissAfter, std::chrono::milliseconds(1250));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform_.alerts().last()->open; }));
}

TEST_F(ExportTest, CopyFormattedRunsTheSelectionScriptInThePreview)
{
    openEditor(sampleSignature(1));
    chooseExport("Copy Formatted Signature");

    ASSERT_FALSE(preview().scripts().isEmpty());
    EXPECT_EQ(preview().scripts().last(),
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
    QApplication::setActiveWindow(navigation_);
    FormTextField* text = entryField(0, "tfText");
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
    QTest::keyClicks(text, " typed");
    const int scripts = preview().scripts().size();

    navigation_->perform(MenuCommand::CopyFormatted);
    settle();

    EXPECT_EQ(editor->signature->entries[0].detailText, "Entry 0 typed");
    ASSERT_EQ(preview().scripts().size(), scripts + 1);
    EXPECT_TRUE(preview().html().contains("Entry 0 typed"));
    EXPECT_TRUE(text->hasFocus());
}

TEST_F(ExportTest, ExportJsonAsksWhereToSaveThenWritesADecodableFileAndOffersToShareIt)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(2));
    const std::filesystem::path chosen = exportTo();
    chooseExport("Export JSON (Advanced)");

    const auto& request = platform_.fileDialogs().requests().back();
    EXPECT_TRUE(request.save);
    const QFileInfo suggested(request.directoryOrPath);
    EXPECT_EQ(suggested.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(QRegularExpression("^\\d{2}_\\d{2}_\\d{2}_[A-Z][a-z]{2}_\\d{2}_\\d{4}_Inkvane\\.json$")
                    .match(suggested.fileName())
                    .hasMatch())
        << suggested.fileName().toStdString();
    EXPECT_EQ(sharedFile(), chosen);
    const std::string text = FileText::read(chosen);
    EXPECT_NE(text.find("\n  "), std::string::npos) << "pretty-printed";
    EXPECT_EQ(jsonOf(SignatureDecoder::decode(text)), jsonOf(*editor->signature));
}

TEST_F(ExportTest, CancellingTheSaveDialogWritesNothing)
{
    openEditor(sampleSignature(1));
    chooseExport("Export JSON (Advanced)");

    EXPECT_TRUE(platform_.fileDialogs().requests().back().save);
    EXPECT_EQ(shareDialog(), nullptr);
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
    EXPECT_EQ(platform_.urlOpener().openedUrls()[0], QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string())));

    const std::filesystem::path copy = directory_ / "saved.json";
    platform_.fileDialogs().setNextFileName(QString::fromStdString(copy.string()));
    QTest::mouseClick(find<QPushButton>("bSaveAs", dialog), Qt::LeftButton);
    EXPECT_EQ(FileText::read(copy), FileText::read(file));
    EXPECT_TRUE(platform_.fileDialogs().requests().back().save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shareDialog() == nullptr; }));
}

TEST_F(ExportTest, FilesThatCannotBeWrittenAreReported)
{
    openEditor(sampleSignature(1));
    exportTo("missing/x.json");
    navigation_->perform(MenuCommand::ExportJson);
    settle();
    EXPECT_EQ(platform_.alerts().last()->request.title, "Export Failed");
    EXPECT_EQ(shareDialog(), nullptr);

    exportTo();
    navigation_->perform(MenuCommand::ExportJson);
    settle();
    sharedFile();
    platform_.fileDialogs().setNextFileName(QString::fromStdString((directory_ / "missing" / "y.json").string()));
    QTest::mouseClick(find<QPushButton>("bSaveAs", shareDialog()), Qt::LeftButton);
    EXPECT_EQ(platform_.alerts().last()->request.title, "Could Not Save");
    EXPECT_NE(shareDialog(), nullptr);
}

TEST_F(ExportTest, TwoExportsInOneSecondSuggestOneFileName)
{
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    exportTo();
    exportTo();
    ASSERT_TRUE(SignatureExporter(editor).exportJson(*editor->signature));
    ASSERT_TRUE(SignatureExporter(editor).exportJson(*editor->signature));
    const auto& requests = platform_.fileDialogs().requests();
    ASSERT_EQ(requests.size(), 2u);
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
    EXPECT_EQ(sheet->request.buttonTitles(), (QStringList{"Creating the Signature", "In depth tutorial", "Outlook",
                                                          "Mail for Mac", "Gmail", "Office 365", "Spark", "Done"}));
    for (int index = 0; index < 7; ++index) {
        EXPECT_EQ(sheet->request.buttons[index].backgroundColor, Palette::systemBlue());
        EXPECT_EQ(sheet->request.buttons[index].textColor, QColor(Qt::white));
    }
    EXPECT_EQ(sheet->request.buttons[7].textColor, QColor(Qt::black));

    ASSERT_TRUE(platform_.alerts().answer("Outlook"));
    ASSERT_EQ(platform_.urlOpener().openedUrls().size(), 1);
    EXPECT_EQ(platform_.urlOpener().openedUrls()[0], QUrl("https://inkvane.app/tutorials/outlook"));
}

TEST_F(ExportTest, TutorialButtonsWithoutAUsableAddressOnlyClose)
{
    AppConfig config;
    config.creatingTheSignatureTutorialUrl = "https://videos.example.com/tutorial";
    config.outlookTutorialUrl = "";
    config.gmailTutorialUrl = "not a url";
    const std::vector<CustomAlertCompleter> buttons = HelpSheet::buttons(config);

    buttons[0].completionHandler();
    buttons[1].completionHandler();
    buttons[2].completionHandler();
    buttons[4].completionHandler();
    if (buttons[7].completionHandler)
        buttons[7].completionHandler();

    EXPECT_EQ(platform_.urlOpener().openedUrls(),
              (QList<QUrl>{QUrl("https://videos.example.com/tutorial"), QUrl("https://videos.example.com/tutorial")}));
}

}  // namespace
}  // namespace inkvane::testing
