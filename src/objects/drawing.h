// Where game objects draw: the display whose back surface they draw onto and whose format their pictures
// are loaded in.
#pragma once

namespace cb {

class Display;

// The game's display while one is open; objects loaded without one have no picture surface (they draw
// nothing and are never hit).
extern Display* ActiveDisplay;

// Objects loaded from now on read their pictures from the files again instead of sharing the surfaces loaded
// so far (which stay with the objects that hold them): for a screen loaded again after its files changed.
void ForgetSharedPictures();

} // namespace cb
