// Pictures in the browser: stb_image decodes BMP, JPEG and GIF (the first frame), and PNG, which the content
// pack keeps the game's BMP pictures in (losslessly, under their own names); stb_image_write saves.
#include "platform/files.h"
#include "platform/web/web_platform.h"

#include <climits>
#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Every buffer the decoders make starts as zero bytes, so a damaged file whose data never reaches some of
// it (a progressive JPEG missing scans) still gives the same picture each time, never leftover memory.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace cb::platform {

namespace {

// Pictures larger than this are refused rather than allocated: no game picture comes near it.
constexpr int kMaxPictureSide = 16384;

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::vector<unsigned char> Rgb(const Picture& picture) {
    std::vector<unsigned char> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t p = picture.pixels[i];
        rgb[3 * i] = static_cast<unsigned char>(p >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p);
    }
    return rgb;
}

bool Usable(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height;
}

} // namespace

std::optional<Picture> StbImages::Load(std::string_view path, PictureFault* fault) {
    auto bytes = Files().ReadAllBytes(path);
    if (!bytes) {
        if (fault) *fault = PictureFault::Missing;
        return std::nullopt;
    }
    return LoadFromMemory(*bytes, fault);
}

std::optional<Picture> StbImages::LoadFromMemory(std::string_view bytes, PictureFault* fault) {
    auto fail = [fault](PictureFault why) -> std::optional<Picture> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    if (fault) *fault = PictureFault::None;
    if (KindOfPicture(bytes) == PictureKind::Unknown) return fail(PictureFault::Unknown);
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail(PictureFault::TooLarge);
    // The decoders read zero bytes where a file ends early: a file cut short is refused before, as the
    // desktop refuses it.
    if (PictureCutShort(bytes)) return fail(PictureFault::CutShort);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return fail(PictureFault::Damaged);
    if (width <= 0 || height <= 0) return fail(PictureFault::Damaged);
    if (width > kMaxPictureSide || height > kMaxPictureSide) return fail(PictureFault::TooLarge);
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!rgba) return fail(PictureFault::Damaged);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const stbi_uc* p = rgba + 4 * i;
        picture.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    stbi_image_free(rgba);
    return picture;
}

bool StbImages::SaveBmp(const Picture& picture, std::string_view path) {
    if (!Usable(picture)) return false;
    std::vector<unsigned char> rgb = Rgb(picture);
    std::string out;
    if (!stbi_write_bmp_to_func(Append, &out, picture.width, picture.height, 3, rgb.data())) return false;
    return Files().WriteAllBytes(path, out);
}

bool StbImages::SavePng(const Picture& picture, std::string_view path) {
    if (!Usable(picture)) return false;
    std::vector<unsigned char> rgb = Rgb(picture);
    std::string out;
    if (!stbi_write_png_to_func(Append, &out, picture.width, picture.height, 3, rgb.data(),
                                picture.width * 3))
        return false;
    return Files().WriteAllBytes(path, out);
}

} // namespace cb::platform
