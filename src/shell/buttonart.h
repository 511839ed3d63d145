// The program's own button pictures, drawn in code: large picture buttons with their words, the small
// title-bar buttons, each in a normal and a highlighted look.
#pragma once

#include <QPixmap>

#include <initializer_list>
#include <vector>

namespace cb {

enum class ButtonArt {
    Play,     // start the game
    WebPage,  // the maker's product page
    Photo,    // personalise with the child's photo
    Options,  // game options
    Ok,       // confirm a dialog
    Minimise, // title bar: minimise
    Beep,     // title bar: beep
    Close,    // title bar: close
};

// Large buttons are 265 x 97 pixels, title-bar buttons 33 x 33.
QPixmap ButtonPicture(ButtonArt art, bool highlighted);
// The images of picture buttons in window order: for each art its normal image, then its highlighted one.
std::vector<QPixmap> ButtonPairs(std::initializer_list<ButtonArt> arts);

} // namespace cb
