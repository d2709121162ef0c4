// The icon library against a real inkvane-server: default icons imported
// with the server's own command, own images uploaded to the account's
// folder, the library driven through its grid.
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/SignedInBackend.h"
#include "tests/app/AccessibilityAudit.h"

#include "app/kit/ViewController.h"
#include "app/pickers/CollectionViewBasicHeader.h"
#include "app/pickers/IconCollectionView.h"
#include "app/pickers/IconHelperCollectionViewCell.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/pickers/IconHelperViewControllerDelegate.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/JpegCompressor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace inkvane::testing {
namespace {

// Stands in for the opener of the library and keeps its calls in order. An entry without an image
// records that the icon was cleared, while an empty list means that nothing was chosen at all.
struct RecordingLibraryDelegate : IconHelperViewControllerDelegate {
    std::vector<std::optional<ImageDownload>> choices;
    void didChooseImage(const std::optional<ImageDownload>& image) override { choices.push_back(image); }
};

class IconLibraryTest : public EditorTest {
protected:
    // Default icons with these file names, each a plain square.
    void importIcons(const std::vector<std::string>& names)
    {
        // The icons are written as files first, because the server's import command takes a folder
        // and not single images. The file names matter: the tests on searching and sorting rely on
        // them.
        const std::filesystem::path folder = directory_ / "icons";
        std::filesystem::create_directories(folder);
        for (const std::string& name : names) {
            QImage icon(32, 32, QImage::Format_RGB32);
            // The hue comes from the name, so that icons with different names usually differ in
            // colour as well. The remainder of 360 keeps it in the range that fromHsv accepts.
            icon.fill(QColor::fromHsv(static_cast<int>(std::hash<std::string>{}(name) % 360), 200, 200));
            ASSERT_TRUE(icon.save(QString::fromStdString((folder / name).string())));
        }
        backend_.importIcons(folder.string());
    }

    // An own image in the account's folder, as the editor uploads them.
    void uploadOwnImage(int slot)
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // The account's folder is built from the user's id, so a user record has to be present.
        // The slot number is the file's whole name, and a second upload to the same slot replaces
        // the first.
        const std::string path = "users/" + FirebaseManager::shared().currentUser->id + "/images/" +
                                 std::to_string(slot) + ".jpeg";
        // awaitError turns the callback into a wait. The upload also reports a first value that no
        // test needs, so the inner callback passes on the error alone.
        std::optional<CloudError> failure = backend_.awaitError([&](auto done) {
            StorageService& storage = FirebaseStorageService::shared();
            storage.upload(storage.reference().child(path), *JpegCompressor::encode(image, 0.9),
                           StorageMetadata{"image/jpeg", {}, {}, {}, 0}, StorageService::UploadMode::Replace,
                           [done](auto, std::optional<CloudError> error) { done(error); });
        });
        ASSERT_FALSE(failure);
    }

