// The fuzzing oracle for unwritten memory: a draw that shows memory it never wrote is caught, one that
// writes every pixel it shows passes. It needs AddressSanitizer (./scripts/test --asan, and the fuzzers).
#include "oracle.h"
#include "picture_fixtures.h"

#include "platform/qt/images_qt.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace cb {
namespace {

// The fault the oracle exists for: a picture cut short, decoded into an image the decoder allocates and
// fills only as far as the file goes, and shown as it is.
bool DrawWhatTheDecoderLeft(std::string_view bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image)) return false;
    fuzz::DrawnThisRun().push_back(
        fuzz::HashOfPixels(image.constBits(), static_cast<size_t>(image.sizeInBytes())));
    return true;
}

// The same picture through the game's reader.
bool DrawAsTheGameDoes(std::string_view bytes) {
    const QImage image = platform::DecodeWholeImage(bytes);
    if (image.isNull()) return false;
    fuzz::DrawnThisRun().push_back(
        fuzz::HashOfPixels(image.constBits(), static_cast<size_t>(image.sizeInBytes())));
    return true;
}

TEST(FuzzOracle, CatchesAPictureShownAsTheDecoderLeftIt) {
    if (!fuzz::FreshMemoryCanBeFilled())
        GTEST_SKIP() << "the oracle needs AddressSanitizer (./scripts/test --asan)";
    const std::string whole = tests::Bmp24(120, 90, [](int x, int y) { return uint32_t(x * 2 + y * 700); });
    const std::string cut = whole.substr(0, 300);
    EXPECT_TRUE(fuzz::TwiceWithFreshMemoryFilled(DrawWhatTheDecoderLeft, whole, "whole"));
    EXPECT_DEATH(fuzz::TwiceWithFreshMemoryFilled(DrawWhatTheDecoderLeft, cut, "cut"),
                 "Memory that was never written was drawn");
    EXPECT_FALSE(fuzz::TwiceWithFreshMemoryFilled(DrawAsTheGameDoes, cut, "game"));
    EXPECT_TRUE(fuzz::TwiceWithFreshMemoryFilled(DrawAsTheGameDoes, whole, "game"));
}

} // namespace
} // namespace cb
