// Drawing commands, and the composition of a frame where it differs from the last.
#include "display/compose.h"

#include <algorithm>

namespace cb {

namespace {

int64_t AreaOf(const Rect& r) { return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height(); }

bool Overlap(const Rect& a, const Rect& b) { return !Intersect(a, b).IsEmpty(); }

// Two rectangles to draw again are drawn as one when that adds little: every command is cut once per
// rectangle, so a few rows of pixels drawn twice cost less than another pass over the list.
constexpr int64_t kMergeSlack = 64 * 64;
// Past this many rectangles their bounding rectangle is drawn instead.
constexpr size_t kMostRectangles = 32;
// A later command's cover narrower or lower than this is not worth cutting out of those below it: each row it
// cuts in two costs another copy call, which a narrow cover does not save in pixels.
constexpr Rect kWorthLeavingOut{0, 0, 192, 8};

// An unchanged command's cover smaller than this is drawn again with the rest: each kept part cuts the
// rectangles around it into more pieces, and every piece is another pass over the list.
constexpr Rect kWorthKeeping{0, 0, 64, 16};
constexpr size_t kMostChangesAboveKept = 8;

// Replaces the pieces by what is left of them outside cut: the bands above and below it, and beside it.
void CutAway(std::vector<Rect>& pieces, const Rect& cut) {
    for (size_t p = 0; p < pieces.size();) {
        const Rect piece = pieces[p];
        const Rect hidden = Intersect(piece, cut);
        if (hidden.IsEmpty()) {
            ++p;
            continue;
        }
        pieces[p] = pieces.back();
        pieces.pop_back();
        const Rect around[] = {Rect{piece.left, piece.top, piece.right, hidden.top},
                               Rect{piece.left, hidden.bottom, piece.right, piece.bottom},
                               Rect{piece.left, hidden.top, hidden.left, hidden.bottom},
                               Rect{hidden.right, hidden.top, piece.right, hidden.bottom}};
        // They lie outside the cut: the loop passes over them.
        for (const Rect& part : around)
            if (!part.IsEmpty()) pieces.push_back(part);
    }
}

bool AtLeast(const Rect& r, const Rect& least) {
    return r.Width() >= least.Width() && r.Height() >= least.Height();
}

} // namespace

Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void AddBlit(DrawList& list, const std::shared_ptr<const Surface>& picture, int x, int y, const Rect& source,
             Keying keying, const Rect& frameSize, uint64_t key) {
    if (!picture) return;
    // Where the part of source that lies on the picture lands, cut to the frame; 64-bit sums keep far-away
    // places from wrapping.
    const Rect s = Intersect(source, picture->Bounds());
    if (s.IsEmpty()) return;
    const int64_t left = int64_t{x} + (s.left - source.left), top = int64_t{y} + (s.top - source.top);
    const int64_t l = std::max<int64_t>(left, frameSize.left), t = std::max<int64_t>(top, frameSize.top);
    const int64_t r = std::min<int64_t>(left + s.Width(), frameSize.right);
    const int64_t b = std::min<int64_t>(top + s.Height(), frameSize.bottom);
    if (r <= l || b <= t) return;
    DrawCommand command;
    command.picture = picture;
    command.source = source;
    command.x = x;
    command.y = y;
    command.area = Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    command.keying = keying;
    command.key = key;
    list.push_back(std::move(command));
}

void AddStretchedPixel(DrawList& list, const std::shared_ptr<const Surface>& picture, int px, int py,
                       const Rect& area, Keying keying, const Rect& frameSize, uint64_t key) {
    if (!picture || px < 0 || py < 0 || px >= picture->Width() || py >= picture->Height()) return;
    const uint32_t pixel = picture->PixelAt(px, py);
    if (keying == Keying::SourceKey && picture->ColorKey() == pixel) return;
    const Rect cut = Intersect(area, frameSize);
    if (cut.IsEmpty()) return;
    DrawCommand command;
    command.picture = picture;
    command.source = Rect{px, py, px + 1, py + 1};
    command.x = cut.left;
    command.y = cut.top;
    command.area = cut;
    command.keying = keying;
    command.fill = true;
    command.pixel = pixel;
    command.key = key;
    list.push_back(std::move(command));
}

void Draw(const DrawCommand& command, Surface& target, const Rect& clip) {
    // A picture in another layout draws nothing, as a blit between layouts does.
    if (!command.picture || command.picture->Masks() != target.Masks()) return;
    const Rect d = Intersect(Intersect(command.area, clip), target.Bounds());
    if (d.IsEmpty()) return;
    if (command.fill) {
        target.Fill(d, command.pixel);
        return;
    }
    const int sx = command.source.left + (d.left - command.x);
    const int sy = command.source.top + (d.top - command.y);
    Blit(target, d.left, d.top, *command.picture, Rect{sx, sy, sx + d.Width(), sy + d.Height()},
         command.keying);
}

void DrawAll(const DrawList& list, Surface& target) {
    for (const DrawCommand& command : list)
        Draw(command, target, command.area);
}

Rect Covers(const DrawCommand& command, const Surface& target) {
    if (!command.picture || command.picture->Masks() != target.Masks()) return {};
    // A fill is drawn only when its pixel is not the key, and a plain copy draws every pixel.
    if (command.fill || command.keying == Keying::Opaque || !command.picture->MayHoldKey())
        return command.area;
    const Rect solid = command.picture->SolidPart(command.source);
    const int dx = command.x - command.source.left, dy = command.y - command.source.top;
    return Intersect(Rect{solid.left + dx, solid.top + dy, solid.right + dx, solid.bottom + dy},
                     command.area);
}

void FrameComposer::DrawCovered(const DrawList& list, Surface& target, const Rect& clip) {
    // What each command covers with pixels of its own, where that is worth leaving out below it.
    // A command smaller than that covers less: what its picture covers is not looked for.
    auto worth = [](const Rect& r) { return AtLeast(r, kWorthLeavingOut); };
    covers_.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!worth(Intersect(list[i].area, clip))) continue;
        const Rect cover = Intersect(Covers(list[i], target), clip);
        if (worth(cover)) covers_.emplace_back(i, cover);
    }
    std::vector<Rect>& pieces = pieces_;
    for (size_t i = 0; i < list.size(); ++i) {
        const Rect drawn = Intersect(list[i].area, clip);
        if (drawn.IsEmpty()) continue;
        pieces.assign(1, drawn);
        // Cut away every later cover; what is left of the command is drawn.
        for (auto c = covers_.rbegin(); c != covers_.rend() && c->first > i && !pieces.empty(); ++c)
            CutAway(pieces, c->second);
        for (const Rect& piece : pieces)
            Draw(list[i], target, piece);
    }
}

