#pragma once
#include "controls/VuskButton.h"

// A move button of the wizard's pick lists: the flat button with a filled arrow drawn over its
// centre in place of a caption, grey while the button is disabled.
class TWizardArrowButton : public TVuskButton {
public:
    enum TDirection { Up, Down };
    TWizardArrowButton(TDirection direction, QWidget* parent);

    TDirection Direction() const { return direction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDirection direction;
};
