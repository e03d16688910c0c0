/*
 * Each frame compares the camera's viewpoint index with the last one shown and rewrites the label
 * only on a change.
 */
#include "game/farm/farm_name_label.h"

void FarmNameLabel::lateUpdate() {
    const TycoonSceneController* s = scene.get();
    host::Text* t = label.get();
    if (!s || !t || s->currentCameraPos == shown_) return;
    shown_ = s->currentCameraPos;
    const bool known = shown_ >= 0 && shown_ < static_cast<int>(names.size());
    t->show(known ? host::Phrase(names[static_cast<std::size_t>(shown_)]) : host::Phrase());
}
