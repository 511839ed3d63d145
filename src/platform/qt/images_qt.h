// Pictures through Qt's image readers and writers (no window system needed).
#pragma once

#include "platform/services.h"

namespace cb::platform {

class QtImages : public Images {
public:
    std::optional<Picture> Load(std::string_view path) override;
    std::optional<Picture> LoadFromMemory(std::string_view bytes) override;
    bool SaveBmp(const Picture& picture, std::string_view path) override;
    bool SavePng(const Picture& picture, std::string_view path) override;
};

} // namespace cb::platform
