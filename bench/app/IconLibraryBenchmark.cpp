// Opening the icon library with 200 default icons and 50 own images: the
// time from presenting it to the first paint of its grid with every image,
// first with nothing cached (each image fetched from the backend) and then
// warm (the images in the cache folder, their addresses remembered), and
// then scrolling the grid from top to bottom a step at a time. Every cell
// holds its drawn thumbnail before the grid shows, so scrolling only
// paints: the benchmark checks that no cell's pixmap was made anew while
// scrolling. Run under Xvfb (see run-icon-library-benchmark.sh).
#include "app/kit/AppSettings.h"
#include "app/kit/ViewController.h"
#include "app/pickers/IconCollectionView.h"
#include "app/pickers/IconHelperCollectionViewCell.h"
#include "app/pickers/IconHelperViewController.h"
#include "bench/app/BenchmarkAccount.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/ImageCache.h"
#include "cloud/JpegCompressor.h"
#include "cloud/QtSettingsStore.h"
#include "server/ServerCommandLine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace inkvane;

namespace {

constexpr int defaultIconCount = 200;
constexpr int ownImageCount = 50;
constexpr int warmOpenings = 5;
// Pixels the scroll bar moves between two forced repaints.
constexpr int scrollStep = 40;

// A 128-pixel icon: a coloured disc with a letter, saved as PNG.
void writeIcons(const QString& folder)
{
    QDir().mkpath(folder);
    const char* names[] = {"facebook", "twitter", "linkedin", "instagram", "phone", "mail", "web", "youtube"};
    for (int index = 0; index < defaultIconCount; ++index) {
        QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        // 37 and 360 share no factor, so 200 indexes give 200 different hues; index 10 gives 370 %
        // 360 = 10.
        painter.setBrush(QColor::fromHsv((index * 37) % 360, 180, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(icon.rect().adjusted(4, 4, -4, -4));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
        const QString name = QString::fromLatin1(names[index % 8]);
        painter.drawText(icon.rect(), Qt::AlignCenter, name.left(1).toUpper());
        painter.end();
        // The index keeps files with the same name apart, as the eight names repeat: index 9 is
        // saved as twitter-009.png.
        icon.save(QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(index, 3, 10, QLatin1Char('0')));
    }
}

void importIcons(const std::string& dataDirectory, const QString& folder)
{
    std::vector<std::string> arguments{"inkvane-server", "icons",          "import", folder.toStdString(),
                                       "--data",         dataDirectory, "--quiet"};
    // These pointers lead into the strings of arguments, so that vector must stay unchanged until
    // run returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    ServerCommandLine::run(static_cast<int>(argv.size()), argv.data());
}

// Own images as the editor uploads them: 400-pixel JPEG photographs (here a
// gradient) in the account's folder.
void uploadOwnImages()
{
    // Needs a current user, which BenchmarkAccount has set by the time its constructor returns.
    const std::string folder = "users/" + FirebaseManager::shared().currentUser->id + "/images/";
    StorageService& storage = FirebaseStorageService::shared();
    int uploaded = 0;
    for (int slot = 1; slot <= ownImageCount; ++slot) {
        QImage photo(400, 400, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 400, 400);
        // The second hue lies 120 degrees further on: slot 13 runs from hue 17 (377 % 360) to hue
        // 137 (497 % 360).
        gradient.setColorAt(0, QColor::fromHsv((slot * 29) % 360, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv((slot * 29 + 120) % 360, 200, 120));
        painter.fillRect(photo.rect(), gradient);
        painter.end();
        storage.upload(storage.reference().child(folder + std::to_string(slot) + ".jpeg"),
                       *JpegCompressor::encode(photo, 0.8), StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                       StorageService::UploadMode::Replace,
                       [&uploaded](auto, auto) { ++uploaded; });
    }
    // All uploads are started before this wait. A completion counts whatever its result, so
    // uploaded tells that the requests have ended, not that they succeeded.
    bench::waitFor([&] { return uploaded == ownImageCount; });
}

// Presents the library and returns the milliseconds until its grid has
// been painted with every image; the library stays open.
qint64 openLibrary(ViewController& presenter, IconHelperViewController*& library)
{
    QElapsedTimer clock;
    // Started before the controller is constructed, so that its set-up work is part of the figure.
    clock.start();
    library = new IconHelperViewController;
    bool shown = false;
    // Connected before present, so the signal is caught even if it is emitted during that call.
    QObject::connect(library, &IconHelperViewController::imagesShown, [&shown] { shown = true; });
    presenter.present(library, false);
    bench::waitFor([&] { return shown; });
    // repaint draws at once where update would only schedule it, so the painting falls inside the
    // measured time.
    library->collectionView()->viewport()->repaint();
    const qint64 elapsed = clock.elapsed();
    // Section 0 holds the own images and section 1 the default icons. A wrong count is reported on
    // stderr but does not change the returned time or the exit status.
    if (library->numberOfItems(0) != ownImageCount || library->numberOfItems(1) != defaultIconCount)
        std::fprintf(stderr, "the library showed %d own images and %d icons\n", library->numberOfItems(0),
                     library->numberOfItems(1));
    return elapsed;
}

void closeLibrary(ViewController& presenter)
{
    // Waits for the dismissal's completion, so that the next opening is not timed while the old
    // library is still closing.
    bool closed = false;
    presenter.dismiss(false, [&closed] { closed = true; });
    bench::waitFor([&] { return closed; });
}

// Collects one key per cell, section by section, so that two readings of an unchanged library line
// up. A pixmap's cacheKey changes when its contents are replaced or altered, which shows a remade
// thumbnail without comparing pixels.
std::vector<qint64> pixmapKeys(IconHelperViewController* library)
{
    std::vector<qint64> keys;
    for (int section = 0; section < 2; ++section) {
        for (int item = 0; item < library->numberOfItems(section); ++item) {
            IconHelperCollectionViewCell* cell = library->collectionView()->cellForItem(IndexPath{item, section});
            keys.push_back(cell ? cell->ivIcon()->pixmap().cacheKey() : 0);
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString screenshot = app.arguments().size() > 1 ? app.arguments().at(1) : QString();
    QTemporaryDir work;
    QtSettingsStore settings(work.filePath(QStringLiteral("settings.ini")));
    AppSettings::install(&settings);
    FirebaseImageManager::shared().setSettingsStore(&settings);
    // The settings and the image cache both live in a new temporary folder, set before the first
    // opening; that is what makes this opening the cold one.
    ImageCache::shared().setDirectory(work.filePath(QStringLiteral("images")).toStdString());
    bench::BenchmarkAccount account;
    writeIcons(work.filePath(QStringLiteral("icons")));
    // The import is given the data folder that the running server uses, and it has to come before
    // the first opening, which expects all 200 icons.
    importIcons(account.dataDirectory(), work.filePath(QStringLiteral("icons")));
    uploadOwnImages();

    ViewController presenter;
    presenter.resize(1200, 800);
    presenter.show();
    bench::waitFor([&] { return presenter.isVisible(); });

    IconHelperViewController* library = nullptr;
    // Must be the first opening in the process, as it fills the cache that the warm runs measure.
    // Each call replaces the library pointer with a new controller.
    const qint64 cold = openLibrary(presenter, library);
    closeLibrary(presenter);
    std::vector<qint64> warm;
    for (int run = 0; run < warmOpenings; ++run) {
        warm.push_back(openLibrary(presenter, library));
        // The last library stays open, because the screenshot, the pixmap keys and the scrolling
        // below all use it.
        if (run + 1 < warmOpenings)
            closeLibrary(presenter);
    }
    std::sort(warm.begin(), warm.end());
    if (!screenshot.isEmpty())
        library->window()->grab().save(screenshot);

    // Read before the first scroll step, as the state that the later reading is held against.
    const std::vector<qint64> before = pixmapKeys(library);
    QScrollBar* scroll = library->collectionView()->verticalScrollBar();
    QElapsedTimer scrolling;
    qint64 longestStep = 0;
    int steps = 0;
    scrolling.start();
    // With a maximum of 1000 this takes 26 steps, from 0 to 1000. When the maximum is not a
    // multiple of 40, the last step stops up to 39 pixels short of it.
    for (int value = 0; value <= scroll->maximum(); value += scrollStep, ++steps) {
        QElapsedTimer step;
        step.start();
        scroll->setValue(value);
        // Forces the paint inside the step's own timing; otherwise several scroll positions could
        // be merged into one later paint.
        library->collectionView()->viewport()->repaint();
        // Kept in microseconds, so that steps shorter than a millisecond still count; the report
        // divides by 1000.
        longestStep = std::max(longestStep, step.nsecsElapsed() / 1000);
    }
    const qint64 scrollTotal = scrolling.elapsed();
    const std::vector<qint64> after = pixmapKeys(library);
    const long remade = std::count_if(before.begin(), before.end(), [&, index = 0u](qint64 key) mutable {
        return key == 0 || key != after[index++];
    });

    std::printf("default icons: %d, own images: %d\n", defaultIconCount, ownImageCount);
    std::printf("open, nothing cached (fetched from the backend): %lld ms\n", static_cast<long long>(cold));
    // The times are sorted by now: of five, index 2 is the median and the last is the slowest.
    std::printf("open, warm cache: median %lld ms, slowest %lld ms (%d openings)\n",
                static_cast<long long>(warm[warm.size() / 2]), static_cast<long long>(warm.back()), warmOpenings);
    std::printf("scrolling top to bottom: %d steps of %d px in %lld ms, longest step %.1f ms\n", steps, scrollStep,
                static_cast<long long>(scrollTotal), static_cast<double>(longestStep) / 1000.0);
    std::printf("cells whose image was made while scrolling: %ld of %zu\n", remade, before.size());
    // Only remade pixmaps decide the exit status; the times are printed without a limit.
    return remade == 0 ? 0 : 1;
}
