#pragma once

#include "app/kit/ViewController.h"
#include "app/pickers/IconCollectionDataSource.h"
#include "app/pickers/IconHelperCollectionViewCellDelegate.h"
#include "cloud/ImageDownload.h"

#include <QHash>
#include <QPixmap>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

namespace inkvane {

class IconCollectionView;
class IconHelperViewControllerDelegate;
class ProgressView;

// The icon library: the user's own uploaded images ("My Assets") and the
// shared default icons ("Default Assets"). Choosing one hands it to the
// delegate and closes; Clear hands over none; Cancel only closes. In edit
// mode own images can be deleted from the account's storage. Images are
// decoded and shrunk to thumbnails off the main thread while the progress
// veil is up, so the grid only ever draws ready pixmaps.
class IconHelperViewController : public ViewController,
                                 public IconCollectionDataSource,
                                 public IconHelperCollectionViewCellDelegate {
    Q_OBJECT
public:
    enum class ImageOptions { All = 0, DefaultUploads = 1, UserUploads = 2 };

    static constexpr const char* defaultIconsFolder = "icons";
    static constexpr int userSection = 0;
    static constexpr int publicSection = 1;

    explicit IconHelperViewController(QWidget* parent = nullptr);

    IconHelperViewControllerDelegate* delegate = nullptr;
    ImageOptions imageOptions = ImageOptions::All;
    bool editMode = false;
    // Set by the opener: the image the entry or logo has now, marked in the
    // grid.
    QUrl currentImageUrl;

    std::vector<ImageDownload> publicImageDownloads;
    std::vector<ImageDownload> userImageDownloads;
    std::vector<ImageDownload> filteredPublicImageDownloads;
    std::vector<ImageDownload> filteredUserImageDownloads;

    IconCollectionView* collectionView() const { return collectionView_; }
    // Room for a few rows of images.
    QSize sizeHint() const override { return {480, 520}; }

    // IconCollectionDataSource
    int numberOfSections() const override { return 2; }
    bool showsSection(int section) const override;
    QString titleForHeader(int section) const override;
    QString textWhenEmpty(int section) const override;
    int numberOfItems(int section) const override;
    void configureCell(IconHelperCollectionViewCell& cell) override;

    // IconHelperCollectionViewCellDelegate: asks, then deletes the own
    // image from storage.
    void didTapDelete(const IndexPath& indexPath) override;

public slots:
    void actionClear();
    void actionCancel();
    void actionEdit();
    void searchTextChanged(const QString& text);

signals:
    // The grid shows the loaded images (the progress veil is gone).
    void imagesShown();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    using Store = std::function<void(std::vector<ImageDownload>)>;

    void buildView();
    void loadImages();
    void loadFolder(const std::string& folder, Store store, std::function<void()> then);
    void loadUserImages(std::function<void()> then);
    void keepThumbnails(const std::vector<ImageDownload>& images, std::vector<QImage> thumbnails);
    void finishLoading();
    void choose(const IndexPath& index);
    void deleteUserImage(const ImageDownload& image);
    void removeShownUserImage(const std::string& fileName);
    const std::vector<ImageDownload>& shownImages(int section) const;

    QPushButton* bClear_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    QPushButton* bEdit_ = nullptr;
    QLineEdit* searchBar_ = nullptr;
    IconCollectionView* collectionView_ = nullptr;
    ProgressView* progressView_ = nullptr;
    // Thumbnails by image address, ready to draw.
    QHash<QString, QPixmap> thumbnails_;
    bool loadStarted_ = false;
    bool loadFinished_ = false;
    bool chosen_ = false;
};

}  // namespace inkvane
