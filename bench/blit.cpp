// Composing one full frame (an 800 x 600 background and 40 keyed sprites, some cut at the edges) on a
// 32-bit and a 16-bit back surface, timed against a memcpy of one frame in the same run, and the same
// 32-bit scene drawn by SDL2's colour-key blit as a peer. Each row's "ratio" counter is its time over its
// reference row's: memcpy_frame32 for scene32, memcpy_frame16 for scene16, scene32 for the SDL2 rows.
#include "display/surface.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef CB_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

using cb::Keying;
using cb::Rect;
using cb::Surface;

constexpr int kSprites = 40;
constexpr int kSpriteSide = 96;

// A background of bands and a sprite sheet of kSprites sprites with about 30% of pixels transparent
// (a ring around each sprite plus scattered holes), converted to the given layout.
struct Scene {
    Surface back;
    Surface background;
    Surface sprites;
    std::vector<std::pair<int, int>> positions;
    double transparentShare = 0;

    explicit Scene(const cb::platform::PixelMasks& masks) : back(800, 600, masks) {
        cb::platform::Picture bg{800, 600, std::vector<uint32_t>(800 * 600)};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                bg.pixels[y * 800 + x] = 0xFF000000u | (x * 255 / 800) << 16 | (y % 256);
        background = Surface::FromPicture(bg, masks);

        cb::platform::Picture sheet{kSpriteSide * kSprites, kSpriteSide,
                                    std::vector<uint32_t>(kSpriteSide * kSprites * kSpriteSide)};
        uint32_t noise = 12345;
        int transparent = 0;
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide * kSprites; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int lx = x % kSpriteSide - kSpriteSide / 2, ly = y - kSpriteSide / 2;
                const bool outside =
                    lx * lx + ly * ly > 46 * 46; // about 27% of the square lies outside the circle
                const bool hole = (noise >> 16) % 100 < 3;
                uint32_t& p = sheet.pixels[y * kSpriteSide * kSprites + x];
                p = (outside || hole) ? 0xFFC8C8C8u : 0xFF000000u | (noise >> 8 & 0xFFFFFF);
                if (p == 0xFFC8C8C8u) ++transparent;
            }
        sprites = Surface::FromPicture(sheet, masks);
        sprites.SetColorKey(sprites.ToPixel(cb::kTransparentColor));
        transparentShare = static_cast<double>(transparent) / (kSpriteSide * kSpriteSide * kSprites);
        // A grid over the screen, the first and last columns and rows hanging over the edges.
        for (int i = 0; i < kSprites; ++i)
            positions.emplace_back(-40 + (i % 8) * 118, -30 + (i / 8) * 150);
    }

    void Compose() {
        cb::Blit(back, 0, 0, background, background.Bounds(), Keying::Opaque);
        for (int i = 0; i < kSprites; ++i) {
            const Rect source{i * kSpriteSide, 0, (i + 1) * kSpriteSide, kSpriteSide};
            cb::Blit(back, positions[i].first, positions[i].second, sprites, source, Keying::SourceKey);
        }
    }

    // Whether a composed frame shows what the rows claim to draw: a sprite's centre over the background, the
    // background where a sprite's transparent corner lies, the corner of the screen under the first sprite.
    bool Drawn() const {
        const auto [x, y] = positions[kSprites / 2];
        const int i = kSprites / 2;
        return back.PixelAt(x + kSpriteSide / 2, y + kSpriteSide / 2) ==
                   sprites.PixelAt(i * kSpriteSide + kSpriteSide / 2, kSpriteSide / 2) &&
               back.PixelAt(x, y) == background.PixelAt(x, y) &&
               sprites.PixelAt(i * kSpriteSide, 0) != back.PixelAt(x, y);
    }
};

void ComposeScene(benchmark::State& state, cb::platform::PixelMasks masks) {
    Scene scene(masks);
    const bool wide = masks.bitsPerPixel == 32;
    cb::bench::RowClock clock(wide ? "scene32" : "scene16");
    for (auto _ : state) {
        scene.Compose();
        benchmark::DoNotOptimize(scene.back.Row(0));
        benchmark::ClobberMemory();
    }
    clock.Stop(state);
    if (!cb::bench::Require(state, scene.Drawn(), "the scene's sprites and background on the composed frame"))
        return;
    cb::bench::ReportRatio(state, clock, wide ? "memcpy_frame32" : "memcpy_frame16",
                           std::to_string(static_cast<int>(scene.transparentShare * 100 + 0.5)) +
                               "% of sprite pixels keyed out");
}

auto* const memcpyFrame32 = cb::bench::FrameMemcpyRow(4);
auto* const memcpyFrame16 = cb::bench::FrameMemcpyRow(2);
BENCHMARK_CAPTURE(ComposeScene, scene32, cb::platform::kXrgb8888)->Name("scene32");
BENCHMARK_CAPTURE(ComposeScene, scene16, cb::platform::kRgb565)->Name("scene16");

