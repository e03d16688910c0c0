#include "app/desktop/game_view.h"

#include <imgui.h>

#include <cmath>

namespace desktop {

GameView::GameView(DesktopWindow& window) : window_(window) {
    // A view's rect is in drawable pixels from the top-left; GL counts from the bottom.
    ui_.setCameraViewDrawer([this](const host::Camera& camera, const float r[4]) {
        const int vp[4] = {static_cast<int>(std::lround(r[0])),
                           drawableHeight_ - static_cast<int>(std::lround(r[1] + r[3])),
                           static_cast<int>(std::lround(r[2])),
                           static_cast<int>(std::lround(r[3]))};
        scene_.renderView(camera, vp);
    });
}

bool GameView::draw(host::World& world, const Overlay& overlay, bool always) {
    int w, h;
    window_.drawableSize(w, h);
    const Letterbox box = Letterbox::fit(w, h);
    // First what the frame is made of, without drawing: the scene's lists, the UI's vertices.
    scene_.prepare(world, box, w, h);
    drawableHeight_ = h;
    ImDrawList& list = window_.beginUi();
    if (sceneUi_) ui_.paint(world, list, box, window_.fonts());
    if (overlay) overlay(list, box, window_.fonts());
    const ImDrawData& ui = window_.finishUi();

    FrameSignature s;
    s.add(scene_.signature());
    ui_.signViews(s);
    signUi(ui, s);
    if (!always && haveDrawn_ && s.value() == drawnSignature_) return false;

    scene_.draw();
    window_.drawUi();
    haveDrawn_ = true;
    drawnSignature_ = s.value();
    return true;
}

// The vertices, indices and commands of every draw list, and the font texture they use.
void GameView::signUi(const ImDrawData& ui, FrameSignature& s) {
    const ImGuiIO& io = ImGui::GetIO();
    s.add(io.Fonts->TexID);
    s.add(io.Fonts->TexWidth);
    s.add(io.Fonts->TexHeight);
    s.add(ui.DisplayPos);
    s.add(ui.DisplaySize);
    for (int i = 0; i < ui.CmdListsCount; ++i) {
        const ImDrawList& l = *ui.CmdLists[i];
        s.addBytes(l.VtxBuffer.Data, static_cast<std::size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert));
        s.addBytes(l.IdxBuffer.Data, static_cast<std::size_t>(l.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : l.CmdBuffer) {
            s.add(c.ClipRect);
            s.add(c.TextureId);
            s.add(c.VtxOffset);
            s.add(c.IdxOffset);
            s.add(c.ElemCount);
            s.add(c.UserCallback);
            s.add(c.UserCallbackData);
        }
    }
}

}  // namespace desktop