void FrameComposer::Changed(const Rect& area) {
    if (area.IsEmpty()) return;
    changedPixels_ += AreaOf(area);
    changedBounds_ = Union(changedBounds_, area);
    redrawn_.push_back(area);
}

void FrameComposer::MergeChanged(const Rect& frame) {
    // Grows each rectangle by whatever overlaps it or lies close enough, until no two overlap.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < redrawn_.size(); ++a)
            for (size_t b = a + 1; b < redrawn_.size();) {
                const Rect both = Union(redrawn_[a], redrawn_[b]);
                if (Overlap(redrawn_[a], redrawn_[b]) ||
                    AreaOf(both) <= AreaOf(redrawn_[a]) + AreaOf(redrawn_[b]) + kMergeSlack) {
                    redrawn_[a] = both;
                    redrawn_[b] = redrawn_.back();
                    redrawn_.pop_back();
                    merged = true;
                } else {
                    ++b;
                }
            }
    }
    if (redrawn_.size() > kMostRectangles) {
        Rect all{};
        for (const Rect& r : redrawn_)
            all = Union(all, r);
        redrawn_.assign(1, Intersect(all, frame));
    }
}

void FrameComposer::FindKept(const DrawList& next, const Surface& target) {
    // The changed areas come in drawing order, so those recorded after an unchanged command's pairing are
    // the ones above it: what it covers outside them is left as it is. A command under many changes is
    // drawn again: cut around each of them, it would leave pieces that cost more passes than they save.
    for (const auto& [command, changedBefore] : unchanged_) {
        if (redrawn_.size() - changedBefore > kMostChangesAboveKept) continue;
        const Rect cover = Intersect(Covers(next[command], target), target.Bounds());
        if (!AtLeast(cover, kWorthKeeping)) continue;
        pieces_.assign(1, cover);
        for (size_t c = changedBefore; c < redrawn_.size() && !pieces_.empty(); ++c)
            CutAway(pieces_, redrawn_[c]);
        for (const Rect& piece : pieces_)
            if (AtLeast(piece, kWorthKeeping)) kept_.push_back(piece);
    }
}

