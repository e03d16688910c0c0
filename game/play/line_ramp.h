// LineRamp: a pad that shoves the ball (object name "Player") along a fixed world axis when a
// collision with it begins: a force of RampPower for one physics step (its effect depends on
// the ball's mass). The axis is a world axis whatever the pad's own turn. The direction's
// name is written to the debug log.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/slot.h"

#include <cstdint>
#include <string_view>

enum class RampDirection : std::int32_t { Left = 0, Right = 1, Forward = 2, Back = 3 };

// "Left", "Right", "Forward", "Back"; empty for any other value (the pad logs its number).
std::string_view rampDirectionName(RampDirection d);
// Left -x, Right +x, Forward +z, Back -z; any other value +x.
host::Vec3 rampAxis(RampDirection d);

class LineRamp : public host::Component {
public:
    host::Ref<host::RigidBody> PlayerRB;  // the ball last shoved
    float RampPower = 500.0f;
    RampDirection Direction = RampDirection::Left;

    void onCollisionEnter(const host::Collision& collision) override;
};
