// Pictures through Qt's image readers and writers (no window system needed).
#pragma once

#include "platform/services.h"

#include <QImage>
#include <QSize>

namespace cb::platform {

class QtImages : public Images {
public:
    std::optional<Picture> Load(std::string_view path, PictureFault* fault = nullptr) override;
    std::optional<Picture> LoadFromMemory(std::string_view bytes, PictureFault* fault = nullptr) override;
    bool SaveBmp(const Picture& picture, std::string_view path) override;
    bool SavePng(const Picture& picture, std::string_view path) override;
};

// The picture in bytes decoded whole: a null image, and the fault when asked, when the file is cut short,
// damaged or no picture, so that no pixel the file never gave (memory the decoder left as it found it)
// is ever shown. scaledSize, when valid, is the size to decode to where the format decodes straight to a
// smaller size (JPEG); others are decoded whole and scaled afterwards.
QImage DecodeWholeImage(std::string_view bytes, PictureFault* fault = nullptr, QSize scaledSize = QSize());

} // namespace cb::platform
