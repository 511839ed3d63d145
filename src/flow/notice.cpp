// The notice line over the picture: a dark band along the bottom of the screen with one line of small text.
#include "flow/notice.h"

#include "display/smallfont.h"
#include "platform/display.h"
#include "platform/services.h"

#include <algorithm>

namespace cb {

std::unique_ptr<NoticeLine> TheNotice;

namespace {

constexpr int kPad = 6;
// What fits on one line of the screen; a longer text is cut with an ellipsis rather than wrapped.
constexpr size_t kLongest = (platform::kFrameWidth - 2 * kPad) / kSmallFontWidth;

} // namespace

void NoticeLine::Show(std::string_view text, int64_t nowMs) {
    text_ = text.size() <= kLongest ? std::string(text) : std::string(text.substr(0, kLongest - 3)) + "...";
    until_ = nowMs + kShownMs;
}

Rect NoticeLine::Area(int64_t nowMs) const {
    if (nowMs >= until_ || text_.empty()) return Rect{};
    const int width = SmallTextWidth(text_) + 2 * kPad;
    const int left = (platform::kFrameWidth - width) / 2;
    const int height = kSmallFontHeight + 2 * kPad;
    return Rect{left, platform::kFrameHeight - height - 8, left + width, platform::kFrameHeight - 8};
}

void NoticeLine::Draw(Surface& surface, int64_t nowMs) const {
    const Rect box = Area(nowMs);
    if (box.IsEmpty()) return;
    surface.Fill(box, surface.ToPixel(Rgb(250, 250, 250)));
    surface.Fill(Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                 surface.ToPixel(Rgb(120, 20, 20)));
    DrawSmallText(surface, box.left + kPad, box.top + kPad, text_, surface.ToPixel(Rgb(255, 255, 255)));
}

void ShowNotice(std::string_view text) {
    if (!TheNotice) return;
    TheNotice->Show(text, platform::Time().NowMs());
    // Shown at the next frame, however still the game stood.
    if (platform::Current().timers) platform::Timers().Nudge();
}

} // namespace cb
