// ChallengeLevelGrid: lays out the cards of the challenge menu (the children of its object)
// in rows, and scrolls by whole rows when they do not all fit: a drag on the grid, or the two
// scroll controls. Cards outside the visible rows are hidden.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/slot.h"
#include "host/ui.h"

class ChallengeLevelGrid : public host::Component {
public:
    int columns = 3;
    int visibleRows = 3;
    host::Vec2 cellSize{250.0f, 300.0f};
    host::Vec2 spacing{30.0f, 30.0f};
    int firstRow = 0;  // the row shown at the top
    // "Levels 1-9 of 12"; may be unset.
    host::Ref<host::Text> rangeText;

    void onEnable() override { firstRow = 0; }
    void update() override;
    void lateUpdate() override;

    void scrollUp();
    void scrollDown();
    int rowCount() const;

private:
    int cardCount() const;
    bool dragging_ = false;
    float dragFrom_ = 0.0f;
    // The range the label shows now (first, last, count); the text is built only when it moves.
    int shownFirst_ = -1, shownLast_ = -1, shownCount_ = -1;
};
