// Section index: countdown and input; painting (backdrop, badge, corner control, card).
#include "app/desktop/ad_cover.h"

#include "app/desktop/reference_painter.h"
#include "app/driver/ad_network_setup.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace desktop {

// ---- countdown and input -------------------------------------------------------------------

int adCountdownSeconds(const runtime::SimAdNetwork::Screen& screen) {
    if (!(screen.remainingSeconds > 0)) return 0;
    return static_cast<int>(std::ceil(screen.remainingSeconds));
}

bool adClosable(const runtime::SimAdNetwork::Screen& screen) {
    return adCountdownSeconds(screen) == 0;
}

bool adCoverTakesInput(runtime::SimAdNetwork& network, host::Input& input) {
    const std::optional<runtime::SimAdNetwork::Screen> screen = network.screen();
    if (!screen) return false;
    if (input.pointerPressedThisFrame() && adClosable(*screen)) {
        const host::Rect& c = AdCoverLayout::kCloseControl;
        const float slop = AdCoverLayout::kCloseSlop;
        const host::Rect hit{c.x - slop, c.y - slop, c.width + 2 * slop, c.height + 2 * slop};
        if (hit.contains(input.pointerPosition())) network.closeScreen();
    }
    // This frame's press and release were the cover's: the game must not see them, nor a
    // button behind the cover be clicked. The held state stays, so no release is invented.
    input.endFrame();
    input.setJoystick({0, 0});
    return true;
}

std::optional<runtime::SimAdNetwork::Screen> adOnScreen(host::World& world) {
    if (runtime::SimAdNetwork* network = app::attachedSimAdNetwork(world)) return network->screen();
    return std::nullopt;
}

// ---- layout --------------------------------------------------------------------------------

namespace {

constexpr float kBadgeTextSize = 44;
constexpr float kMargin = 28;  // between the pill, the line beside it and the corner control

}  // namespace

host::Rect adBadge(const host::Texts& texts, UiFonts fonts, float scale) {
    // The pill grows with its word ("Werbung", "Anúncio" are twice as wide as "Ad").
    host::Rect badge = AdCoverLayout::kBadge;
    const float word = lineWidth(texts.text(host::markText("Ad")), kBadgeTextSize, true, fonts, scale);
    badge.width = std::max(badge.width, word + badge.height * 0.75f);
    return badge;
}

std::vector<AdCoverText> adCoverTexts(const runtime::SimAdNetwork::Screen& screen,
                                      const host::Texts& texts, UiFonts fonts, float scale) {
    std::vector<AdCoverText> out;
    const auto add = [&](std::string text, host::Rect box, float size, bool bold, host::Color c,
                         bool centred = true) {
        out.push_back({std::move(text), box, size, bold, centred, c});
    };
    const host::Rect badge = adBadge(texts, fonts, scale);
    add(std::string(texts.text(host::markText("Ad"))), badge, kBadgeTextSize, true,
        {0.16f, 0.12f, 0.04f, 1});
    const float after = badge.x + badge.width + kMargin;
    add(std::string(texts.text(host::markText("Sponsored"))),
        {after, badge.y, AdCoverLayout::kCloseControl.x - kMargin - after, badge.height}, 38, false,
        {1, 1, 1, 0.75f}, false);
    if (!adClosable(screen))
        add(std::to_string(adCountdownSeconds(screen)), AdCoverLayout::kCloseControl, 56, true,
            {1, 1, 1, 1});

    const host::Rect& card = AdCoverLayout::kCard;
    const bool rewarded = screen.format == runtime::AdFormat::Rewarded;
    // A line across the card's inner width, centred on `y`, `height` tall.
    const auto across = [&](float y, float height) {
        return host::Rect{card.x + 40, y - height * 0.5f, card.width - 80, height};
    };
    // The title's size, or less where a language's words are longer than the card is wide
    // ("Werbung mit Belohnung").
    const auto fitted = [&](const std::string& text, float size, bool bold) {
        const float width = lineWidth(text, size, bold, fonts, scale);
        const float room = card.width - 80;
        return width > room ? std::floor(size * room / width) : size;
    };
    std::string title(texts.text(rewarded ? host::markText("Rewarded ad")
                                          : host::markText("Interstitial ad")));
    const float titleSize = fitted(title, 68, true);
    add(std::move(title), across(card.y + 600, 90), titleSize, true, {0.13f, 0.14f, 0.2f, 1});
    const int left = adCountdownSeconds(screen);
    std::string status;
    host::Color statusColor{0.4f, 0.42f, 0.5f, 1};
    if (rewarded && screen.rewardEarned) {
        status = texts.text(host::markText("Reward earned!"));
        statusColor = {0.12f, 0.62f, 0.3f, 1};
    } else if (rewarded) {
        status = host::tr(texts, "Reward in %d s", {left});
    } else if (left > 0) {
        status = host::tr(texts, "You can close the ad in %d s", {left});
    } else {
        status = texts.text(host::markText("You can close the ad now"));
    }
    const bool earned = rewarded && screen.rewardEarned;
    const float statusSize = fitted(status, 46, earned);
    add(std::move(status), across(card.y + 700, 70), statusSize, earned, statusColor);
    add(host::tr(texts, "A simulated ad: %s", {screen.adUnitId}),
        across(card.y + card.height - 110, 50), 32, false, {0.6f, 0.62f, 0.68f, 1});
    return out;
}

