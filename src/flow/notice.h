// A line of text shown over the picture for a few seconds, for what the family must know at once while the
// game goes on (a recording that stopped, a screenshot that could not be written).
#pragma once

#include "display/display.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cb {

class NoticeLine : public Overlay {
public:
    static constexpr int64_t kShownMs = 6000;
    // Shows text from game time nowMs on, in place of whatever was shown before.
    void Show(std::string_view text, int64_t nowMs);
    const std::string& Text() const { return text_; }
    Rect Area(int64_t nowMs) const override;
    void Draw(Surface& surface, int64_t nowMs) const override;

private:
    std::string text_;
    int64_t until_ = -1;
};

// The running game's notice line; nullptr before the start and after the stop.
extern std::unique_ptr<NoticeLine> TheNotice;

// Shows text over the picture of the running game; nothing when no game runs.
void ShowNotice(std::string_view text);

} // namespace cb
