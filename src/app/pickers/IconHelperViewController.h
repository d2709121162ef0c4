#pragma once

#include "app/kit/ViewController.h"
#include "cloud/ImageDownload.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace inkvane {

class IconHelperViewControllerDelegate;
class ProgressView;

// The icon library: the user's own uploaded images ("My Assets") and the
// shared default icons ("Default Assets"). Choosing one hands it to the
// delegate and closes; Clear hands over none; Cancel only closes.
class IconHelperViewController : public ViewController {
    Q_OBJECT
public:
    enum class ImageOptions { All = 0, DefaultUploads = 1, UserUploads = 2 };

    static constexpr const char* defaultIconsFolder = "icons";

    explicit IconHelperViewController(QWidget* parent = nullptr);

    IconHelperViewControllerDelegate* delegate = nullptr;
    ImageOptions imageOptions = ImageOptions::All;

    std::vector<ImageDownload> publicImageDownloads;
    std::vector<ImageDownload> userImageDownloads;
    std::vector<ImageDownload> filteredPublicImageDownloads;
    std::vector<ImageDownload> filteredUserImageDownloads;

    QString userSectionTitle() const;
    QString publicSectionTitle() const;

public slots:
    void actionClear();
    void actionCancel();
    void searchTextChanged(const QString& text);

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    using Store = std::function<void(std::vector<ImageDownload>)>;

    void buildView();
    QListWidget* makeGrid(const QString& objectName, const QString& emptyText);
    void loadImages();
    void loadFolder(const std::string& folder, Store store, std::function<void()> then);
    void loadUserImages(std::function<void()> then);
    void finishLoading();
    void reloadGrid();
    void reloadPublicGrid();
    static void fillGrid(QListWidget* grid, const std::vector<ImageDownload>& images);
    void choose(const std::vector<ImageDownload>& shown, QListWidgetItem* item);

    QPushButton* bClear_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    QLineEdit* searchBar_ = nullptr;
    QLabel* userHeader_ = nullptr;
    QLabel* publicHeader_ = nullptr;
    QListWidget* userGrid_ = nullptr;
    QListWidget* publicGrid_ = nullptr;
    ProgressView* progressView_ = nullptr;
    bool loadStarted_ = false;
    bool chosen_ = false;
};

}  // namespace inkvane
