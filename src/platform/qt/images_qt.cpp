// Loading BMP, JPEG and GIF pictures and saving 24-bit BMPs with QImage.
#include "platform/qt/images_qt.h"

#include "platform/files.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace cb::platform {

namespace {

// Pictures larger than this are refused rather than allocated: no game picture comes near it.
constexpr int kMaxPictureSide = 16384;

std::optional<Picture> FromReader(QImageReader& reader) {
    QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) return std::nullopt;
    // 0xffRRGGBB pixels are already what a picture holds (its alpha is ignored): no converted copy then.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<size_t>(y) * picture.width], image.constScanLine(y),
                    static_cast<size_t>(picture.width) * 4);
    return picture;
}

} // namespace

std::optional<Picture> QtImages::Load(std::string_view path) {
    auto bytes = Files().ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return LoadFromMemory(*bytes);
}

std::optional<Picture> QtImages::LoadFromMemory(std::string_view bytes) {
    // Read in place: the bytes outlive the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return FromReader(reader);
}

namespace {

bool Save(const Picture& picture, std::string_view path, const char* format) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int y = 0; y < picture.height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.At(x, y);
            row[3 * x] = static_cast<uchar>(p >> 16);
            row[3 * x + 1] = static_cast<uchar>(p >> 8);
            row[3 * x + 2] = static_cast<uchar>(p);
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) return false;
    return Files().WriteAllBytes(path, std::string_view(data.constData(), static_cast<size_t>(data.size())));
}

} // namespace

bool QtImages::SaveBmp(const Picture& picture, std::string_view path) { return Save(picture, path, "BMP"); }

bool QtImages::SavePng(const Picture& picture, std::string_view path) { return Save(picture, path, "PNG"); }

} // namespace cb::platform
