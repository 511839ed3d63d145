// A frame as a list of drawing commands, and the composer that draws onto the back surface only where a
// frame's list differs from the one drawn before.
//
// The back surface is never cleared: each frame draws over the last. Every command is a plain copy, a copy
// that skips the source's colour key, or a fill, so drawing the same commands twice gives the same pixels as
// drawing them once. That is why a pixel that no changed command touches already holds what drawing the whole
// list again would give it, and a frame need only be drawn again inside the rectangles where commands came,
// went, moved or changed, with every command of the new list cut to those rectangles. A pixel an unchanged
// command covers with its own, with nothing changed above it there, holds what it held too, whatever changed
// below it: a frame drawn whole because much changed (a screen just changed, under the tool bar) leaves such
// parts out.
#pragma once

#include "display/surface.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cb {

// One part of a picture drawn at a place: a copy of source with its top-left corner at (x, y), or (fill) the
// whole area covered with one pixel value.
struct DrawCommand {
    std::shared_ptr<const Surface> picture; // held, so a picture freed and another made in its place never
                                            // look the same
    Rect source;                            // the picture's part, before any cut
    int x = 0;
    int y = 0;
    Rect area; // the pixels it may change: where it lands, cut to the picture and to the frame
    Keying keying = Keying::Opaque;
    bool fill = false;
    uint32_t pixel = 0; // the fill's value
    uint64_t key = 0;   // who draws it (an object and which of its frames), to pair commands of two frames

    // Whether the two draw the same pixels at the same place.
    bool SameDrawing(const DrawCommand& other) const {
        return picture == other.picture && source == other.source && x == other.x && y == other.y &&
               area == other.area && keying == other.keying && fill == other.fill && pixel == other.pixel;
    }
};

using DrawList = std::vector<DrawCommand>;

// Adds the copy of source of picture with its top-left corner at (x, y) onto a frame of frameSize, unless
// nothing of it lands there.
void AddBlit(DrawList& list, const std::shared_ptr<const Surface>& picture, int x, int y, const Rect& source,
             Keying keying, const Rect& frameSize, uint64_t key);
// Adds a fill of area (cut to the frame) with the picture's pixel (px, py), unless that pixel is outside the
// picture, or is its colour key and keying asks for it.
void AddStretchedPixel(DrawList& list, const std::shared_ptr<const Surface>& picture, int px, int py,
                       const Rect& area, Keying keying, const Rect& frameSize, uint64_t key);

// Draws the command onto target, only the part of it inside clip.
void Draw(const DrawCommand& command, Surface& target, const Rect& clip);
// Draws every command in order, whole.
void DrawAll(const DrawList& list, Surface& target);
// The part of the command's area that it covers with pixels of its own on target (a plain copy or a fill all
// of it, a keyed copy the largest solid block of its picture it lands): what lies below there never shows.
Rect Covers(const DrawCommand& command, const Surface& target);

// The smallest rectangle holding both (either may be empty).
Rect Union(const Rect& a, const Rect& b);

class FrameComposer {
public:
    // When the rectangles to draw again cover more than this share of the frame, the whole frame is drawn:
    // one pass over each command costs less than cutting it to many pieces.
    static constexpr double kWholeFrameShare = 0.5;

    // Draws next onto target where it differs from the list drawn before, and keeps it (next is left empty).
    // The first frame, and the first after Forget, is drawn whole. Returns the rectangle holding every pixel
    // that may have changed; empty when the frame is the same as the last.
    Rect Compose(DrawList& next, Surface& target);
    // Forgets what was drawn: the next frame is drawn whole (the surface was drawn on, or replaced, behind
    // the composer's back).
    void Forget() { drawnBefore_ = false; }

    // The list drawn last, in drawing order.
    const DrawList& Last() const { return last_; }
    // The rectangles the last Compose drew again (one, the whole frame, when it drew everything; none when
    // the frame was unchanged). They never overlap.
    const std::vector<Rect>& Redrawn() const { return redrawn_; }

private:
    void Changed(const Rect& area);
    void MergeChanged(const Rect& frame);
    // The parts of the frame that need no drawing although changes lie under them: covered by an
    // unchanged command with nothing changed above it there, they hold what they held.
    void FindKept(const DrawList& next, const Surface& target);
    // Draws the list inside clip in order, leaving out of each command what later ones cover.
    void DrawCovered(const DrawList& list, Surface& target, const Rect& clip);

    DrawList last_;
    bool drawnBefore_ = false;
    std::vector<Rect> redrawn_;
    int64_t changedPixels_ = 0;  // the sum of the changed areas, overlaps of different drawers counted twice
    Rect changedBounds_;         // the rectangle holding them
    std::vector<uint64_t> keys_; // scratch for pairing commands
    std::vector<std::pair<size_t, Rect>> covers_; // scratch for DrawCovered: a command, what it covers
    std::vector<Rect> pieces_;
    std::vector<std::pair<size_t, size_t>> unchanged_; // an unchanged command, the changed areas before it
    std::vector<Rect> kept_;
};

} // namespace cb
