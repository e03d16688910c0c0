#include "game/challenge/challenge_level_grid.h"

#include "host/game_object.h"
#include "host/world.h"

#include <algorithm>
#include <string>

int ChallengeLevelGrid::cardCount() const {
    int n = 0;
    for (std::size_t i = 0; i < gameObject().childCount(); ++i)
        if (!gameObject().child(i)->destroyPending()) ++n;
    return n;
}

int ChallengeLevelGrid::rowCount() const { return (cardCount() + columns - 1) / std::max(columns, 1); }

void ChallengeLevelGrid::scrollUp() { firstRow = std::max(0, firstRow - 1); }

void ChallengeLevelGrid::scrollDown() {
    firstRow = std::min(std::max(0, rowCount() - visibleRows), firstRow + 1);
}

void ChallengeLevelGrid::update() {
    // A drag of half a row moves the grid by a row, the way the finger went.
    const host::Input& in = world().input();
    const auto* rect = gameObject().getComponent<host::UiRect>();
    if (!rect) return;
    if (in.pointerPressedThisFrame() && rect->worldRect().contains(in.pointerPosition())) {
        dragging_ = true;
        dragFrom_ = in.pointerPosition().y;
    }
    if (!in.pointerDown()) dragging_ = false;
    if (!dragging_) return;
    const float moved = in.pointerPosition().y - dragFrom_;
    const float step = (cellSize.y + spacing.y) * 0.5f;
    if (moved < -step) {
        scrollDown();
        dragFrom_ = in.pointerPosition().y;
    } else if (moved > step) {
        scrollUp();
        dragFrom_ = in.pointerPosition().y;
    }
}

void ChallengeLevelGrid::lateUpdate() {
    firstRow = std::clamp(firstRow, 0, std::max(0, rowCount() - visibleRows));
    const float width = static_cast<float>(columns) * cellSize.x +
                        static_cast<float>(columns - 1) * spacing.x;
    int index = 0;
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        host::GameObject& card = *gameObject().child(i);
        if (card.destroyPending()) continue;
        const int row = index / columns;
        const int column = index % columns;
        ++index;
        const bool inView = row >= firstRow && row < firstRow + visibleRows;
        if (card.activeSelf() != inView) card.setActive(inView);
        if (auto* r = card.getComponent<host::UiRect>()) {
            r->anchorMin = r->anchorMax = {0.5f, 0.0f};
            r->pivot = {0.0f, 0.0f};
            r->size = cellSize;
            r->offset = {-width * 0.5f + static_cast<float>(column) * (cellSize.x + spacing.x),
                         static_cast<float>(row - firstRow) * (cellSize.y + spacing.y)};
        }
    }
    const int first = firstRow * columns + 1;
    const int last = std::min(index, (firstRow + visibleRows) * columns);
    if (first == shownFirst_ && last == shownLast_ && index == shownCount_) return;
    if (host::Text* t = rangeText.get()) {
        shownFirst_ = first;
        shownLast_ = last;
        shownCount_ = index;
        t->show(index == 0 ? host::Phrase()
                           : host::Phrase("Levels %d-%d of %d", {first, last, index}));
    }
}
