// The role-model window: the animated character standing on the desktop beside the start-up windows.
#pragma once

#include "objects/gameobject.h"
#include "platform/services.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace cb {

class RoleModel : public QWidget {
public:
    RoleModel();
    ~RoleModel() override;

    // Builds the character from GamePath + "\Info\rolemodel\patientobj.txt", sizes the window to it and turns
    // it on. Without a character (its files missing) the window stays empty and hidden.
    void Load();
    // Stops Timer1, turns the character off and releases it.
    void TurnOff();
    // Shows the window when it has a character.
    void ShowCharacter();

    // Draws the character's current frames; Timer1 does this every 100 ms.
    void Redraw();
    const QImage& Picture() const { return picture_; }
    const GameObjectPtr& Character() const { return character_; }
    bool TimerRunning() const { return timer_ != 0; }

    // Clicking the character (say, to bring back a minimised start-up window).
    std::function<void()> onClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GameObjectPtr character_;
    platform::TimerId timer_ = 0;
    QImage picture_;
    QImage shape_;
};

} // namespace cb
