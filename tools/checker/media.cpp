// Decoding the game's pictures and sounds for the checker, each file once for as long as it is unchanged.
#include "media.h"

#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "platform/qt/images_qt.h"

#include <map>
#include <optional>
#include <sys/stat.h>

namespace cb::checker {

namespace {

// A file as it is on disk: a file saved again differs in its time or its size.
struct Stamp {
    int64_t nanoseconds = 0;
    int64_t size = -1;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> StampOf(const std::string& realPath) {
    struct stat info {};
    if (::stat(realPath.c_str(), &info) != 0) return std::nullopt;
    return Stamp{static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                 static_cast<int64_t>(info.st_size)};
}

template <typename Facts> struct Kept {
    Stamp stamp;
    Facts facts;
};

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xff); }

bool NearTransparent(uint32_t rgb) {
    if (rgb == kTransparentRgb) return false;
    for (int shift : {16, 8, 0}) {
        const int step = Channel(rgb, shift) - 200;
        if (step < -kNearSteps || step > kNearSteps) return false;
    }
    return true;
}

PictureFacts Decode(const std::string& realPath) {
    PictureFacts facts;
    platform::QtImages images;
    auto picture = images.Load(realPath, &facts.fault);
    if (!picture) return facts;
    facts.width = picture->width;
    facts.height = picture->height;
    facts.topLeft = picture->pixels.empty() ? 0 : picture->pixels[0] & 0xffffff;
    const int w = picture->width, h = picture->height;
    auto at = [&](int x, int y) {
        return picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + x] & 0xffffff;
    };
    bool anyTransparent = false;
    for (uint32_t pixel : picture->pixels)
        anyTransparent = anyTransparent || (pixel & 0xffffff) == kTransparentRgb;
    // With transparent pixels, the near ones that touch them: a blended edge, or a transparent area partly
    // painted a step off. Without any, every near one when the corner is one of them: the transparent colour
    // itself is off (a picture with no transparent part, a screen's, may well be grey here and there).
    auto touchesTransparent = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) == kTransparentRgb) return true;
            }
        return false;
    };
    facts.anyTransparent = anyTransparent;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = at(x, y);
            if (!NearTransparent(rgb)) continue;
            if (anyTransparent ? !touchesTransparent(x, y) : !NearTransparent(facts.topLeft)) continue;
            if (facts.nearTransparent++ == 0) {
                facts.firstNearX = x;
                facts.firstNearY = y;
                facts.firstNear = rgb;
            }
        }
    return facts;
}

} // namespace

const PictureFacts& FactsOfPicture(const std::string& realPath) {
    static std::map<std::string, Kept<PictureFacts>> kept;
    const std::optional<Stamp> stamp = StampOf(realPath);
    if (!stamp) {
        static PictureFacts missing;
        missing.fault = platform::PictureFault::Missing;
        return missing;
    }
    auto found = kept.find(realPath);
    if (found != kept.end() && found->second.stamp == *stamp) return found->second.facts;
    return kept[realPath] = Kept<PictureFacts>{*stamp, Decode(realPath)}, kept[realPath].facts;
}

const std::string& SoundProblem(const std::string& realPath) {
    static std::map<std::string, Kept<std::string>> kept;
    const std::optional<Stamp> stamp = StampOf(realPath);
    if (!stamp) {
        static const std::string missing = "the file is missing";
        return missing;
    }
    auto found = kept.find(realPath);
    if (found != kept.end() && found->second.stamp == *stamp) return found->second.facts;
    // Opened as the game opens a sound, but with only its first moment decoded: a file that cannot be
    // played fails there.
    platform::OpenedSound opened = platform::DecodeSoundFile(realPath, 0.0);
    std::string problem = opened.source          ? std::string()
                          : opened.error.empty() ? "it decodes to nothing"
                                                 : opened.error;
    return kept[realPath] = Kept<std::string>{*stamp, std::move(problem)}, kept[realPath].facts;
}

} // namespace cb::checker
