#include "content/tap_to_start_gate.h"

#include "content/hazard_palette.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/input.h"
#include "host/time.h"
#include "host/world.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

void TapToStartGate::hearClicks() {
    // Every click of the button is counted with the stage it came in, whoever made it.
    if (host::Button* b = tapButton.get())
        b->addListener("TapToStartClick", [gate = host::Ref<TapToStartGate>(this)] {
            TapToStartGate* g = gate.get();
            clicks.count++;
            clicks.stage = g && g->clicking_ ? *g->clicking_ : TapToStartStage::BetweenFrames;
            clicks.step = g && clicks.stage == TapToStartStage::InStep ? g->stepsThisFrame_ : 0;
        });
}

void TapToStartGate::fixedUpdate() {
    ++stepsThisFrame_;
    watch(TapToStartStage::InStep);
}

void TapToStartGate::clickFromGate(host::Button& b, TapToStartStage stage) {
    clicking_ = stage;
    b.click();
    clicking_.reset();
}

bool TapToStartGate::scriptedNow(TapToStartStage stage) const {
    return script.armed && script.stage == stage &&
           (stage != TapToStartStage::InStep || script.step == stepsThisFrame_);
}

void TapToStartGate::update() {
    host::Input& input = world().input();
    host::Button* button = tapButton.get();
    // A drag that began on the panel starts the run as the tap would on release.
    if (input.pointerPressedThisFrame()) pressAt_ = input.pointerPosition();
    const bool dragged = script.on ? scriptedNow(TapToStartStage::InUpdate)
                                   : button && button->pressedVisual && input.pointerDown() &&
                                         wasShown_ && !covered() &&
                                         glm::length(input.pointerPosition() - pressAt_) > kDragStart;
    if (button && dragged) clickFromGate(*button, TapToStartStage::InUpdate);
    watch(TapToStartStage::InUpdate);
    stepsThisFrame_ = 0;

    if (fallLeft_ > 0.0f) {
        fallLeft_ = std::max(0.0f, fallLeft_ - world().time().unscaledDeltaTime());
        const float t = 1.0f - fallLeft_ / kFallSeconds;  // 0 -> 1
        if (host::Text* text = fallText.get()) {
            if (auto* r = text->gameObject().getComponent<host::UiRect>())
                r->offset.y = -120.0f + 260.0f * t * t;
            text->color.a = std::min(1.0f, 2.0f * (1.0f - t));
        }
        // Reduced motion: no flash, and the caption stays where it is.
        if (host::Image* flash = fallFlash.get()) {
            flash->color = content::hazardPalette(GameContext::colourBlindPalette).fallFlash;
            flash->color.a = GameContext::reducedMotion ? 0.0f : 0.45f * (1.0f - t);
        }
        if (GameContext::reducedMotion)
            if (host::Text* text = fallText.get())
                if (auto* r = text->gameObject().getComponent<host::UiRect>()) r->offset.y = -120.0f;
        if (fallLeft_ == 0.0f)
            if (host::GameObject* o = fallEffect.get()) o->setActive(false);
    }
}

bool TapToStartGate::covered() const {
    for (const auto& c : covers)
        if (const host::GameObject* o = c.get(); o && o->activeInHierarchy()) return true;
    return false;
}

void TapToStartGate::watch(TapToStartStage stage) {
    const host::GameObject* p = panel.get();
    const bool shown = p && p->activeInHierarchy();
    const bool pressed = glm::length(world().input().joystick()) > kPressThreshold;
    if (shown && countsAttempts) followLevel();
    wasShown_ = shown;
    // A stick already held when the scene opens (a key held through the scene load) is
    // carried too.
    if (!watched_) carried_ = pressed;
    watched_ = true;
    if (!pressed) carried_ = false;
    const bool start = script.on ? shown && stage == TapToStartStage::InStep && scriptedNow(stage)
                                 : shown && pressed && !carried_ && !covered();
    if (start)
        if (host::Button* b = tapButton.get(); b && b->interactable) {
            clickFromGate(*b, stage);
            wasShown_ = p->activeInHierarchy();
        }
    // A panel over the course (an unlock notice, a menu) holds the ball too: the run has not
    // visibly begun behind it.
    if (host::OnScreenJoystick* js = joystick.get()) js->held = wasShown_ || carried_ || covered();
}

void TapToStartGate::followLevel() {
    const int mode = GameContext::levelMode;
    const int level = mode == Constants::HARD_LEVEL ? GameEngine::playerInfo.hardLevel
                                                    : GameEngine::playerInfo.level;
    if (mode != attempts.mode || level != attempts.level) attempts = {1, level, mode};
    showAttempt();
}

void TapToStartGate::showAttempt() {
    if (shownAttempt_ == attempts.count) return;
    shownAttempt_ = attempts.count;
    if (host::Text* t = attemptText.get()) t->show(host::Phrase("Attempt %d", {attempts.count}));
}

void TapToStartGate::panelShown() {
    shownInStep = stepsThisFrame_;
    // A stick held as the panel comes back is a key held through the death, not a press.
    carried_ = glm::length(world().input().joystick()) > kPressThreshold;
    wasShown_ = true;
    if (host::OnScreenJoystick* js = joystick.get()) js->held = true;
    if (!countsAttempts) return;
    // The panel comes back inside StartGame, before it clears the died flag.
    const bool died = GameEngine::isDied;
    const int before = attempts.count;
    followLevel();
    if (!died) return;
    if (attempts.count == before) ++attempts.count;
    showAttempt();
    fallLeft_ = kFallSeconds;
    if (host::GameObject* o = fallEffect.get()) o->setActive(true);
    if (host::AudioSource* s = fallSound.get()) s->play();
}