    // Asks the storage itself and not the library, so a test can tell an image that is merely gone
    // from the grid from one that was really deleted.
    std::vector<std::string> ownImageNames()
    {
        std::vector<std::string> names;
        bool done = false;
        StorageService& storage = FirebaseStorageService::shared();
        storage.listAll(storage.reference().child("users/" + FirebaseManager::shared().currentUser->id + "/images"),
                        [&](std::optional<StorageListResult> result, auto) {
                            // A failed listing counts as an empty one, so callers see no names and
                            // their checks on the count fail.
                            for (const StorageReference& item : result ? result->items : std::vector<StorageReference>{})
                                names.push_back(item.name());
                            done = true;
                        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return names;
    }

    // Presents the library over a plain screen, as the account screen does.
    IconHelperViewController* presentLibrary(IconHelperViewController::ImageOptions options,
                                             const QUrl& currentImage = {})
    {
        // A second call replaces the earlier screen. A test must not go on using a library pointer
        // it got before, and should copy what it still needs from it.
        presenter_ = std::make_unique<ViewController>();
        presenter_->resize(900, 700);
        presenter_->show();
        auto* library = new IconHelperViewController;
        // Options, current image and delegate are set before the library is presented, so that
        // they are in place when it starts to load and mark its images.
        library->imageOptions = options;
        library->currentImageUrl = currentImage;
        library->delegate = &chooser_;
        presenter_->present(library, false);
        awaitImages(library);
        return library;
    }

    // Has to be called straight after the library is opened: the spy sees only signals sent once
    // it exists, so an imagesShown sent earlier would be missed. The progress view must be gone as
    // well when the images are there.
    static void awaitImages(IconHelperViewController* library)
    {
        QSignalSpy shown(library, &IconHelperViewController::imagesShown);
        EXPECT_TRUE(shown.count() > 0 || shown.wait(15000)) << "the library never showed its images";
        EXPECT_EQ(library->findChild<QWidget*>("progressView"), nullptr);
    }

    static IconHelperCollectionViewCell* cell(IconHelperViewController* library, int section, int item)
    {
        // IndexPath takes the item first and the section second, the reverse of this helper's own
        // parameters. The failure is recorded but the null is still returned, so callers assert
        // before using the cell where it may be missing.
        IconHelperCollectionViewCell* found = library->collectionView()->cellForItem(IndexPath{item, section});
        EXPECT_NE(found, nullptr) << "no item " << item << " in section " << section;
        return found;
    }

    // The file names of the images shown in `section`, in order.
    static QStringList shownFileNames(IconHelperViewController* library, int section)
    {
        // Reads the filtered lists behind the grid, with section 0 for own images and the other
        // for default icons. The path is decoded before it is split, so that an encoded slash also
        // separates and the last part is the bare file name.
        QStringList names;
        for (const ImageDownload& image :
             section == 0 ? library->filteredUserImageDownloads : library->filteredPublicImageDownloads)
            names << image.imageData.url.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1);
        return names;
    }

    // Gives the position in the filtered list, which is also the item's number in the grid. Only
    // the path is compared, so a query after the file name does not get in the way. Without a
    // match it reports a failure and returns 0, which keeps the test running.
    static int itemWithAddressEnding(IconHelperViewController* library, int section, const QString& ending)
    {
        const std::vector<ImageDownload>& shown =
            section == 0 ? library->filteredUserImageDownloads : library->filteredPublicImageDownloads;
        for (std::size_t item = 0; item < shown.size(); ++item) {
            if (shown[item].imageData.url.path().endsWith(ending))
                return static_cast<int>(item);
        }
        ADD_FAILURE() << "no image ends with " << ending.toStdString();
        return 0;
    }

    static QString header(IconHelperViewController* library, int section)
    {
        return library->collectionView()->header(section)->titleLabel()->text();
    }

    // The order of these members matters, as they are destroyed in reverse: first the presenter,
    // then the delegate the library points to, and the backend last, so that both can still be
    // used while the screens go away.
    SignedInBackend backend_;
    RecordingLibraryDelegate chooser_;
    std::unique_ptr<ViewController> presenter_;
};

TEST_F(IconLibraryTest, AClickOnAnIconInTheGridMakesItTheEntrysIcon)
{
    importIcons({"facebook.png", "mail.png", "phone.png"});
    SignatureEditViewController* editor = openEditor(sampleSignature(1));
    QTest::mouseClick(find<QPushButton>("bChangeImage", entryRow(0)), Qt::LeftButton);
    auto* library = qobject_cast<IconHelperViewController*>(editor->presentedViewController());
    ASSERT_NE(library, nullptr);
    awaitImages(library);
    EXPECT_EQ(header(library, 0), "My Assets (0/50)");
    EXPECT_EQ(header(library, 1), "Default Assets (3)");
    // Looked up by name, so the test does not depend on how the library sorts its icons.
    const int item = itemWithAddressEnding(library, 1, "mail.png");
    IconHelperCollectionViewCell* mail = cell(library, 1, item);
    ASSERT_NE(mail, nullptr);
    EXPECT_FALSE(mail->ivIcon()->pixmap().isNull()) << "the grid shows the icon itself";
    // Copied before the click, because choosing an icon closes the library that holds the list.
    // The encoded form is the one the entry stores.
    const std::string address =
        library->filteredPublicImageDownloads[item].imageData.url.toString(QUrl::FullyEncoded).toStdString();

    QTest::mouseClick(mail, Qt::LeftButton);
    settle();

    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_EQ(editor->signature->entries[0].iconUrl, address);
    EXPECT_EQ(storedSignatures().at(0).entries[0].iconUrl, address);
}

// "My Previous Uploads" is offered wherever an image is picked; what is
// chosen there (or cleared) goes to what the pick was started for.
TEST_F(IconLibraryTest, AnImageChosenFromPreviousUploadsGoesToWhatThePickWasStartedFor)
{
    // The three parts below share one editor and one uploaded image: an icon for entry 0, a
    // cleared icon for entry 1, then the logo. After each, the targets of the other picks are
    // checked for staying as they were.
    uploadOwnImage(1);
    Signature signature = sampleSignature(2);
    signature.entries[1].iconUrl = "https://example.com/phone.png";
    SignatureEditViewController* editor = openEditor(signature);
    const auto pickFromPreviousUploads = [&](QWidget* uploadButton) -> IconHelperViewController* {
        // The answer is set before the click, since the click brings up the alert that asks for
        // the source. The library follows a little later and has to be waited for. A null result
        // means it did not appear or another screen did.
        platform_.alerts().setNextAnswer("My Previous Uploads");
        QTest::mouseClick(uploadButton, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return editor->presentedViewController() != nullptr; }))
            return nullptr;
        auto* library = qobject_cast<IconHelperViewController*>(editor->presentedViewController());
        if (library)
            awaitImages(library);
        return library;
    };

    IconHelperViewController* library = pickFromPreviousUploads(find<QPushButton>("bAddImageTapped", entryRow(0)));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(header(library, 0), "My Assets (1/50)");
    EXPECT_EQ(header(library, 1), "") << "no default icons";
    const std::string address =
        library->filteredUserImageDownloads[0].imageData.url.toString(QUrl::FullyEncoded).toStdString();
    QTest::mouseClick(cell(library, 0, 0), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->signature->entries[0].iconUrl, address) << "the entry the pick was started for";
    // The logo has its own upload button but goes through the same shared picker, so a choice for
    // an entry could end up there if the target were mixed up.
    EXPECT_EQ(editor->signature->logoUrl, "https://example.com/logo.png");
    EXPECT_EQ(storedSignatures().at(0).entries[0].iconUrl, address);

    library = pickFromPreviousUploads(find<QPushButton>("bAddImageTapped", entryRow(1)));
    ASSERT_NE(library, nullptr);
    // Entry 1 was given an address at the start, so that clearing it has a visible effect.
    QTest::mouseClick(find<QPushButton>("bClear", library), Qt::LeftButton);
    settle();
    EXPECT_FALSE(editor->signature->entries[1].iconUrl) << "Clear removes that entry's icon";
    EXPECT_EQ(editor->signature->entries[0].iconUrl, address);
    EXPECT_EQ(editor->signature->logoUrl, "https://example.com/logo.png") << "and leaves the logo";

    library = pickFromPreviousUploads(find<QPushButton>("bAddLogo"));
    ASSERT_NE(library, nullptr);
    QTest::mouseClick(cell(library, 0, 0), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->signature->logoUrl, address) << "a pick started for the logo sets the logo";
    EXPECT_FALSE(editor->signature->entries[1].iconUrl);

    // The library marks what is in place for the logo as it does for an entry.
    for (QWidget* uploadButton : {find<QPushButton>("bAddLogo"), find<QPushButton>("bAddImageTapped", entryRow(0))}) {
        // By now the logo and entry 0 both hold the uploaded image's address, so the same cell has
        // to be marked for either opener.
        library = pickFromPreviousUploads(uploadButton);
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(cell(library, 0, 0)->isCurrent()) << uploadButton->objectName().toStdString();
        // Escape closes the library without a choice, so the addresses stay in place for the next
        // round.
        QTest::keyClick(library, Qt::Key_Escape);
        settle();
    }
    // Entry 1 lost its icon through Clear above, so the library opens without a current image.
    library = pickFromPreviousUploads(find<QPushButton>("bAddImageTapped", entryRow(1)));
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(cell(library, 0, 0)->isCurrent()) << "an entry without an image marks nothing";
}

