// Time from an edit in the signature editor's form to the preview's
// load-finished, for a signature of 50 entries, on the real web engine:
// the user replaces an entry's text and presses Return; the editor updates
// the signature list in memory, refreshes the form, renders the HTML and
// loads it into the preview. The record is written to the device once the
// load has finished, after the clock stops. Run under Xvfb (see
// run-editor-benchmark.sh).
#include "app/editor/EditorScreens.h"
#include "app/editor/FormTextField.h"
#include "app/editor/SignatureEditViewController.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/AppSettings.h"
#include "app/kit/NavigationViewController.h"
#include "app/root/AppDelegate.h"
#include "cloud/QtSettingsStore.h"
#include "platform/WebEnginePreview.h"
#include "platform/WebPreview.h"
#include "render/HtmlGenerator.h"

#include "platform/WebEngineProcesses.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace inkvane;

namespace {

constexpr int entryCount = 50;
constexpr int warmUpEdits = 5;
// Time between two edits, as a quick typist leaves it (not measured).
constexpr int pauseBetweenEditsMs = 200;
// A small icon inline, so that no page waits on the network.
constexpr const char* iconDataUrl =
    "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
    "<circle cx='12' cy='12' r='10' fill='%231338E5'/></svg>";

Signature fiftyEntrySignature()
{
    Signature signature = Signature::makeBlank(
        "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
        "<rect width='120' height='120' rx='24' fill='%230E326A'/></svg>");
    const char* links[] = {"ann@example.com", "+1 555 123 4567", "example.com", ""};
    for (int index = 0; index < entryCount; ++index) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = "Entry " + std::to_string(index);
        entry.url = links[index % 4];
        entry.row = index / 3;
        entry.column = index % 3;
        entry.isTopEntry = index < 10;
        entry.isBottomEntry = index >= 40;
        entry.fontFamily = index % 2 ? "Georgia" : "Arial";
        entry.textColor = index % 2 ? "#0e326a" : "#3d4650";
        entry.iconUrl = index % 5 == 0 ? iconDataUrl : "";
        entry.rowDividerEnabled = index % 7 == 0;
        signature.entries.push_back(entry);
    }
    return signature;
}

void showOnScreen(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("The benchmark's window never appeared");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() * 9) / 10];
}

// The editor pushed on a navigation stack in a shown window, with its own
// settings file, as the signature list opens it.
class OpenEditor {
public:
    OpenEditor()
        : settings_(directory_.filePath(QStringLiteral("settings.ini")))
    {
        AppSettings::install(&settings_);
        navigation_ = new NavigationViewController(new ViewController);
        navigation_->resize(1200, 800);
        showOnScreen(navigation_);
        navigation_->notifyWillAppear();
        editor_ = new SignatureEditViewController;
        editor_->setSignature(fiftyEntrySignature());
        navigation_->pushViewController(editor_, false);
        QTest::qWait(1500);
    }
    ~OpenEditor()
    {
        delete navigation_;
        AppSettings::install(nullptr);
    }

    struct Timing {
        double synchronousMs = 0;
        double loadedMs = 0;
    };

    // Types a new text into the entry at `row` and presses Return.
    Timing edit(int row, const QString& text)
    {
        auto* field = editor_->tableView()->entryCell(row)->findChild<FormTextField*>(QStringLiteral("tfText"));
        field->setText(text);
        // A plain event loop: the web engine's own tasks run on this thread,
        // and a wait that sleeps between passes would delay each of them.
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        bool loaded = false;
        double loadedMs = 0;
        QElapsedTimer timer;
        const auto connection = QObject::connect(editor_->wkSignaturePreview(), &WebPreview::loadFinished, &loop, [&] {
            loadedMs = timer.nsecsElapsed() / 1e6;
            loaded = true;
            loop.quit();
        });
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        const double synchronousMs = timer.nsecsElapsed() / 1e6;
        if (!loaded)
            loop.exec();
        QObject::disconnect(connection);
        return Timing{synchronousMs, loadedMs};
    }

private:
    QTemporaryDir directory_;
    QtSettingsStore settings_;
    NavigationViewController* navigation_;
    SignatureEditViewController* editor_;
};

void BM_EditToPreviewLoaded(benchmark::State& state)
{
    OpenEditor editor;
    for (int edit = 0; edit < warmUpEdits; ++edit)
        editor.edit(edit, QStringLiteral("Warm-up %1").arg(edit));
    std::vector<double> loaded;
    std::vector<double> synchronous;
    int edit = 0;
    for (auto _ : state) {
        const OpenEditor::Timing timing = editor.edit(edit % entryCount, QStringLiteral("Edited text %1").arg(edit));
        ++edit;
        loaded.push_back(timing.loadedMs);
        synchronous.push_back(timing.synchronousMs);
        state.SetIterationTime(timing.loadedMs / 1000.0);
        QTest::qWait(pauseBetweenEditsMs);
    }
    state.counters["median_ms"] = median(loaded);
    state.counters["p90_ms"] = percentile90(loaded);
    state.counters["form_and_html_median_ms"] = median(synchronous);
}
BENCHMARK(BM_EditToPreviewLoaded)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// For comparison: the same page loaded into a bare preview, without the
// editor (the web engine's own share of the figure above).
void BM_PreviewLoadAlone(benchmark::State& state)
{
    WebEnginePreview preview;
    preview.resize(480, 750);
    preview.setZoomFactor(SignatureEditViewController::previewZoom);
    showOnScreen(&preview);
    Signature signature = fiftyEntrySignature();
    std::vector<double> loaded;
    int edit = 0;
    for (auto _ : state) {
        signature.entries[edit % entryCount].detailText = "Edited text " + std::to_string(edit);
        ++edit;
        const QString html = QString::fromStdString(HtmlGenerator::generateHtml(signature));
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        double loadedMs = 0;
        const auto connection = QObject::connect(&preview, &WebPreview::loadFinished, &loop, [&] {
            loadedMs = timer.nsecsElapsed() / 1e6;
            loop.quit();
        });
        timer.start();
        preview.loadHtml(html);
        loop.exec();
        QObject::disconnect(connection);
        loaded.push_back(loadedMs);
        state.SetIterationTime(loadedMs / 1000.0);
        QTest::qWait(pauseBetweenEditsMs);
    }
    state.counters["median_ms"] = median(loaded);
}
BENCHMARK(BM_PreviewLoadAlone)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Opening the editor on the 50-entry signature: making the screen and its
// form with every row, up to the first load of the preview being started.
void BM_OpenEditorWithFiftyEntries(benchmark::State& state)
{
    QTemporaryDir directory;
    QtSettingsStore settings(directory.filePath(QStringLiteral("settings.ini")));
    AppSettings::install(&settings);
    auto* navigation = new NavigationViewController(new ViewController);
    navigation->resize(1200, 800);
    navigation->show();
    navigation->notifyWillAppear();
    const Signature signature = fiftyEntrySignature();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* editor = new SignatureEditViewController;
        editor->setSignature(signature);
        navigation->pushViewController(editor, false);
        QApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        navigation->popViewController(false);
        QTest::qWait(100);
    }
    delete navigation;
    AppSettings::install(nullptr);
}
BENCHMARK(BM_OpenEditorWithFiftyEntries)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    WebEngineProcesses::shareOneRenderer();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    AppDelegate::forceLightAppearance();
    WebEngineProcesses::composeInSoftwareWithoutGpu();
    EditorScreens::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
