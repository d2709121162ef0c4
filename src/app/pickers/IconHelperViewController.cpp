/*
 * Loads the account's own images and the shared icons, shows them in a grid of two sections and
 * reports one choice to the delegate. Each folder is listed, downloaded, sorted and shrunk in
 * turn, and the grid is filled after the last one. The grid pulls its content from the lists here
 * through the data source methods, so a change to a shown list or to edit mode has to be followed
 * by reloadData(). Callbacks of cloud and background work test a QPointer first, since the screen
 * may be closed before they arrive.
 */
#include "app/pickers/IconHelperViewController.h"

#include "app/kit/CustomAlertController.h"
#include "app/kit/LoadingViewController.h"
#include "app/pickers/IconCollectionView.h"
#include "app/pickers/IconHelperCollectionViewCell.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "app/pickers/ProgressView.h"
#include "cloud/BackgroundTask.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "core/DebugLog.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace inkvane {
namespace {

// The name of the stored file a download address points at
// (".../o/icons%2Ffacebook-dark.png?alt=media&token=..." gives
// "facebook-dark.png"): the search looks there, since the rest of the
// address (host, bucket, token) would match nearly any short text.
QString fileNameOf(const QUrl& url)
{
    // Full decoding turns %2F into a slash, so the folder is cut off too. Without a slash
    // lastIndexOf() gives -1 and the whole path is returned.
    const QString path = url.path(QUrl::FullyDecoded);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Finds the text anywhere in the file name, whatever its case, and keeps the given order: "FACE"
// finds "facebook-dark.png". Empty text returns the full list, which is how clearing the search
// brings the icons back.
std::vector<ImageDownload> matching(const std::vector<ImageDownload>& images, const QString& text)
{
    if (text.isEmpty())
        return images;
    std::vector<ImageDownload> found;
    for (const ImageDownload& image : images) {
        if (fileNameOf(image.imageData.url).contains(text, Qt::CaseInsensitive))
            found.push_back(image);
    }
    return found;
}

// What the image is called to the user: its file name without the
// extension, words apart ("linkedin-color.png" is "linkedin color").
QString displayNameOf(const QUrl& url)
{
    QString name = fileNameOf(url);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is kept, as cutting there would leave no name. Only the last dot
    // counts: "a.b.png" becomes "a.b".
    if (dot > 0)
        name.truncate(dot);
    name.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return name.simplified();
}

// By file name, numbers by their value ("2.png" before "10.png"), in the
// user's language (English under the C locale, which knows no numbers).
std::vector<ImageDownload> sortedByName(std::vector<ImageDownload> images)
{
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that compare equal, such as "A.png" and "a.png", stay in the order they
    // came in.
    std::stable_sort(images.begin(), images.end(), [&collator](const ImageDownload& one, const ImageDownload& other) {
        return collator.compare(fileNameOf(one.imageData.url), fileNameOf(other.imageData.url)) < 0;
    });
    return images;
}

// Key of `thumbnails_`: storing and lookup both go through here, so that they agree on the form of
// the address.
QString addressOf(const ImageDownload& image)
{
    return image.imageData.url.toString();
}

// Runs on a worker thread: each image fitted into a square of `side`
// pixels (a null image for one that could not be fetched).
std::vector<QImage> thumbnailsOf(const std::vector<ImageDownload>& images, int side, qreal pixelRatio)
{
    std::vector<QImage> thumbnails;
    thumbnails.reserve(images.size());
    for (const ImageDownload& image : images) {
        if (!image.image || image.image->isNull()) {
            // The empty entry keeps the result in step with `images`; keepThumbnails() pairs the
            // two by index.
            thumbnails.emplace_back();
            continue;
        }
        // The longer side fills the square: 200 x 100 with a side of 120 gives 120 x 60, which at
        // a pixel ratio of 2 is laid out as 60 x 30.
        QImage small = image.image->scaled(QSize(side, side), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        small.setDevicePixelRatio(pixelRatio);
        thumbnails.push_back(std::move(small));
    }
    return thumbnails;
}

}  // namespace

IconHelperViewController::IconHelperViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("IconHelperViewController"));
    setNavigationTitle(tr("Icon Library"));
    buildView();
}