TEST_F(IconLibraryTest, SearchFiltersTheDefaultIconsByFileNameWhateverTheCase)
{
    // Two names hold the word with different capitals and one lacks it, and the search uses a
    // third spelling. Two hits therefore show that case is ignored and that the filter really
    // removes something.
    importIcons({"facebook.png", "Facebook-round.png", "mail.png"});
    uploadOwnImage(1);
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::All);
    auto* search = find<QLineEdit>("searchBar", library);

    QTest::keyClicks(search, "FACEBOOK");
    EXPECT_EQ(header(library, 1), "Default Assets (2)");
    EXPECT_EQ(library->numberOfItems(1), 2);
    EXPECT_EQ(header(library, 0), "My Assets (1/50)") << "own images are not searched";
    // Two hits occupy items 0 and 1, so item 2, which existed before the search, must no longer
    // have a cell.
    EXPECT_EQ(library->collectionView()->cellForItem(IndexPath{2, 1}), nullptr);

    search->clear();
    EXPECT_EQ(header(library, 1), "Default Assets (3)");

    // These are pieces of addresses and not of file names. A search over the whole address would
    // find every icon for them, so zero hits prove that only the name is compared.
    for (const char* partOfEveryAddress : {"http", "127.0.0.1", "appspot", "icons", "alt=media", "token"}) {
        search->setText(QString::fromLatin1(partOfEveryAddress));
        EXPECT_EQ(library->numberOfItems(1), 0) << partOfEveryAddress << " is in no icon's name";
    }
}

