/*
 * Tests how images are shrunk and encoded as JPEG to stay within a size limit: the target size,
 * the starting quality, and the steps that lower the quality until the data fits. The
 * parameterised tests check the two formulas with worked numbers, and the others run whole images
 * through the compressor and decode the result. Since the steps are not returned, the tests read
 * them from the log lines and repeat them with the encoder. Two tests use real photographs and are
 * skipped when those are not present.
 */
#include "cloud/FirebaseImageManager.h"
#include "cloud/JpegCompressor.h"
#include "tests/cloud/LogCapture.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace inkvane {
namespace {

using testing::LogCapture;

// Random pixels compress badly, which pushes the data over the limit. The fixed seed gives the
// same image on each call, so sizes can be compared between runs.
QImage noiseImage(int width, int height, quint32 seed = 7)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Sets the top byte to 0xff, as Format_RGB32 expects; the random bits supply the three
            // colours.
            line[x] = random.generate() | 0xff000000u;
        }
    }
    return image;
}

// Gives 0 x 0 for data that does not decode, so a bad JPEG fails the size comparison without a
// check of its own.
QSize decodedSize(const QByteArray& jpeg)
{
    QImage image;
    image.loadFromData(jpeg, "JPEG");
    return image.size();
}

std::string photo(const char* name) { return std::string(INKVANE_PHOTO_DIR) + "/" + name; }

// Looks for one photograph only and takes it as a sign that the whole set is there.
bool photosPresent() { return QFile::exists(QString::fromStdString(photo("photo-12mp.jpg"))); }

struct SizeCase {
    QSizeF points;
    QSizeF drawn;
};

class TargetSizeTest : public ::testing::TestWithParam<SizeCase> {};

// The size is first cut to three quarters, then reduced to fit into 400 x 400 if it is still too
// large. The tolerance allows for floating-point rounding only.
TEST_P(TargetSizeTest, ThreeQuartersFittedInto400Points)
{
    const auto target = JpegCompressor::targetPointSize(GetParam().points);
    EXPECT_NEAR(target.width(), GetParam().drawn.width(), 1e-9);
    EXPECT_NEAR(target.height(), GetParam().drawn.height(), 1e-9);
}

// 1600 x 1200 becomes 1200 x 900, then a third of that, 400 x 300. 600 x 2000 becomes 450 x 1500,
// where the height decides: 120 x 400. 200 x 100 becomes 150 x 75 and is not enlarged.
INSTANTIATE_TEST_SUITE_P(Examples, TargetSizeTest,
                         ::testing::Values(SizeCase{{1600, 1200}, {400, 300}}, SizeCase{{600, 2000}, {120, 400}},
                                           SizeCase{{200, 100}, {150, 75}}, SizeCase{{400, 400}, {300, 300}},
                                           SizeCase{{4000, 3000}, {400, 300}}));

struct QualityCase {
    qsizetype bytes;
    double quality;
};

class StartingQualityTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(StartingQualityTest, IsLog2OfTheOverflowClampedToOne)
{
    EXPECT_NEAR(JpegCompressor::startingQuality(GetParam().bytes), GetParam().quality, 1e-3);
}

// Up to 51200 bytes the quality is 1. Above that it is log2(bytes / 51200): 60000 gives
// log2(1.171875), about 0.229, 102400 gives exactly 1, and 300000 would give about 2.55 and is
// clamped to 1. One byte over the boundary the quality therefore drops almost to 0.
INSTANTIATE_TEST_SUITE_P(Examples, StartingQualityTest,
                         ::testing::Values(QualityCase{1000, 1.0}, QualityCase{51200, 1.0},
                                           QualityCase{51201, std::log2(51201.0 / 51200.0)},
                                           QualityCase{60000, 0.229}, QualityCase{102400, 1.0},
                                           QualityCase{300000, 1.0}));

TEST(JpegCompressorTest, DrawsAtTheTargetSizeAndTheImagesScale)
{
    const auto plain = FirebaseImageManager::compressedJpegData(noiseImage(1600, 1200));
    ASSERT_TRUE(plain);
    EXPECT_EQ(decodedSize(*plain), QSize(400, 300));

    auto retina = noiseImage(800, 600);
    retina.setDevicePixelRatio(2.0);  // 400 x 300 points: drawn at 300 x 225 points
    const auto scaled = FirebaseImageManager::compressedJpegData(retina);
    ASSERT_TRUE(scaled);
    // 300 x 225 points at 2 pixels per point make 600 x 450 pixels, so the ratio of the source
    // carries over to the result.
    EXPECT_EQ(decodedSize(*scaled), QSize(600, 450));

    const auto tall = FirebaseImageManager::compressedJpegData(noiseImage(600, 2000));
    ASSERT_TRUE(tall);
    EXPECT_EQ(decodedSize(*tall), QSize(120, 400));
}

TEST(JpegCompressorTest, SmallDataIsKeptAtFullQualityWithItsLogLines)
{
    LogCapture log;
    QImage flat(200, 100, QImage::Format_RGB32);
    flat.fill(Qt::darkCyan);
    const auto data = FirebaseImageManager::compressedJpegData(flat);
    ASSERT_TRUE(data);
    EXPECT_EQ(decodedSize(*data), QSize(150, 75));
    const auto lines = log.lines();
    // Exactly two lines, both with the size of the returned data, mean that no step lowered the
    // quality.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Initial Size: " + std::to_string(data->size()));
    EXPECT_EQ(lines[1], "New Size: " + std::to_string(data->size()));
}

