// The in-memory display device and a small PNG writer for its frames.
#include "platform/headless/display_headless.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>

namespace cb::platform {

namespace {

std::string Refused(std::string call, bool refused) {
    return refused ? call.append(" refused") : call;
}

// One channel of a pixel widened to 8 bits by repeating its top bits.
uint32_t Widen(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return value >> (bits - 8);
    uint32_t widened = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
        widened |= (value << (8 - bits)) >> filled;
    return widened & 0xFF;
}

uint32_t Crc32(const unsigned char *data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::string &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string &out, const char *type, const std::string &data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutBig32(out, Crc32(reinterpret_cast<const unsigned char *>(body.data()), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compression library needed, and a frame
// stays a plain copy of its bytes.
std::string StoredZlib(const std::string &raw) {
    std::string out("\x78\x01", 2);
    size_t position = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - position, 65535);
        const bool last = position + length == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, position, length);
        position += length;
    } while (position < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
    return out;
}

} // namespace

std::string EncodePng(const Picture &picture) {
    std::string raw;
    raw.reserve(static_cast<size_t>(picture.height) * (1 + 3 * static_cast<size_t>(picture.width)));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back('\0'); // no row filter
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            raw.push_back(static_cast<char>(p >> 16));
            raw.push_back(static_cast<char>(p >> 8));
            raw.push_back(static_cast<char>(p));
        }
    }
    std::string header;
    PutBig32(header, static_cast<uint32_t>(picture.width));
    PutBig32(header, static_cast<uint32_t>(picture.height));
    header +=
        std::string("\x08\x02\x00\x00\x00", 5); // 8 bits a channel, RGB, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");
    return png;
}

std::optional<PixelMasks> HeadlessDisplay::MasksFor(int bitsPerPixel) const {
    if (bitsPerPixel == 32) return kXrgb8888;
    if (bitsPerPixel == 16) return masks16;
    return std::nullopt;
}

bool HeadlessDisplay::Open() {
    calls.push_back(Refused("open", refuseOpen));
    if (refuseOpen) return false;
    open_ = true;
    return true;
}

std::optional<PixelMasks> HeadlessDisplay::SetFullScreenMode(int width, int height, int bitsPerPixel) {
    std::optional<PixelMasks> masks = MasksFor(bitsPerPixel);
    const bool refused = !masks || width != kFrameWidth || height != kFrameHeight ||
                         refusedFullScreenDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("mode " + std::to_string(bitsPerPixel), refused));
    if (refused) return std::nullopt;
    return masks;
}

bool HeadlessDisplay::TakeFullScreen() {
    calls.push_back(Refused("fullscreen", refuseTakeFullScreen));
    if (refuseTakeFullScreen) return false;
    fullScreen_ = true;
    return true;
}

bool HeadlessDisplay::TestWindowMode(int width, int height, int bitsPerPixel) {
    const bool refused = !MasksFor(bitsPerPixel) || width != kFrameWidth || height != kFrameHeight ||
                         refusedWindowDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("test " + std::to_string(bitsPerPixel), refused));
    return !refused;
}

std::optional<PixelMasks> HeadlessDisplay::OpenWindow(int width, int height, int bitsPerPixel) {
    std::optional<PixelMasks> masks = MasksFor(bitsPerPixel);
    const bool refused = !masks || width != kFrameWidth || height != kFrameHeight ||
                         refusedWindowDepths.count(bitsPerPixel) != 0;
    calls.push_back(Refused("window " + std::to_string(bitsPerPixel), refused));
    if (refused) return std::nullopt;
    open_ = true;
    fullScreen_ = false;
    return masks;
}

void HeadlessDisplay::Present(const FrameView &frame) {
    calls.push_back("present");
    ++presented_;
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    frameMasks_ = frame.masks;
    const size_t rowBytes =
        static_cast<size_t>(frame.width) * static_cast<size_t>(frame.masks.bitsPerPixel / 8);
    frame_.resize(rowBytes * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame_.data() + y * rowBytes, frame.pixels + y * frame.pitch, rowBytes);
}

void HeadlessDisplay::Close() {
    calls.push_back("close");
    open_ = false;
    fullScreen_ = false;
}

void HeadlessDisplay::ShowSystemCursor(bool visible) {
    calls.push_back(visible ? "cursor on" : "cursor off");
    cursorVisible_ = visible;
}

Picture HeadlessDisplay::LastFrame() const {
    Picture picture;
    if (presented_ == 0) return picture;
    picture.width = frameWidth_;
    picture.height = frameHeight_;
    picture.pixels.resize(static_cast<size_t>(frameWidth_) * frameHeight_);
    const bool wide = frameMasks_.bitsPerPixel == 32;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t p;
        if (wide) {
            std::memcpy(&p, frame_.data() + 4 * i, 4);
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, frame_.data() + 2 * i, 2);
            p = narrow;
        }
        picture.pixels[i] = 0xFF000000u | Widen(p, frameMasks_.red) << 16 | Widen(p, frameMasks_.green) << 8 |
                            Widen(p, frameMasks_.blue);
    }
    return picture;
}

bool HeadlessDisplay::SaveLastFramePng(const std::string &path) const {
    if (presented_ == 0) return false;
    const std::string png = EncodePng(LastFrame());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out.flush());
}

void HeadlessDisplay::MoveMouse(int x, int y) {
    if (input_.mouseMove) input_.mouseMove(x, y);
}

void HeadlessDisplay::PressMouse(int x, int y, MouseButton button) {
    if (input_.mouseDown) input_.mouseDown(x, y, button);
}

void HeadlessDisplay::PressKey(int charCode) {
    if (input_.keyPress) input_.keyPress(charCode);
}

void HeadlessDisplay::RequestClose() {
    if (input_.closeRequested) input_.closeRequested();
}

} // namespace cb::platform