TEST_F(IconLibraryTest, IconsComeByNameNamedByTheirFileAndTheCurrentOneIsMarked)
{
    // Given out of order, so that the sorted result cannot simply be the order of the import.
    importIcons({"zebra-stripe.png", "Apple.png", "linkedin_color.png", "10.png", "9.png"});
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::DefaultUploads);
    // Numbers in names count by their value: 9 comes before 10, although comparing character by
    // character would put "10" first.
    const QStringList byName{"9.png", "10.png", "Apple.png", "linkedin_color.png", "zebra-stripe.png"};
    ASSERT_EQ(shownFileNames(library, 1), byName);
    // What a screen reader hears is the file name without its ending, with hyphens and underscores
    // turned into spaces.
    const QStringList spoken{"9", "10", "Apple", "linkedin color", "zebra stripe"};
    for (int item = 0; item < spoken.size(); ++item) {
        IconHelperCollectionViewCell* shown = cell(library, 1, item);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(AccessibilityAudit::nameOf(shown), spoken[item]);
        EXPECT_FALSE(shown->isCurrent()) << "nothing is current when the opener names nothing";
    }
    // Copied out, because the next call of presentLibrary replaces this library.
    const QUrl linkedin = library->filteredPublicImageDownloads[3].imageData.url;

    library = presentLibrary(IconHelperViewController::ImageOptions::DefaultUploads,
                             QUrl(linkedin.toString(QUrl::FullyEncoded)));
    ASSERT_EQ(shownFileNames(library, 1), byName);
    for (int item = 0; item < byName.size(); ++item)
        EXPECT_EQ(cell(library, 1, item)->isCurrent(), item == 3) << item;
    EXPECT_EQ(AccessibilityAudit::descriptionOf(cell(library, 1, 3)), "Current choice");
    // The search leaves a single icon, which now sits at item 0. The mark belongs to the image and
    // not to a position, so no cell may carry it while the marked icon is filtered out.
    library->searchTextChanged("apple");
    EXPECT_EQ(shownFileNames(library, 1), QStringList{"Apple.png"});
    EXPECT_FALSE(cell(library, 1, 0)->isCurrent());
}

TEST_F(IconLibraryTest, OwnImagesOnlyShowNoDefaultSection)
{
    // A default icon does exist on the server. The empty section below is therefore the effect of
    // the option and not of a lack of icons.
    importIcons({"mail.png"});
    uploadOwnImage(1);
    uploadOwnImage(2);
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::UserUploads);

    EXPECT_EQ(header(library, 0), "My Assets (2/50)");
    EXPECT_EQ(library->numberOfItems(1), 0);
    // The header takes up no height either, so no gap is left where the second section would be.
    EXPECT_EQ(library->collectionView()->header(1)->height(), 0);
    EXPECT_FALSE(library->collectionView()->header(1)->isVisible());
    EXPECT_FALSE(find<QLineEdit>("searchBar", library)->isVisible());
}

TEST_F(IconLibraryTest, WithoutAUserRecordTheLoadingStillEnds)
{
    // Without the record there is no id to build the account's folder from. The library still has
    // to send imagesShown, which presentLibrary waits for, or the screen would show its progress
    // view for ever.
    FirebaseManager::shared().currentUser.reset();
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::UserUploads);
    EXPECT_EQ(header(library, 0), "My Assets (0/50)");
}

