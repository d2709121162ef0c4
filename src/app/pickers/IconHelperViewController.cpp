#include "app/pickers/IconHelperViewController.h"

#include "app/kit/Palette.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "app/pickers/ProgressView.h"
#include "cloud/FirebaseImageManager.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkvane {
namespace {

constexpr int thumbnailSide = 64;

std::vector<ImageDownload> matching(const std::vector<ImageDownload>& images, const QString& text)
{
    if (text.isEmpty())
        return images;
    std::vector<ImageDownload> found;
    for (const ImageDownload& image : images) {
        if (image.imageData.url.toString().contains(text, Qt::CaseInsensitive))
            found.push_back(image);
    }
    return found;
}

}  // namespace

IconHelperViewController::IconHelperViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("IconHelperViewController"));
    setNavigationTitle(tr("Icon Library"));
    buildView();
}

QListWidget* IconHelperViewController::makeGrid(const QString& objectName, const QString& emptyText)
{
    auto* grid = new QListWidget(this);
    auto* empty = new QLabel(emptyText, grid->viewport());
    empty->setObjectName(QStringLiteral("emptyGridLabel"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::placeholderGray().name()));
    auto* emptyLayout = new QVBoxLayout(grid->viewport());
    emptyLayout->addWidget(empty);
    grid->setObjectName(objectName);
    grid->setViewMode(QListView::IconMode);
    grid->setIconSize(QSize(thumbnailSide, thumbnailSide));
    grid->setGridSize(QSize(thumbnailSide + 20, thumbnailSide + 20));
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setUniformItemSizes(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

void IconHelperViewController::buildView()
{
    searchBar_ = new QLineEdit(this);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setPlaceholderText(tr("Search default icons"));
    searchBar_->setClearButtonEnabled(true);
    bClear_ = new QPushButton(tr("Clear"), this);
    bClear_->setObjectName(QStringLiteral("bClear"));
    bClear_->setToolTip(tr("Use no image"));
    bCancel_ = new QPushButton(tr("Cancel"), this);
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    userHeader_ = new QLabel(this);
    userHeader_->setObjectName(QStringLiteral("userSectionHeader"));
    publicHeader_ = new QLabel(this);
    publicHeader_->setObjectName(QStringLiteral("publicSectionHeader"));
    for (QLabel* header : {userHeader_, publicHeader_}) {
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
    }
    userGrid_ = makeGrid(QStringLiteral("userImagesGrid"), tr("Images you upload for logos and icons appear here."));
    publicGrid_ = makeGrid(QStringLiteral("publicImagesGrid"), tr("No default icons to show."));

    auto* top = new QHBoxLayout;
    top->addWidget(searchBar_, 1);
    top->addWidget(bClear_);
    top->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(top);
    layout->addWidget(userHeader_);
    layout->addWidget(userGrid_, 1);
    layout->addWidget(publicHeader_);
    layout->addWidget(publicGrid_, 2);
    setMinimumSize(560, 520);

    connect(bClear_, &QPushButton::clicked, this, &IconHelperViewController::actionClear);
    connect(bCancel_, &QPushButton::clicked, this, &IconHelperViewController::actionCancel);
    connect(searchBar_, &QLineEdit::textChanged, this, &IconHelperViewController::searchTextChanged);
    connect(userGrid_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(filteredUserImageDownloads, item); });
    connect(userGrid_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(filteredUserImageDownloads, item); });
    connect(publicGrid_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(filteredPublicImageDownloads, item); });
    connect(publicGrid_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(filteredPublicImageDownloads, item); });
}

void IconHelperViewController::viewDidLoad()
{
    const bool showsUser = imageOptions != ImageOptions::DefaultUploads;
    const bool showsPublic = imageOptions != ImageOptions::UserUploads;
    userHeader_->setVisible(showsUser);
    userGrid_->setVisible(showsUser);
    publicHeader_->setVisible(showsPublic);
    publicGrid_->setVisible(showsPublic);
    searchBar_->setVisible(showsPublic);
    reloadGrid();
}

void IconHelperViewController::viewDidAppear()
{
    if (loadStarted_ || !presentingViewController())
        return;
    loadStarted_ = true;
    loadImages();
}

void IconHelperViewController::loadImages()
{
    if (!progressView_)
        progressView_ = new ProgressView(this);
    auto storePublic = [this](std::vector<ImageDownload> images) {
        publicImageDownloads = images;
        filteredPublicImageDownloads = std::move(images);
    };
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

void IconHelperViewController::loadFolder(const std::string& folder, Store store, std::function<void()> then)
{
    QPointer<IconHelperViewController> self(this);
    FirebaseImageManager::shared().getImagesFromFolder(
        folder, [self, store = std::move(store), then = std::move(then)](std::vector<FirebaseImageInfo> infos) {
            if (!self)
                return;
            FirebaseImageManager::shared().downloadImages(
                infos,
                [self](int done, int total) {
                    if (self && self->progressView_)
                        self->progressView_->updateProgress(done, total);
                },
                [self, store, then](std::vector<ImageDownload> images) {
                    if (!self)
                        return;
                    debugLog("Downloaded " + std::to_string(images.size()) + " images");
                    store(std::move(images));
                    then();
                });
        });
}

void IconHelperViewController::finishLoading()
{
    reloadGrid();
    if (progressView_) {
        progressView_->deleteLater();
        progressView_ = nullptr;
    }
}

QString IconHelperViewController::userSectionTitle() const
{
    if (imageOptions == ImageOptions::DefaultUploads)
        return {};
    return QStringLiteral("My Assets (%1/50)").arg(filteredUserImageDownloads.size());
}

QString IconHelperViewController::publicSectionTitle() const
{
    if (publicImageDownloads.empty())
        return {};
    return QStringLiteral("Default Assets (%1)").arg(filteredPublicImageDownloads.size());
}

void IconHelperViewController::reloadGrid()
{
    userHeader_->setText(userSectionTitle());
    fillGrid(userGrid_, filteredUserImageDownloads);
    reloadPublicGrid();
}

void IconHelperViewController::reloadPublicGrid()
{
    publicHeader_->setText(publicSectionTitle());
    fillGrid(publicGrid_, filteredPublicImageDownloads);
}

void IconHelperViewController::fillGrid(QListWidget* grid, const std::vector<ImageDownload>& images)
{
    grid->clear();
    grid->viewport()->findChild<QLabel*>(QStringLiteral("emptyGridLabel"))->setVisible(images.empty());
    for (const ImageDownload& image : images) {
        auto* item = new QListWidgetItem(grid);
        item->setToolTip(image.imageData.url.toString());
        if (image.image)
            item->setIcon(QIcon(QPixmap::fromImage(*image.image)));
    }
}

void IconHelperViewController::choose(const std::vector<ImageDownload>& shown, QListWidgetItem* item)
{
    const int row = item->listWidget()->row(item);
    if (chosen_ || !delegate || row < 0 || row >= static_cast<int>(shown.size()))
        return;
    chosen_ = true;
    delegate->didChooseImage(shown[row]);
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

void IconHelperViewController::searchTextChanged(const QString& text)
{
    filteredPublicImageDownloads = matching(publicImageDownloads, text);
    reloadPublicGrid();
}

}  // namespace inkvane
