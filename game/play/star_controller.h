// StarController: a star of a challenge level. When the ball ("Player") enters the star's
// trigger it flies straight into the ball, MoveSpeed units a frame, and once it is within
// 0.2 of the ball it is counted for the run (LevelService::updateStarCount) and removed. The
// test comes before the move, so a star is counted the frame after it arrives.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"

class StarController : public host::Component {
public:
    host::Ref<host::GameObject> Player;  // the ball to fly to, set on contact
    bool isMovingToPlayer = false;
    float MoveSpeed = 0.45f;  // units per frame, not scaled by the frame time

    // Within this distance of the ball a flying star is counted.
    static constexpr float kReachDistance = 0.2f;

    void update() override;
    void onTriggerEnter(host::Collider& other) override;

private:
    bool counted_ = false;  // removal waits for the end of the frame: never count twice
};
