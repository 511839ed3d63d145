// Loading BMP, JPEG and GIF pictures whole and saving 24-bit BMPs with QImage.
#include "platform/qt/images_qt.h"

#include "platform/files.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

namespace cb::platform {

namespace {

// Pictures larger than this are refused rather than allocated: no game picture comes near it.
constexpr int kMaxPictureSide = 16384;

bool TooLarge(QSize size) {
    return size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide);
}

// The bytes of a row that hold pixels (not the padding after them), and the bits of its last byte that do.
struct RowBytes {
    qsizetype whole;
    unsigned char lastMask; // 0 when the pixels end on a byte
};

RowBytes PixelBytes(const QImage& image) {
    const qsizetype bits = static_cast<qsizetype>(image.width()) * image.depth();
    const int spare = static_cast<int>(bits % 8);
    unsigned char mask = 0;
    if (spare) {
        // Monochrome pictures fill a byte from its high bit (Mono) or from its low bit (MonoLSB).
        const unsigned char low = static_cast<unsigned char>((1u << spare) - 1);
        mask =
            image.format() == QImage::Format_MonoLSB ? low : static_cast<unsigned char>(low << (8 - spare));
    }
    return {bits / 8, mask};
}

// Whether two decodings of one file into images that started filled with different bytes gave the same
// pixels: where they differ the decoder wrote nothing, and the picture would show what lay there before.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    const RowBytes row = PixelBytes(a);
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        if (std::memcmp(p, q, static_cast<size_t>(row.whole)) != 0) return false;
        if (row.lastMask && ((p[row.whole] ^ q[row.whole]) & row.lastMask)) return false;
    }
    return true;
}

// Every pixel of a 32-bit RGB image is written with an alpha of 0xff, so one that still has the alpha of
// an image filled with zero bytes was never written.
bool EveryRgbPixelWritten(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t all = 0xff000000u;
        for (int x = 0; x < image.width(); ++x)
            all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

struct Reading {
    QImage image;
    bool read = false;
    bool intoGiven = false; // the decoder wrote into the image it was given
};

// One decoding into an image of the announced size and format whose every byte starts as fill. Readers
// that announce them (BMP, PNG, JPEG at its own size) decode into that image; others make their own.
Reading ReadInto(std::string_view bytes, QSize size, QImage::Format format, int fill, QSize scaled) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (scaled.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(scaled);
    Reading reading;
    const bool given = fill >= 0 && size.isValid() && format != QImage::Format_Invalid;
    const uchar* start = nullptr;
    if (given) {
        reading.image = QImage(size, format);
        if (reading.image.isNull()) return reading; // larger than the reader would allocate either
        std::memset(reading.image.bits(), fill, static_cast<size_t>(reading.image.sizeInBytes()));
        start = reading.image.constBits();
    }
    reading.read = reader.read(&reading.image) && !reading.image.isNull();
    reading.intoGiven = given && reading.read && reading.image.constBits() == start &&
                        reading.image.size() == size && reading.image.format() == format;
    return reading;
}

} // namespace

QImage DecodeWholeImage(std::string_view bytes, PictureFault* fault, QSize scaledSize) {
    auto fail = [fault](PictureFault why) {
        if (fault) *fault = why;
        return QImage();
    };
    if (fault) *fault = PictureFault::None;
    if (PictureCutShort(bytes)) return fail(PictureFault::CutShort);
    // Qt's GIF reader fills the screen around a first frame that brings a colour table of its own from that
    // table before it has read it, so the picture would show whatever memory held there. The same file with
    // the table moved ahead as the file's own is filled with the colours it names.
    const std::optional<std::string> gif = GifWithFirstFrameColoursGlobal(bytes);
    if (gif) bytes = *gif;

    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader probe(&buffer);
    probe.setDecideFormatFromContent(true);
    if (!probe.canRead())
        return fail(KindOfPicture(bytes) == PictureKind::Unknown ? PictureFault::Unknown
                                                                 : PictureFault::Damaged);
    const QSize size = probe.size();
    if (TooLarge(size)) return fail(PictureFault::TooLarge);
    // A reader whose header is damaged may announce a format it never set (JPEG without a scan): taken as a
    // number, and used only when it is one.
    const int announced = static_cast<int>(probe.imageFormat());
    const QImage::Format format = announced > QImage::Format_Invalid && announced < QImage::NImageFormats
                                      ? static_cast<QImage::Format>(announced)
                                      : QImage::Format_Invalid;
    if (size.isValid() && format != QImage::Format_Invalid) {
        // What the reader would refuse to allocate is refused before an image of that size is made for it.
        const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
        const qint64 needed = static_cast<qint64>(size.width()) * size.height() *
                              QImage::toPixelFormat(format).bitsPerPixel() / 8;
        if (limit > 0 && needed > limit) return fail(PictureFault::TooLarge);
    }
    const bool scales = scaledSize.isValid() && probe.supportsOption(QImageIOHandler::ScaledSize);
    const QSize decoded = scales ? scaledSize : size;

    // Decoded into an image filled with zero bytes: what the decoder leaves untouched stays zero.
    Reading first = ReadInto(bytes, decoded, format, 0, scaledSize);
    if (!first.read) return fail(PictureFault::Damaged);
    if (TooLarge(first.image.size())) return fail(PictureFault::TooLarge);
    if (first.intoGiven) {
        const bool whole =
            first.image.format() == QImage::Format_RGB32
                ? EveryRgbPixelWritten(first.image)
                : SamePixels(first.image, ReadInto(bytes, decoded, format, 0xff, scaledSize).image);
        if (!whole) return fail(PictureFault::Damaged);
    }
    // A reader that made its own image (GIF, a JPEG decoded smaller) writes every pixel of it.
    QImage image = std::move(first.image);
    if (scaledSize.isValid() && !scales)
        image = image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<Picture> QtImages::Load(std::string_view path, PictureFault* fault) {
    auto bytes = Files().ReadAllBytes(path);
    if (!bytes) {
        if (fault) *fault = PictureFault::Missing;
        return std::nullopt;
    }
    return LoadFromMemory(*bytes, fault);
}

std::optional<Picture> QtImages::LoadFromMemory(std::string_view bytes, PictureFault* fault) {
    QImage image = DecodeWholeImage(bytes, fault);
    if (image.isNull()) return std::nullopt;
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