void IconHelperViewController::buildView()
{
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setPlaceholderText(tr("Search default icons"));
    searchBar_->setClearButtonEnabled(true);
    searchBar_->setAccessibleName(tr("Search default icons"));
    bEdit_ = new QPushButton(QStringLiteral("Edit"), this);
    bEdit_->setObjectName(QStringLiteral("bEdit"));
    bEdit_->setToolTip(tr("Delete images you uploaded"));
    bClear_ = new QPushButton(tr("Clear"), this);
    bClear_->setObjectName(QStringLiteral("bClear"));
    bClear_->setToolTip(tr("Use no image"));
    bCancel_ = new QPushButton(tr("Cancel"), this);
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    collectionView_ = new IconCollectionView(this);
    collectionView_->setAccessibleName(tr("Images"));
    collectionView_->setDataSource(this);

    auto* top = new QHBoxLayout;
    top->addWidget(searchBar_, 1);
    top->addWidget(bEdit_);
    top->addWidget(bClear_);
    top->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->addLayout(top);
    layout->addWidget(collectionView_, 1);
    setMinimumSize(360, 320);

    connect(bClear_, &QPushButton::clicked, this, &IconHelperViewController::actionClear);
    connect(bCancel_, &QPushButton::clicked, this, &IconHelperViewController::actionCancel);
    connect(bEdit_, &QPushButton::clicked, this, &IconHelperViewController::actionEdit);
    connect(searchBar_, &QLineEdit::textChanged, this, &IconHelperViewController::searchTextChanged);
    // The search runs as the text changes; Return only leaves the field.
    connect(searchBar_, &QLineEdit::returnPressed, searchBar_, [this] { searchBar_->clearFocus(); });
    connect(collectionView_, &IconCollectionView::itemSelected, this, &IconHelperViewController::choose);
}

void IconHelperViewController::viewDidLoad()
{
    // Decided here and not in buildView(), which runs in the constructor, before the opener can
    // set `imageOptions`. The search filters public icons only, so its field goes with that
    // section; Edit concerns own images.
    searchBar_->setVisible(showsSection(publicSection));
    bEdit_->setVisible(showsSection(userSection));
    collectionView_->reloadData();
}

void IconHelperViewController::viewDidAppear()
{
    // Loads once, however often the screen appears. If it was not presented, the flag stays unset
    // and a later appearance can still load.
    if (loadStarted_ || !presentingViewController())
        return;
    loadStarted_ = true;
    loadImages();
}

void IconHelperViewController::loadImages()
{
    if (!progressView_)
        progressView_ = new ProgressView(this);
    // The first list stays complete for the search to filter from; the second is what the grid
    // shows.
    auto storePublic = [this](std::vector<ImageDownload> images) {
        publicImageDownloads = images;
        filteredPublicImageDownloads = std::move(images);
    };
    // With both sections the public icons load first and the user's after them, so finishLoading()
    // runs once, after the last folder. The lambdas may hold a plain `this` because loadFolder()
    // checks that the screen still exists before it calls them.
    switch (imageOptions) {
    case ImageOptions::All:
        loadFolder(defaultIconsFolder, storePublic, [this] { loadUserImages([this] { finishLoading(); }); });
        break;
    case ImageOptions::DefaultUploads:
        loadFolder(defaultIconsFolder, storePublic, [this] { finishLoading(); });
        break;
    case ImageOptions::UserUploads:
        loadUserImages([this] { finishLoading(); });
        break;
    }
}

// Without a user record there is no folder of own images to list.
void IconHelperViewController::loadUserImages(std::function<void()> then)
{
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user) {
        // Continue all the same, or the progress view would stay and the public icons would not be
        // shown.
        then();
        return;
    }
    loadFolder("users/" + user->id + "/images",
               [this](std::vector<ImageDownload> images) {
                   userImageDownloads = images;
                   filteredUserImageDownloads = std::move(images);
               },
               std::move(then));
}

