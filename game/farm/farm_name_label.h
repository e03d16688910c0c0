// FarmNameLabel: the name of the farm the camera looks at (or pans to), shown under the top
// bar, so that a player knows which farm the arrows have brought into view.
#pragma once

#include "game/farm/tycoon_scene_controller.h"
#include "host/component.h"
#include "host/slot.h"
#include "host/ui.h"

#include <string>
#include <vector>

class FarmNameLabel : public host::Component {
public:
    host::Ref<TycoonSceneController> scene;
    host::Ref<host::Text> label;
    std::vector<std::string> names;  // in English, one per viewpoint, left to right

    void lateUpdate() override;

private:
    int shown_ = -1;
};