// ---- painting ------------------------------------------------------------------------------

namespace {

ImU32 rgba(float r, float g, float b, float a = 1.0f) { return imRgba(r, g, b, a); }

using CoverPainter = ReferencePainter;

void paintCornerControl(CoverPainter& p, const runtime::SimAdNetwork::Screen& screen) {
    const host::Rect& r = AdCoverLayout::kCloseControl;
    const ImVec2 c = p.at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float radius = p.px(r.width * 0.5f);
    if (adClosable(screen)) {
        // The close control: a white disc with a dark cross.
        p.draw_.AddCircleFilled(c, radius, rgba(1, 1, 1), 40);
        const float k = radius * 0.38f, t = std::max(2.0f, radius * 0.16f);
        const ImU32 ink = rgba(0.16f, 0.16f, 0.22f);
        p.draw_.AddLine({c.x - k, c.y - k}, {c.x + k, c.y + k}, ink, t);
        p.draw_.AddLine({c.x - k, c.y + k}, {c.x + k, c.y - k}, ink, t);
        return;
    }
    // The countdown (its digits are one of the cover's texts): a dark, ringed disc.
    p.draw_.AddCircleFilled(c, radius, rgba(0, 0, 0, 0.45f), 40);
    p.draw_.AddCircle(c, radius * 0.92f, rgba(1, 1, 1, 0.6f), 40, std::max(1.5f, radius * 0.07f));
}

void paintCard(CoverPainter& p, const runtime::SimAdNetwork::Screen& screen) {
    const host::Rect& card = AdCoverLayout::kCard;
    const bool rewarded = screen.format == runtime::AdFormat::Rewarded;
    // A soft shadow, then the white card.
    for (int i = 3; i >= 1; --i) {
        const float grow = 10.0f * static_cast<float>(i);
        p.rect({card.x - grow * 0.5f, card.y + 8, card.width + grow, card.height + grow},
               rgba(0, 0, 0, 0.12f), 56 + grow);
    }
    p.rect(card, rgba(1, 1, 1), 56);

    // The ad's picture: a bright panel with a play button.
    const host::Rect media{card.x + 40, card.y + 40, card.width - 80, 470};
    const ImVec2 a = p.at(media.x, media.y),
                 b = p.at(media.x + media.width, media.y + media.height);
    const ImU32 top = rewarded ? rgba(0.36f, 0.78f, 0.98f) : rgba(0.98f, 0.62f, 0.32f);
    const ImU32 bottom = rewarded ? rgba(0.22f, 0.42f, 0.92f) : rgba(0.92f, 0.32f, 0.46f);
    p.draw_.AddRectFilledMultiColor(a, b, top, top, bottom, bottom);
    const ImVec2 mc = p.at(media.x + media.width * 0.5f, media.y + media.height * 0.5f);
    const float r = p.px(90);
    p.draw_.AddCircleFilled(mc, r, rgba(1, 1, 1, 0.92f), 48);
    p.draw_.AddTriangleFilled({mc.x - r * 0.32f, mc.y - r * 0.45f},
                              {mc.x - r * 0.32f, mc.y + r * 0.45f}, {mc.x + r * 0.5f, mc.y},
                              bottom);
}

}  // namespace

void paintAdCover(const runtime::SimAdNetwork::Screen& screen, ImDrawList& draw,
                  const Letterbox& box, UiFonts fonts, const host::Texts& texts) {
    CoverPainter p(draw, box, fonts, texts);
    // Opaque, so nothing of the game shows through.
    const ImVec2 a(box.x, box.y), b(box.x + box.width, box.y + box.height);
    const ImU32 top = rgba(0.09f, 0.1f, 0.18f), bottom = rgba(0.2f, 0.12f, 0.3f);
    draw.AddRectFilledMultiColor(a, b, top, top, bottom, bottom);

    const host::Rect badge = adBadge(texts, fonts, box.scale);
    p.rect(badge, rgba(1.0f, 0.8f, 0.2f), badge.height * 0.5f);
    paintCornerControl(p, screen);
    paintCard(p, screen);
    for (const AdCoverText& t : adCoverTexts(screen, texts, fonts, box.scale)) {
        const ImU32 c = rgba(t.color.r, t.color.g, t.color.b, t.color.a);
        const float cy = t.box.y + t.box.height * 0.5f;
        if (t.centred)
            p.shownText(t.text, t.box.x + t.box.width * 0.5f, cy, t.size, c, t.bold);
        else
            p.shownText(t.text, t.box.x + p.shownWidth(t.text, t.size, t.bold) * 0.5f, cy, t.size, c,
                        t.bold);
    }
}

}  // namespace desktop