// Lists the folder, downloads its images, sorts them, shrinks them on a worker, then calls `store`
// and `then` in that order. If the screen goes away meanwhile, neither is called.
void IconHelperViewController::loadFolder(const std::string& folder, Store store, std::function<void()> then)
{
    QPointer<IconHelperViewController> self(this);
    const qreal pixelRatio = devicePixelRatioF();
    auto shrinkAndStore = [self, store = std::move(store), then = std::move(then),
                           pixelRatio](std::vector<ImageDownload> downloaded) {
        if (!self)
            return;
        debugLog("Downloaded " + std::to_string(downloaded.size()) + " images");
        std::vector<ImageDownload> images = sortedByName(std::move(downloaded));
        const int side = qRound(IconHelperCollectionViewCell::imageSide * pixelRatio);
        // The worker gets copies and nothing of the screen, which may be deleted while it runs.
        runInBackground([images, side, pixelRatio] { return thumbnailsOf(images, side, pixelRatio); },
                        [self, images, store, then](std::vector<QImage> thumbnails) {
                            if (!self)
                                return;
                            // Comes before `store` and `then`, as the latter may reload the grid,
                            // and configureCell() looks the thumbnails up. This has to run on the
                            // GUI thread, since it makes pixmaps.
                            self->keepThumbnails(images, std::move(thumbnails));
                            store(images);
                            then();
                        });
    };
    FirebaseImageManager::shared().getImagesFromFolder(
        folder, [self, shrinkAndStore = std::move(shrinkAndStore)](std::vector<FirebaseImageInfo> infos) {
            if (!self)
                return;
            FirebaseImageManager::shared().downloadImages(
                infos,
                [self](int done, int total) {
                    if (self && self->progressView_)
                        self->progressView_->updateProgress(done, total);
                },
                shrinkAndStore);
        });
}

void IconHelperViewController::keepThumbnails(const std::vector<ImageDownload>& images,
                                              std::vector<QImage> thumbnails)
{
    for (std::size_t index = 0; index < images.size(); ++index) {
        if (!thumbnails[index].isNull())
            thumbnails_.insert(addressOf(images[index]), QPixmap::fromImage(std::move(thumbnails[index])));
    }
}

void IconHelperViewController::finishLoading()
{
    // Set before the reload, because textWhenEmpty() stays silent until then.
    loadFinished_ = true;
    collectionView_->reloadData();
    delete progressView_;
    // The progress callback tests this pointer, so it must not keep the deleted view's address.
    progressView_ = nullptr;
    emit imagesShown();
}

bool IconHelperViewController::showsSection(int section) const
{
    if (section == userSection)
        return imageOptions != ImageOptions::DefaultUploads;
    return imageOptions != ImageOptions::UserUploads;
}

// The 50 is display text only: nothing limits the number of own images.
QString IconHelperViewController::titleForHeader(int section) const
{
    if (section == userSection)
        return QStringLiteral("My Assets (%1/50)").arg(filteredUserImageDownloads.size());
    // Tests the full list, not the filtered one: a search without hits still shows "Default Assets
    // (0)", while a library without icons has no title.
    if (publicImageDownloads.empty())
        return {};
    return QStringLiteral("Default Assets (%1)").arg(filteredPublicImageDownloads.size());
}

QString IconHelperViewController::textWhenEmpty(int section) const
{
    if (!loadFinished_)
        return {};
    if (section == userSection)
        return tr("Images you upload for logos and icons appear here.");
    return publicImageDownloads.empty() ? tr("No default icons to show.") : tr("No icon matches the search.");
}

// The reference is to the member list, so it holds only until a search or a deletion changes that
// list.
const std::vector<ImageDownload>& IconHelperViewController::shownImages(int section) const
{
    return section == userSection ? filteredUserImageDownloads : filteredPublicImageDownloads;
}

int IconHelperViewController::numberOfItems(int section) const
{
    return showsSection(section) ? static_cast<int>(shownImages(section).size()) : 0;
}

