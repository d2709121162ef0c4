// The crop screen: what it hands back keeps the framed area and the frame's
// ratio at the source's own resolution, and it is driven by keys and
// buttons through the image picker as a user drives it.
#include "tests/app/editor/EditorFixture.h"

#include "app/pickers/CropView.h"
#include "app/pickers/CropViewController.h"
#include "app/pickers/ImagePickerManager.h"
#include "platform/StartFolder.h"

#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>

namespace inkvane::testing {
namespace {

// Every pixel tells where it came from.
QImage coordinateImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red and green hold the position modulo 256, and blue holds which block of 256 it lies in, 16
    // for each block across and 1 for each block down. The pixel at 300, 270 becomes 44, 14, 17.
    // No two pixels are alike as long as neither side exceeds 4096.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    }
    return image;
}

// ratio gives only the frame's proportion. drag moves the image under the frame, and area is the
// expected frame in pixels of the source.
struct CropCase {
    const char* name;
    QSize source;
    QSizeF ratio;
    double zoom;
    QPointF drag;
    QRect area;
};

TEST(CropViewControllerTest, TheResultIsTheFramedAreaAtFullResolution)
{
    // At zoom 1 the frame is the largest of its ratio that fits the source: a square in 300 by 200
    // has side 200 and starts at (300 - 200) / 2 = 50. Zoom 2 halves the sides around the same
    // centre. Dragging the image right and down moves the frame towards the top left, and 5000 is
    // far more than there is room for, so the frame has to stop at the edge.
    const CropCase cases[] = {
        {"square, whole height", {300, 200}, {10, 10}, 1.0, {}, {50, 0, 200, 200}},
        {"wide frame", {300, 200}, {3, 1}, 1.0, {}, {0, 50, 300, 100}},
        {"square, zoomed twice", {300, 200}, {1, 1}, 2.0, {}, {100, 50, 100, 100}},
        {"zoomed, dragged to the corner", {300, 200}, {1, 1}, 2.0, {5000, 5000}, {0, 0, 100, 100}},
        {"wide, dragged past the right edge", {400, 400}, {2, 1}, 2.0, {-5000, 0}, {200, 150, 200, 100}},
    };
    for (const CropCase& c : cases) {
        const QImage source = coordinateImage(c.source.width(), c.source.height());
        CropViewController crop(source, c.ratio);
        crop.resize(700, 560);
        crop.cropView()->setZoom(c.zoom);
        crop.cropView()->moveImageBy(c.drag);

        EXPECT_EQ(crop.cropArea(), c.area) << c.name;
        const QImage result = crop.croppedImage();
        // Since neighbouring pixels differ, any scaling or shift by a single pixel would make this
        // comparison fail.
        EXPECT_EQ(result, source.copy(c.area)) << c.name << ": not the framed pixels at full resolution";
    }
}

// A wide logo in a square frame: zoomed out to the end, the whole logo is
// in the frame and the rest of the square is transparent.
TEST(CropViewControllerTest, ZoomingOutFitsTheWholeImageAndLeavesTheRestTransparent)
{
    const QImage logo = coordinateImage(400, 240);
    CropViewController crop(logo, QSizeF(1, 1));
    crop.resize(700, 560);
    // At zoom 1 the square frame has side 240. Showing all 400 pixels across needs 240 / 400 =
    // 0.6.
    EXPECT_DOUBLE_EQ(crop.cropView()->minimumZoom(), 0.6);
    crop.cropView()->setZoom(0.1);
    EXPECT_DOUBLE_EQ(crop.cropView()->zoom(), 0.6) << "no further than the whole image";
    // The frame now has side 240 / 0.6 = 400, which is 160 more than the logo's height. Half of it
    // lies above the image, so the top is -80.
    EXPECT_EQ(crop.cropArea(), QRect(0, -80, 400, 400)) << "centred";

    const QImage result = crop.croppedImage();
    ASSERT_EQ(result.size(), QSize(400, 400));
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(result.pixel(399, 399)), 0);
    // The result has an alpha channel and the logo has none, so the formats have to be matched
    // before the images can be equal.
    EXPECT_EQ(result.copy(0, 80, 400, 240).convertToFormat(QImage::Format_RGB32), logo)
        << "the whole logo, first and last letters included";

    // Side 240 / 0.8 = 300, so the frame starts at (400 - 300) / 2 = 50 across and at (240 - 300)
    // / 2 = -30 down.
    crop.cropView()->setZoom(0.8);
    const QRect between = crop.cropArea();
    EXPECT_EQ(between.size(), QSize(300, 300));
    EXPECT_EQ(between.left(), 50) << "wider than the frame: the image still covers it across";
    EXPECT_EQ(between.top(), -30);
    // Across, the image covers the frame and stops at its left edge. Down, it is the smaller one
    // and stops when its lower edge meets the frame's: 240 - 300 = -60.
    crop.cropView()->moveImageBy({5000, 5000});
    EXPECT_EQ(crop.cropArea(), QRect(0, -60, 300, 300)) << "dragged: the image stays inside the frame";
}

