// Opening the signature list with 200 signatures in the account, on the
// real web engine: time from showing the window to the first paint of the
// rows, to the visible previews' load, and the resident memory of the
// application with its web engine processes, before and after scrolling
// through the whole list. With --starter-templates the account is a fresh
// one on a backend seeded with the starter content, so the list opens on
// the template section alone. Run under Xvfb (see run-list-benchmark.sh).
//
//   inkvane_list_bench [--starter-templates] [SCREENSHOT.png]
#include "app/kit/AppSettings.h"
#include "app/kit/OverlayHostBridge.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/PreviewTableView.h"
#include "app/list/SignatureTableViewCell.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "bench/app/BenchmarkAccount.h"
#include "cloud/FirebaseManager.h"
#include "cloud/QtSettingsStore.h"
#include "core/DataPaths.h"
#include "model/SignatureLists.h"
#include "platform/WebEngineProcesses.h"
#include "platform/WebPreview.h"
#include "server/StarterContent.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <cstdio>

using namespace inkvane;

namespace {

constexpr int manySignatures = 200;
// A small logo inline, so that no page waits on the network.
constexpr const char* logoDataUrl =
    "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
    "<rect width='120' height='120' rx='24' fill='%230E326A'/></svg>";

Signature sampleSignature(int number)
{
    Signature signature = Signature::makeBlank(logoDataUrl);
    const char* texts[] = {"Ann Example", "Head of Design", "ann@example.com", "+1 555 123 4567", "example.com"};
    for (int i = 0; i < 5; ++i) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = std::string(texts[i]) + (i == 0 ? " " + std::to_string(number) : "");
        entry.row = i;
        entry.textColor = i == 0 ? "#0e326a" : "#3d4650";
        entry.fontSize = i == 0 ? 18 : 13;
        entry.textIsBold = i == 0;
        signature.entries.push_back(entry);
    }
    return signature;
}

// Resident memory of a process and of every process it started, in MiB.
double residentMiB(qint64 pid, bool withChildren = true)
{
    double total = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                total += line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    if (!withChildren)
        return total;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                total += residentMiB(child.trimmed().toLongLong());
        }
    }
    return total;
}

// What the list will show: 200 signatures of the account's own, or none
// beside the starter templates of a seeded backend.
struct ListContent {
    int signatures = 0;
    std::size_t templates = 0;
};

ListContent fillAccount(bench::BenchmarkAccount& account, bool starterTemplates)
{
    if (starterTemplates) {
        account.server().seedStarterContent(DataPaths::resourceDirectory());
        return {0, StarterContent::load(DataPaths::resourceDirectory()).templates().size()};
    }
    int stored = 0;
    for (int i = 0; i < manySignatures; ++i)
        FirebaseManager::shared().addEmailSignature(sampleSignature(i), [&stored](auto) { ++stored; });
    bench::waitFor([&] { return stored == manySignatures; });
    return {manySignatures, 0};
}

// Waits until the preview of every row in view has loaded its page.
bool waitForVisiblePreviews(PreviewTableView* table)
{
    return bench::waitFor([table] {
        for (SignatureTableViewCell* cell : table->visibleCells()) {
            if (!cell->property("loaded").toBool())
                return false;
        }
        return !table->visibleCells().isEmpty();
    });
}

void watchLoads(PreviewTableView* table)
{
    for (SignatureTableViewCell* cell : table->visibleCells()) {
        if (cell->property("watched").toBool())
            continue;
        cell->setProperty("watched", true);
        QObject::connect(cell->wkWebView, &WebPreview::loadFinished, cell, [cell] { cell->setProperty("loaded", true); });
    }
}

}  // namespace

int main(int argc, char** argv)
{
    WebEngineProcesses::shareOneRenderer();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WebEngineProcesses::composeInSoftwareWithoutGpu();
    QStringList arguments = app.arguments().mid(1);
    const bool starterTemplates = arguments.removeAll(QStringLiteral("--starter-templates")) > 0;
    const QString screenshot = arguments.value(0);
    QTemporaryDir settingsDirectory;
    QtSettingsStore settings(settingsDirectory.filePath(QStringLiteral("settings.ini")));
    AppSettings::install(&settings);
    bench::BenchmarkAccount account;
    const ListContent content = fillAccount(account, starterTemplates);
    LoadingOverlayHost::install(std::make_unique<OverlayHostBridge>());
    AppScreens::registerAll();

    QElapsedTimer clock;
    clock.start();
    auto* list = instantiateScreen<SignatureTableViewController>(ScreenGroup::Main);
    MainWindow window(list);
    qint64 firstPaint = -1;
    QObject::connect(list->tableView, &PreviewTableView::painted, [&] {
        const SignatureLists& lists = SignatureLists::shared();
        if (firstPaint < 0 && static_cast<int>(lists.signatures.size()) == content.signatures
            && lists.templates.size() == content.templates)
            firstPaint = clock.elapsed();
    });
    QObject::connect(list->tableView, &PreviewTableView::painted, [&] { watchLoads(list->tableView); });
    window.show();
    if (!bench::waitFor([&] { return firstPaint >= 0; })) {
        std::fprintf(stderr, "the rows were never painted\n");
        return 1;
    }
    watchLoads(list->tableView);
    waitForVisiblePreviews(list->tableView);
    const qint64 previewsLoaded = clock.elapsed();
    QElapsedTimer settle;
    settle.start();
    bench::waitFor([&] { return settle.elapsed() > SignatureTableViewCell::zoomDelayMs + 200; });
    const double memoryOpened = residentMiB(QCoreApplication::applicationPid());
    const double applicationOnly = residentMiB(QCoreApplication::applicationPid(), false);
    if (!screenshot.isEmpty())
        window.grab().save(screenshot);

    QScrollBar* scroll = list->tableView->verticalScrollBar();
    for (int value = 0; value <= scroll->maximum() + scroll->pageStep(); value += scroll->pageStep()) {
        scroll->setValue(value);
        watchLoads(list->tableView);
        waitForVisiblePreviews(list->tableView);
    }
    const double memoryScrolled = residentMiB(QCoreApplication::applicationPid());

    std::printf("signatures: %d, templates: %zu\n", content.signatures, content.templates);
    std::printf("first paint of the rows: %lld ms\n", static_cast<long long>(firstPaint));
    std::printf("previews in view loaded: %lld ms\n", static_cast<long long>(previewsLoaded));
    std::printf("web previews alive: %d\n", static_cast<int>(list->tableView->findChildren<WebPreview*>().size()));
    std::printf("resident memory, opened: %.0f MiB (application process alone %.0f MiB)\n", memoryOpened, applicationOnly);
    std::printf("resident memory, after scrolling through all rows: %.0f MiB\n", memoryScrolled);
    return 0;
}