// Edit mode shows delete buttons on own images only; deleting asks first,
// removes the file from the account's storage and the image from the grid,
// and keeps the user document's slots, so a slot is never given again.
TEST_F(IconLibraryTest, DeletingAnOwnImageAsksThenRemovesItFromStorageAndGrid)
{
    importIcons({"mail.png"});
    uploadOwnImage(1);
    uploadOwnImage(2);
    // A reference to the manager's own record, so the fetch near the end of the test is seen
    // through it.
    std::optional<FirebaseUser>& user = FirebaseManager::shared().currentUser;
    // Two slots are in use, matching the two uploads. They are also written to the server, because
    // the record is fetched from there again after the deletion.
    user->imageUploadDetails = {{1, "https://x.test/1.jpeg"}, {2, "https://x.test/2.jpeg"}};
    ASSERT_FALSE(backend_.awaitError([&](auto done) {
        FirebaseManager::shared().updateUserFields(
            nlohmann::json{{"imageUploadDetails", user->imageUploadDetailsFieldValue()}}, done);
    }));
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::All);
    EXPECT_FALSE(cell(library, 0, 0)->bDelete()->isVisible());

    auto* edit = find<QPushButton>("bEdit", library);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "Done");
    EXPECT_TRUE(library->editMode);
    EXPECT_TRUE(cell(library, 0, 0)->bDelete()->isVisible());
    EXPECT_FALSE(cell(library, 1, 0)->bDelete()->isVisible()) << "default icons cannot be deleted";

    // The identifier is noted before the deletion, while the image is still in the list. It equals
    // the file's name in the storage, which allows the comparison further down.
    const std::string doomed = library->filteredUserImageDownloads[0].imageData.id;
    QTest::mouseClick(cell(library, 0, 0)->bDelete(), Qt::LeftButton);
    const auto* warning = platform_.alerts().last();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->request.title, "Warning");
    EXPECT_EQ(warning->request.message,
              "Removing this icon will render it inactive in all email signatures where it has been utilized");
    EXPECT_EQ(warning->request.buttonTitles(), (QStringList{"Cancel", "DELETE"}));
    ASSERT_TRUE(platform_.alerts().answer("Cancel"));
    settle();
    // Cancel must leave both files in the storage, not just both cells in the grid.
    EXPECT_EQ(ownImageNames().size(), 2u);

    QTest::mouseClick(cell(library, 0, 0)->bDelete(), Qt::LeftButton);
    ASSERT_TRUE(platform_.alerts().answer("DELETE"));
    // The deletion runs through the storage and takes time, so the list is polled until one image
    // is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->filteredUserImageDownloads.size() == 1; }, 10000));

    const std::vector<std::string> left = ownImageNames();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0], doomed);
    EXPECT_EQ(header(library, 0), "My Assets (1/50)");
    // A search builds the shown lists anew. If the image were taken out of the filtered list
    // alone, it would come back here.
    QTest::keyClicks(find<QLineEdit>("searchBar", library), "mail");
    EXPECT_EQ(library->numberOfItems(0), 1) << "the search does not bring the image back";
    // Reads the user document from the server again, so the slots checked below are the stored
    // ones and not merely those left in memory.
    bool fetched = false;
    FirebaseManager::shared().fetchCurrentUser([&](auto, auto) { fetched = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetched; }, 10000));
    EXPECT_EQ(user->imageUploadDetails.size(), 2u);
    // Slots 1 and 2 both stay recorded after one file is deleted, so the next free one is 3.
    // Reusing the freed number would put a new picture behind an address that older signatures may
    // still show.
    EXPECT_EQ(user->nextImageIndex(), 3);

    // The library is still in edit mode here. The click goes to the cell itself and not to its
    // delete button.
    QTest::mouseClick(cell(library, 0, 0), Qt::LeftButton);
    ASSERT_EQ(chooser_.choices.size(), 1u) << "in edit mode a click still chooses";
    EXPECT_EQ(chooser_.choices[0]->imageData.id, left[0]);
}

TEST_F(IconLibraryTest, ADeletionTheStorageRefusesIsReportedAndRemovesNothing)
{
    uploadOwnImage(1);
    IconHelperViewController* library = presentLibrary(IconHelperViewController::ImageOptions::UserUploads);
    QTest::mouseClick(find<QPushButton>("bEdit", library), Qt::LeftButton);
    // Gone already, deleted elsewhere: the storage answers "not found".
    ASSERT_FALSE(backend_.awaitError([&](auto done) {
        // The file is deleted behind the library's back. The open grid still shows it, and the
        // attempt below then fails at the storage.
        StorageService& storage = FirebaseStorageService::shared();
        storage.deleteObject(
            storage.reference().child("users/" + FirebaseManager::shared().currentUser->id + "/images/1.jpeg"), done);
    }));

    QTest::mouseClick(cell(library, 0, 0)->bDelete(), Qt::LeftButton);
    ASSERT_TRUE(platform_.alerts().answer("DELETE"));
    // The last alert is at first still the warning that was just answered, so the title is polled
    // until the error takes its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().last()->request.title == "Error deleting file"; }, 10000));

    EXPECT_FALSE(platform_.alerts().last()->request.message.isEmpty());
    // The image leaves the grid only after the storage has confirmed, so a refused deletion has to
    // keep both the cell and the count in the header.
    EXPECT_EQ(library->filteredUserImageDownloads.size(), 1u);
    EXPECT_EQ(header(library, 0), "My Assets (1/50)");
}

}  // namespace
}  // namespace inkvane::testing