Rect FrameComposer::Compose(DrawList& next, Surface& target) {
    const Rect frame = target.Bounds();
    redrawn_.clear();
    unchanged_.clear();
    kept_.clear();
    changedPixels_ = 0;
    changedBounds_ = Rect{};
    bool whole = !drawnBefore_;
    if (!whole) {
        // Pair the commands of the two frames in order by who draws them. A pair that draws the same is left
        // alone; the areas of a changed pair, and of a command without a partner, are drawn again. Pairs
        // never cross, so every command outside those areas meets the same commands, in the same order, as
        // before.
        const DrawList& old = last_;
        std::vector<uint64_t>& oldKeys = keys_;
        std::vector<uint64_t> newKeys;
        bool keyed = false;
        auto has = [](const std::vector<uint64_t>& keys, uint64_t key) {
            return std::binary_search(keys.begin(), keys.end(), key);
        };
        size_t i = 0, j = 0;
        while (i < old.size() && j < next.size()) {
            if (old[i].key == next[j].key) {
                if (!old[i].SameDrawing(next[j])) {
                    // A drawer that changed in place, or moved a little, is drawn again once over both
                    // places: what merging them would draw, and counted as such.
                    if (Overlap(old[i].area, next[j].area)) {
                        Changed(Union(old[i].area, next[j].area));
                    } else {
                        Changed(old[i].area);
                        Changed(next[j].area);
                    }
                } else if (AtLeast(next[j].area, kWorthKeeping)) {
                    unchanged_.emplace_back(j, redrawn_.size());
                }
                ++i, ++j;
                continue;
            }
            if (!keyed) {
                // Only a frame whose drawers came, went or changed order pays for looking them up.
                keyed = true;
                oldKeys.clear();
                for (const DrawCommand& c : old)
                    oldKeys.push_back(c.key);
                for (const DrawCommand& c : next)
                    newKeys.push_back(c.key);
                std::sort(oldKeys.begin(), oldKeys.end());
                std::sort(newKeys.begin(), newKeys.end());
            }
            if (!has(newKeys, old[i].key)) {
                Changed(old[i++].area);
            } else if (!has(oldKeys, next[j].key)) {
                Changed(next[j++].area);
            } else {
                // Both still drawn, in another order: both places are drawn again.
                Changed(old[i++].area);
                Changed(next[j++].area);
            }
        }
        for (; i < old.size(); ++i)
            Changed(old[i].area);
        for (; j < next.size(); ++j)
            Changed(next[j].area);
        if (changedPixels_ > static_cast<int64_t>(kWholeFrameShare * static_cast<double>(AreaOf(frame)))) {
            whole = true;
            FindKept(next, target);
        } else {
            MergeChanged(frame);
        }
    }
    if (whole) {
        redrawn_.assign(1, frame);
        // Drawn whole because much changed, the pixels outside the changed areas come out as they were.
        if (!drawnBefore_) changedBounds_ = frame;
    }
    for (const Rect& kept : kept_)
        CutAway(redrawn_, kept);
    for (const Rect& part : redrawn_)
        DrawCovered(next, target, part);
    last_.swap(next);
    next.clear();
    drawnBefore_ = true;
    return Intersect(changedBounds_, frame);
}

} // namespace cb