#ifdef CB_HAVE_SDL2
// The same scene in SDL surfaces of the same 32-bit layout: the background copied, each sprite blitted with
// SDL's colour key from the same sheet. The rle row gives SDL its fastest keyed path: the key run-length
// encoded, each sprite a surface of its own (SDL walks an encoded row from its start, so cutting sprites out
// of one wide sheet would make it pay for the whole row every time).
struct SdlScene {
    Scene ours{cb::platform::kXrgb8888};
    SDL_Surface* back = nullptr;
    SDL_Surface* background = nullptr;
    std::vector<SDL_Surface*> sprites; // the sheet, or one surface per sprite
    bool rle = false;

    explicit SdlScene(bool runLengths) : rle(runLengths) {
        back = Copy(ours.back, ours.back.Bounds());
        background = Copy(ours.background, ours.background.Bounds());
        for (int i = 0; i < (rle ? kSprites : 1); ++i) {
            const Rect part =
                rle ? Rect{i * kSpriteSide, 0, (i + 1) * kSpriteSide, kSpriteSide} : ours.sprites.Bounds();
            sprites.push_back(Copy(ours.sprites, part));
            if (!sprites.back()) continue;
            SDL_SetColorKey(sprites.back(), SDL_TRUE, *ours.sprites.ColorKey());
            if (rle) SDL_SetSurfaceRLE(sprites.back(), 1);
        }
    }
    ~SdlScene() {
        SDL_FreeSurface(back);
        SDL_FreeSurface(background);
        for (SDL_Surface* sprite : sprites)
            SDL_FreeSurface(sprite);
    }
    SdlScene(const SdlScene&) = delete;
    SdlScene& operator=(const SdlScene&) = delete;

    bool Made() const {
        return back && background && std::all_of(sprites.begin(), sprites.end(), [](auto* s) { return s; });
    }

    static SDL_Surface* Copy(const Surface& from, const Rect& part) {
        SDL_Surface* to =
            SDL_CreateRGBSurfaceWithFormat(0, part.Width(), part.Height(), 32, SDL_PIXELFORMAT_RGB888);
        if (!to) return nullptr;
        for (int y = 0; y < part.Height(); ++y)
            std::memcpy(static_cast<std::byte*>(to->pixels) + static_cast<size_t>(y) * to->pitch,
                        from.Row(part.top + y) + static_cast<size_t>(part.left) * 4,
                        static_cast<size_t>(part.Width()) * 4);
        return to;
    }

    void Compose() {
        SDL_BlitSurface(background, nullptr, back, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            SDL_Rect place{ours.positions[i].first, ours.positions[i].second, 0, 0};
            if (rle) {
                SDL_BlitSurface(sprites[i], nullptr, back, &place);
            } else {
                SDL_Rect source{i * kSpriteSide, 0, kSpriteSide, kSpriteSide};
                SDL_BlitSurface(sprites[0], &source, back, &place);
            }
        }
    }

    // Whether SDL drew exactly the frame the engine draws.
    bool SameFrame() {
        ours.Compose();
        Compose();
        for (int y = 0; y < 600; ++y)
            if (std::memcmp(static_cast<const std::byte*>(back->pixels) +
                                static_cast<size_t>(y) * back->pitch,
                            ours.back.Row(y), ours.back.Pitch()) != 0)
                return false;
        return true;
    }
};

void SdlColorKeyScene(benchmark::State& state, bool rle) {
    SdlScene scene(rle);
    if (!cb::bench::Require(state, scene.Made(), std::string("SDL's surfaces: ") + SDL_GetError())) return;
    if (!cb::bench::Require(
            state, scene.SameFrame(),
            "SDL drawing the engine's frame (it differs: the rows would not compare the same work)"))
        return;
    cb::bench::RowClock clock(rle ? "sdl2_rle_colorkey_scene32" : "sdl2_colorkey_scene32");
    for (auto _ : state) {
        scene.Compose();
        benchmark::DoNotOptimize(scene.back->pixels);
        benchmark::ClobberMemory();
    }
    cb::bench::ReportRatio(state, clock, "scene32");
}

BENCHMARK_CAPTURE(SdlColorKeyScene, sdl2_colorkey_scene32, false)->Name("sdl2_colorkey_scene32");
BENCHMARK_CAPTURE(SdlColorKeyScene, sdl2_rle_colorkey_scene32, true)->Name("sdl2_rle_colorkey_scene32");
#endif

} // namespace

int main(int argc, char** argv) {
#ifndef CB_HAVE_SDL2
    std::fprintf(stderr, "Built without SDL2 (libsdl2-dev): the sdl2_colorkey_scene32 row is left out.\n");
#endif
    return cb::bench::Main(argc, argv);
}
