#include "game/shop/shop_ball_rotator.h"

void ShopBallRotator::awake() {
    if (!_transform) _transform = gameObject();
}

void ShopBallRotator::update() {
    if (host::GameObject* t = _transform.get()) t->rotate({0.0f, kDegreesPerFrame, 0.0f});
}