void IconHelperViewController::configureCell(IconHelperCollectionViewCell& cell)
{
    // There is no bounds check here: the cell's index must lie within the current numberOfItems().
    const ImageDownload& image = shownImages(cell.indexPath.section)[cell.indexPath.row];
    cell.delegate = this;
    cell.showThumbnail(thumbnails_.value(addressOf(image)), addressOf(image), displayNameOf(image.imageData.url));
    // Without the first test an image with an empty address would be marked when there is no
    // current one.
    cell.setCurrent(!currentImageUrl.isEmpty() && image.imageData.url == currentImageUrl);
    // Set both ways at each call, since a reused cell keeps its earlier state.
    cell.setDeleteVisible(cell.indexPath.section == userSection && editMode);
}

void IconHelperViewController::choose(const IndexPath& index)
{
    const std::vector<ImageDownload>& shown = shownImages(index.section);
    if (chosen_ || !delegate || index.row < 0 || index.row >= static_cast<int>(shown.size()))
        return;
    // Set before the delegate is called, so a second tap, or Clear after a tap, cannot report
    // twice.
    chosen_ = true;
    delegate->didChooseImage(shown[index.row]);
    dismiss(false);
}

void IconHelperViewController::actionClear()
{
    if (chosen_ || !delegate)
        return;
    chosen_ = true;
    delegate->didChooseImage(std::nullopt);
    dismiss(true);
}

void IconHelperViewController::actionCancel()
{
    dismiss(true);
}

void IconHelperViewController::actionEdit()
{
    editMode = !editMode;
    bEdit_->setText(editMode ? QStringLiteral("Done") : QStringLiteral("Edit"));
    collectionView_->reloadData();
}

void IconHelperViewController::searchTextChanged(const QString& text)
{
    filteredPublicImageDownloads = matching(publicImageDownloads, text);
    collectionView_->reloadData();
}

void IconHelperViewController::didTapDelete(const IndexPath& indexPath)
{
    if (indexPath.section != userSection || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(filteredUserImageDownloads.size()))
        return;
    // A copy, since the list may change before the user confirms.
    const ImageDownload image = filteredUserImageDownloads[indexPath.row];
    CustomAlertController alert(
        QStringLiteral("Warning"),
        QStringLiteral("Removing this icon will render it inactive in all email signatures where it has been utilized"));
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel")));
    QPointer<IconHelperViewController> self(this);
    alert.addAction(AlertButton::withAction(
        QStringLiteral("DELETE"),
        [self, image] {
            if (self)
                self->deleteUserImage(image);
        },
        AlertButtonStyle::Destructive));
    alert.present(this);
}

// The user document keeps the image's slot, so its number is never given
// to another image; signatures that show it keep its (now dead) address.
void IconHelperViewController::deleteUserImage(const ImageDownload& image)
{
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user)
        return;
    // Same folder as in loadUserImages(), with the image's id as file name: user "u1" and id
    // "a.png" give "users/u1/images/a.png".
    const std::string path = "users/" + user->id + "/images/" + image.imageData.id;
    QPointer<IconHelperViewController> self(this);
    const std::string fileName = image.imageData.id;
    showLoadingOverlay(this, true, [self, path, fileName] {
        StorageService& storage = FirebaseStorageService::shared();
        storage.deleteObject(storage.reference().child(path), [self, fileName](std::optional<CloudError> error) {
            // The overlay is taken down before the screen is tested, so that it goes away even if
            // the screen is gone.
            hideLoadingOverlay([self, fileName, error] {
                if (!self)
                    return;
                if (error) {
                    self->presentOkAlert(QStringLiteral("Error deleting file"), error->localizedDescription());
                    return;
                }
                self->removeShownUserImage(fileName);
            });
        });
    });
}

// Only the shown list loses the image: the search never rebuilds it.
void IconHelperViewController::removeShownUserImage(const std::string& fileName)
{
    auto& shown = filteredUserImageDownloads;
    // Matches by id, not by row, because the rows may have shifted while the request ran.
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&fileName](const ImageDownload& image) { return image.imageData.id == fileName; }),
                shown.end());
    collectionView_->reloadData();
}

}  // namespace inkvane
