// The screen of a program started on Qt's VNC platform (QT_QPA_PLATFORM=vnc:size=WxH:port=N), seen and
// driven as a person at a VNC viewer would: the picture read back pixel by pixel, the mouse clicked and keys
// pressed. So a test drives the real program, its start-up windows and its game window, from outside its
// process, without a display server. The protocol is the Remote Framebuffer protocol (RFC 6143), version 3.3
// as Qt's server speaks it, with raw pixels only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace cb::tests {

// A TCP port on the loopback interface that nothing listens on right now (the program is told to listen on
// it next; another taking it meanwhile shows as a screen that never answers).
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

class VncScreen {
public:
    VncScreen() = default;
    ~VncScreen() {
        if (fd_ >= 0) ::close(fd_);
    }
    VncScreen(const VncScreen&) = delete;
    VncScreen& operator=(const VncScreen&) = delete;

    // Connects to the server on the loopback port, trying again until it listens or the time is up; "" or
    // what went wrong.
    std::string Connect(int port, std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
            ::close(fd_);
            fd_ = -1;
            if (std::chrono::steady_clock::now() > until)
                return "nothing listened on port " + std::to_string(port);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::string version(12, '\0');
        if (!Receive(version.data(), 12) || version.rfind("RFB 003.", 0) != 0)
            return "no VNC server answered";
        uint8_t securityType[4];
        if (!Send("RFB 003.003\n", 12) || !Receive(securityType, 4) || Big32(securityType) != 1)
            return "the server asks for a password";
        const uint8_t shared = 1;
        uint8_t init[24];
        if (!Send(&shared, 1) || !Receive(init, 24)) return "the server sent no picture size";
        width_ = Big16(init);
        height_ = Big16(init + 2);
        std::string name(Big32(init + 20), '\0');
        if (!Receive(name.data(), name.size())) return "the server's name was cut short";
        // 32-bit little-endian pixels, 8 bits a channel: each reads as 0x00RRGGBB. Raw rectangles only.
        const uint8_t format[20] = {0, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0};
        const uint8_t encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};
        if (!Send(format, sizeof format) || !Send(encodings, sizeof encodings)) return "the server hung up";
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        return "";
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Brings the picture up to date; false when the server sent nothing or hung up.
    bool Refresh() {
        const uint8_t request[10] = {3,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<uint8_t>(width_ >> 8),
                                     static_cast<uint8_t>(width_),
                                     static_cast<uint8_t>(height_ >> 8),
                                     static_cast<uint8_t>(height_)};
        if (!Send(request, sizeof request)) return false;
        for (;;) {
            uint8_t type = 0;
            if (!Receive(&type, 1)) return false;
            if (type == 2) continue; // a bell
            if (type == 3) {         // cut text
                uint8_t header[7];
                if (!Receive(header, 7)) return false;
                std::string text(Big32(header + 3), '\0');
                if (!Receive(text.data(), text.size())) return false;
                continue;
            }
            if (type != 0) return false; // colour maps: never asked for
            uint8_t header[3];
            if (!Receive(header, 3)) return false;
            for (int rectangles = Big16(header + 1); rectangles > 0; --rectangles) {
                uint8_t rectangle[12];
                if (!Receive(rectangle, 12) || Big32(rectangle + 8) != 0) return false;
                const int x = Big16(rectangle), y = Big16(rectangle + 2);
                const int w = Big16(rectangle + 4), h = Big16(rectangle + 6);
                if (x + w > width_ || y + h > height_) return false;
                std::vector<uint32_t> row(static_cast<size_t>(w));
                for (int line = 0; line < h; ++line) {
                    if (!Receive(row.data(), row.size() * 4)) return false;
                    std::memcpy(&pixels_[static_cast<size_t>(y + line) * static_cast<size_t>(width_) +
                                         static_cast<size_t>(x)],
                                row.data(), row.size() * 4);
                }
            }
            return true;
        }
    }

    // A pixel of the picture as it was at the last refresh, as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] &
               0xFFFFFFu;
    }

    // The picture refreshed until seen holds or the time is up; false then (or when the server went).
    bool WaitFor(const std::function<bool(const VncScreen&)>& seen, std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            if (!Refresh()) return false;
            if (seen(*this)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The left button pressed and let go at a point of the screen, the pointer moving there first.
    bool Click(int x, int y) { return Pointer(0, x, y) && Pointer(1, x, y) && Pointer(0, x, y); }

private:
    bool Pointer(uint8_t buttons, int x, int y) {
        const uint8_t event[6] = {5,
                                  buttons,
                                  static_cast<uint8_t>(x >> 8),
                                  static_cast<uint8_t>(x),
                                  static_cast<uint8_t>(y >> 8),
                                  static_cast<uint8_t>(y)};
        const bool sent = Send(event, sizeof event);
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // as quick as a hand, no quicker
        return sent;
    }

    static uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
    static uint32_t Big32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }

    bool Send(const void* bytes, size_t size) {
        const auto* p = static_cast<const char*>(bytes);
        while (size > 0) {
            const ssize_t sent = ::send(fd_, p, size, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            p += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    // Exactly size bytes, each within ten seconds of the last.
    bool Receive(void* bytes, size_t size) {
        auto* p = static_cast<char*>(bytes);
        while (size > 0) {
            pollfd wait{fd_, POLLIN, 0};
            if (::poll(&wait, 1, 10000) != 1) return false;
            const ssize_t got = ::recv(fd_, p, size, 0);
            if (got <= 0) return false;
            p += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }

    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace cb::tests