TEST(JpegCompressorTest, NoisyImageStepsQualityDownUntilItFitsOrReachesZero)
{
    LogCapture log;
    const auto drawn = noiseImage(400, 300);
    const auto data = JpegCompressor::compressDrawn(drawn);
    ASSERT_TRUE(data);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    // The size at full quality is known only from the log, and the starting quality is computed
    // from it.
    const auto initial = std::stoll(lines[0].substr(std::string("Initial Size: ").size()));
    EXPECT_GT(initial, JpegCompressor::sizeLimit);
    EXPECT_TRUE(lines[1].starts_with("New Size: "));
    // Each step lowers the quality by 0.05 from the starting quality.
    double quality = JpegCompressor::startingQuality(initial);
    for (std::size_t step = 2; step < lines.size(); ++step) {
        quality -= 0.05;
        const auto expected = JpegCompressor::encode(drawn, quality);
        ASSERT_TRUE(expected);
        EXPECT_EQ(lines[step], "Adjusted Size: " + std::to_string(expected->size()));
    }
    EXPECT_EQ(lines.back(), (lines.size() == 2 ? "New Size: " : "Adjusted Size: ") + std::to_string(data->size()));
    // The steps may end for either reason: the data fits, or the quality has reached zero and the
    // data is returned as it is.
    EXPECT_TRUE(data->size() <= JpegCompressor::sizeLimit || quality <= 0.0);
}

TEST(JpegCompressorTest, TransparentPartsComeOutWhiteNotBlack)
{
    QImage logo(400, 400, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        // The block ends the painter before the image is used; an image should not be read or
        // copied while a painter is still active on it.
        QPainter painter(&logo);
        painter.setBrush(QColor(0x13, 0x38, 0xe5));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(50, 50, 300, 300));
    }
    // Covers both ways in, with and without the resizing, since each has to put white behind the
    // image: JPEG has no alpha channel.
    for (const auto& data : {FirebaseImageManager::compressedJpegData(logo), JpegCompressor::compressDrawn(logo)}) {
        ASSERT_TRUE(data);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(*data, "JPEG"));
        // The circle starts 50 pixels from the edges, so (2, 2) lies outside it at both sizes and
        // the centre lies inside. JPEG is lossy, so the colours are checked against bounds rather
        // than exact values.
        const QColor corner = decoded.pixelColor(2, 2);
        EXPECT_GT(corner.lightness(), 245) << corner.name().toStdString();
        const QColor centre = decoded.pixelColor(decoded.width() / 2, decoded.height() / 2);
        EXPECT_LT(centre.red(), 60) << centre.name().toStdString();
        EXPECT_GT(centre.blue(), 180) << centre.name().toStdString();
    }
}

TEST(JpegCompressorTest, AnImageThatCannotBeDrawnIsNotCompressed)
{
    LogCapture log;
    EXPECT_FALSE(FirebaseImageManager::compressedJpegData(QImage()));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Could not convert image to Data"});
}

TEST(JpegCompressorTest, RealPhotographsFitTheLimitFromImageAndFromFile)
{
    if (!photosPresent()) {
        GTEST_SKIP() << "photographs not available (fetch-photos.sh)";
    }
    for (const auto* name : {"autumn.jpg", "autumn-1600x1200.jpg", "photo-12mp.jpg"}) {
        const auto path = QString::fromStdString(photo(name));
        QImage image(path);
        ASSERT_FALSE(image.isNull()) << name;
        const auto fromImage = FirebaseImageManager::compressedJpegData(image);
        const auto fromFile = FirebaseImageManager::compressedJpegDataFromFile(path);
        ASSERT_TRUE(fromImage && fromFile) << name;
        // Whole pixels are compared, so the computed size is rounded first.
        const auto expectedSize = JpegCompressor::targetPointSize(QSizeF(image.size())).toSize();
        EXPECT_EQ(decodedSize(*fromImage), expectedSize) << name;
        EXPECT_EQ(decodedSize(*fromFile), expectedSize) << name;
        EXPECT_LE(fromImage->size(), JpegCompressor::sizeLimit) << name;
        EXPECT_LE(fromFile->size(), JpegCompressor::sizeLimit) << name;
    }
}

TEST(JpegCompressorTest, FileDecodedStraightToSizeFollowsTheQualityStepsOfTheDrawnImage)
{
    if (!photosPresent()) {
        GTEST_SKIP() << "photographs not available (fetch-photos.sh)";
    }
    const auto path = QString::fromStdString(photo("photo-12mp.jpg"));
    QImageReader reader(path);
    // Must be set before read(). Scaling while decoding can give slightly different pixels from
    // scaling a fully decoded image, so the expected image has to be read in this same way for the
    // bytes to match.
    reader.setScaledSize(QSize(400, 300));
    const QImage drawn = reader.read();
    EXPECT_EQ(FirebaseImageManager::compressedJpegDataFromFile(path), JpegCompressor::compressDrawn(drawn));
}

}  // namespace
}  // namespace inkvane