TEST(CropViewControllerTest, AnAreaLargerThanAnUploadKeepsIsShrunkToThatSize)
{
    CropViewController crop(coordinateImage(2000, 1000), QSizeF(2, 1));
    crop.resize(700, 560);
    const int cap = CropViewController::largestUsefulSide();
    EXPECT_EQ(crop.cropArea(), QRect(0, 0, 2000, 1000));
    // The crop area stays in source pixels. Only the resulting image is reduced, its longer side
    // to the cap and the other in proportion.
    EXPECT_EQ(crop.croppedImage().size(), QSize(cap, cap / 2));
}

class CropPickingTest : public EditorTest {
protected:
    // Picks a file through "Gallery" and returns the crop screen it opens.
    CropViewController* pickFile(const QImage& image, const QSizeF& ratio)
    {
        openEditor(sampleSignature(0));
        const QString file = QString::fromStdString((directory_ / "picked.png").string());
        EXPECT_TRUE(image.save(file));
        ImagePickerManager& manager = ImagePickerManager::shared();
        manager.viewController = editor_.data();
        manager.aspectRatio = ratio;
        manager.pickImageCallback = [this](const QImage& picked) { picked_.push_back(picked); };
        // The file name has to be ready before "Gallery" is answered, because the answer opens the
        // file dialog at once.
        platform_.fileDialogs().setNextFileName(file);
        platform_.alerts().present(editor_, manager.alert());
        EXPECT_TRUE(platform_.alerts().answer("Gallery"));
        EXPECT_EQ(platform_.fileDialogs().requests().back().directoryOrPath,
                  StartFolder::of(QStandardPaths::PicturesLocation));
        auto* crop = qobject_cast<CropViewController*>(editor_->presentedViewController());
        EXPECT_NE(crop, nullptr) << "the picked image goes to the crop screen";
        settle();
        return crop;
    }

    // Filled by the manager's callback. It stays empty as long as no crop has been chosen.
    std::vector<QImage> picked_;
};

TEST_F(CropPickingTest, KeysMoveAndZoomTheFrameAndEnterChoosesIt)
{
    const QImage source = coordinateImage(300, 200);
    CropViewController* crop = pickFile(source, QSizeF(10, 10));
    ASSERT_NE(crop, nullptr);
    CropView* view = crop->cropView();
    EXPECT_EQ(crop->window()->focusWidget(), view) << "the keys go to the image";

    QTest::keyClick(view, Qt::Key_Plus);
    // The crop starts at zoom 1, so a single step gives the step itself. The slider shows the same
    // zoom in percent.
    EXPECT_NEAR(view->zoom(), CropView::zoomStep, 1e-9);
    EXPECT_EQ(crop->findChild<QSlider*>("zoomSlider")->value(), qRound(CropView::zoomStep * 100));
    const QRect before = crop->cropArea();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_GT(crop->cropArea().left(), before.left()) << "Right moves the frame right";
    EXPECT_EQ(crop->cropArea().width(), crop->cropArea().height());
    // Remembered before Return, since choosing closes the crop screen.
    const QRect chosen = crop->cropArea();

    QTest::keyClick(view, Qt::Key_Return);
    settle();

    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0], source.copy(chosen));
    EXPECT_EQ(editor_->presentedViewController(), nullptr);
}

TEST_F(CropPickingTest, CancelReportsNothing)
{
    const std::function<void(CropViewController*)> cancellations[] = {
        [](CropViewController* crop) { QTest::mouseClick(crop->findChild<QPushButton*>("bCancel"), Qt::LeftButton); },
        [](CropViewController* crop) { QTest::keyClick(crop->cropView(), Qt::Key_Escape); },
    };
    for (const auto& cancel : cancellations) {
        CropViewController* crop = pickFile(coordinateImage(120, 90), QSizeF(1, 1));
        ASSERT_NE(crop, nullptr);
        cancel(crop);
        settle();
        EXPECT_TRUE(picked_.empty());
        EXPECT_EQ(editor_->presentedViewController(), nullptr);
        // Each round opens its own editor, so the old navigation is taken down first. The pointer
        // is cleared so that nothing uses the deleted object.
        delete navigation_;
        navigation_ = nullptr;
    }
}

}  // namespace
}  // namespace inkvane::testing
