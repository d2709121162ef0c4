// Time from an edit in the signature editor's form to the preview painted
// with it, for a signature of 50 entries, on the real web engine: the user
// replaces an entry's text and presses Return; the editor updates the
// signature list in memory, refreshes the form, renders the HTML and hands
// it to the preview, which updates its page in place. The same edits are
// then timed with a preview that loads every page anew, as a baseline. The
// record is written to the device once the preview shows the edit, after
// the clock stops. Run under Xvfb (see run-editor-benchmark.sh).
#include "app/editor/EditorScreens.h"
#include "app/editor/FormTextField.h"
#include "app/editor/SignatureEditViewController.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormView.h"
#include "app/kit/AppSettings.h"
#include "app/kit/NavigationViewController.h"
#include "app/root/AppDelegate.h"
#include "cloud/QtSettingsStore.h"
#include "platform/Platform.h"
#include "platform/WebEnginePreview.h"
#include "platform/WebEngineProcesses.h"
#include "platform/WebPreview.h"
#include "render/HtmlGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace inkvane;

namespace {

constexpr int entryCount = 50;
constexpr int warmUpEdits = 5;
// Time between two edits, as a quick typist leaves it (not measured).
constexpr int pauseBetweenEditsMs = 200;
// The preview is taken as painted once it has shown the edit and presented
// no frame for this long; the clock stops at its last frame.
constexpr int quietAfterPaintMs = 100;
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

// The preview as it was before it updated pages in place: every document
// is loaded anew. The baseline of the figures.
class LoadingPreview : public WebEnginePreview {
public:
    using WebEnginePreview::WebEnginePreview;
    void updateHtml(const QString& html) override { loadHtml(html); }
};

enum class Showing { InPlace, Loading };

// The editor pushed on a navigation stack in a shown window, with its own
// settings file, as the signature list opens it.
class OpenEditor {
public:
    explicit OpenEditor(Showing showing)
        : settings_(directory_.filePath(QStringLiteral("settings.ini")))
    {
        AppSettings::install(&settings_);
        if (showing == Showing::Loading)
            Platform::setWebPreviewFactory([](QWidget* parent) { return new LoadingPreview(parent); });
        navigation_ = new NavigationViewController(new ViewController);
        navigation_->resize(1200, 800);
        showOnScreen(navigation_);
        navigation_->notifyWillAppear();
        editor_ = new SignatureEditViewController;
        editor_->setSignature(fiftyEntrySignature());
        navigation_->pushViewController(editor_, false);
        Platform::setWebPreviewFactory({});
        QTest::qWait(1500);
    }
    ~OpenEditor()
    {
        delete navigation_;
        AppSettings::install(nullptr);
    }

    struct Timing {
        double synchronousMs = 0;
        double shownMs = 0;
        double paintedMs = 0;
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
        QTimer quiet;
        quiet.setSingleShot(true);
        quiet.setInterval(quietAfterPaintMs);
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        Timing timing;
        bool shown = false;
        QElapsedTimer timer;
        const auto didShow = [&] {
            if (shown)
                return;
            shown = true;
            timing.shownMs = timer.nsecsElapsed() / 1e6;
            timing.paintedMs = std::max(timing.paintedMs, timing.shownMs);
            quiet.start();
        };
        WebEnginePreview& preview = *qobject_cast<WebEnginePreview*>(editor_->wkSignaturePreview());
        const QList<QMetaObject::Connection> connections{
            QObject::connect(&preview, &WebPreview::loadFinished, &loop, didShow),
            QObject::connect(&preview, &WebPreview::updatedInPlace, &loop, didShow),
            QObject::connect(surfaceOf(preview), &QQuickWindow::afterRendering, &loop, [&] {
                timing.paintedMs = timer.nsecsElapsed() / 1e6;
                if (shown)
                    quiet.start();
            }),
        };
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        timing.synchronousMs = timer.nsecsElapsed() / 1e6;
        loop.exec();
        for (const QMetaObject::Connection& connection : connections)
            QObject::disconnect(connection);
        return timing;
    }

private:
    // The window in which Qt Quick presents the page's frames.
    static QQuickWindow* surfaceOf(WebEnginePreview& preview)
    {
        auto* surface = qobject_cast<QQuickWidget*>(preview.view()->focusProxy());
        if (!surface)
            qFatal("The web view draws through no Qt Quick widget");
        return surface->quickWindow();
    }

    QTemporaryDir directory_;
    QtSettingsStore settings_;
    NavigationViewController* navigation_;
    SignatureEditViewController* editor_;
};

// Medians of the two ways, for the comparison printed at the end.
std::map<Showing, double> paintedMedians;

void BM_EditToPreviewPainted(benchmark::State& state)
{
    const auto showing = static_cast<Showing>(state.range(0));
    state.SetLabel(showing == Showing::InPlace ? "updated in place" : "loaded anew");
    OpenEditor editor(showing);
    for (int edit = 0; edit < warmUpEdits; ++edit)
        editor.edit(edit, QStringLiteral("Warm-up %1").arg(edit));
    std::vector<double> painted;
    std::vector<double> shown;
    std::vector<double> synchronous;
    int edit = 0;
    for (auto _ : state) {
        const OpenEditor::Timing timing = editor.edit(edit % entryCount, QStringLiteral("Edited text %1").arg(edit));
        ++edit;
        painted.push_back(timing.paintedMs);
        shown.push_back(timing.shownMs);
        synchronous.push_back(timing.synchronousMs);
        state.SetIterationTime(timing.paintedMs / 1000.0);
        QTest::qWait(pauseBetweenEditsMs);
    }
    paintedMedians[showing] = median(painted);
    state.counters["median_ms"] = median(painted);
    state.counters["p90_ms"] = percentile90(painted);
    state.counters["shown_median_ms"] = median(shown);
    state.counters["form_and_html_median_ms"] = median(synchronous);
}
BENCHMARK(BM_EditToPreviewPainted)
    ->Arg(static_cast<int>(Showing::InPlace))
    ->Arg(static_cast<int>(Showing::Loading))
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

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
    if (paintedMedians.size() == 2 && paintedMedians[Showing::InPlace] > 0) {
        std::printf("Edit to preview painted, median: %.1f ms updated in place, %.1f ms loaded anew (%.1fx)\n",
                    paintedMedians[Showing::InPlace], paintedMedians[Showing::Loading],
                    paintedMedians[Showing::Loading] / paintedMedians[Showing::InPlace]);
    }
    return 0;
}
