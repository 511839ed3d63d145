// Where game objects draw: the display whose back surface they draw onto and whose format their pictures
// are loaded in.
#pragma once

namespace cb {

class Display;

// The game's display while one is open; objects loaded without one have no picture surface (they draw
// nothing and are never hit).
extern Display* ActiveDisplay;

} // namespace cb
