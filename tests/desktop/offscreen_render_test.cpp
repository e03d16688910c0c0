// Renders known scenes offscreen (SDL_VIDEODRIVER=offscreen) and reads the pixels back: the
// ball where the camera must see it, the left-handed view, a shadow on the floor, a panel's
// colour where its layout puts it, a label's pixels inside its rect, the unpressable and
// pressed looks, the on-screen joystick. Also the program's own picture and its no-display
// path. Skipped where no OpenGL 3.3 context can be made.
#include "app/desktop/desktop_window.h"
#include "app/desktop/game_view.h"
#include "runtime/engine.h"
#include "runtime/save_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

struct Rgb {
    int r, g, b;
};

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override { openWindow(540, 960); }

    void openWindow(int width, int height) {
        view_.reset();
        window_.reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        desktop::WindowOptions options;
        options.width = width;
        options.height = height;
        options.vsync = false;
        window_ = desktop::DesktopWindow::open(options, error);
        if (!window_) GTEST_SKIP() << "no OpenGL context here: " << error;
        view_ = std::make_unique<desktop::GameView>(*window_);
        engine_.setRenderCallback([this] {
            view_->draw(engine_);
            picture_ = window_->readPixels();
        });
    }

    host::GameObject& mesh(const char* name, host::MeshShape shape, host::Vec3 position,
                           host::Vec3 size, host::Color color) {
        host::GameObject& o = engine_.createObject(name);
        o.setPosition(position);
        auto& m = o.addComponent<host::MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.color = color;
        return o;
    }

    // A camera 10 up and 10 back, looking down at 45 degrees onto the origin, and a sun.
    void buildCourse(host::Vec3 sunAngles) {
        host::GameObject& cam = engine_.createObject("Main Camera");
        cam.setPosition({0, 10, -10});
        cam.setEulerAngles({45, 0, 0});
        camera_ = &cam.addComponent<host::Camera>();
        camera_->background = {0, 0, 0, 1};
        host::GameObject& sun = engine_.createObject("Sun");
        sun.setEulerAngles(sunAngles);
        sun.addComponent<host::Light>().intensity = 0.8f;
        engine_.renderSettings().setAmbientLight({0.35f, 0.35f, 0.35f, 1});
        mesh("Floor", host::MeshShape::Box, {0, -0.5f, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
    }

    Rgb at(host::Vec2 reference) const {
        const desktop::Letterbox box = desktop::Letterbox::fit(picture_.width, picture_.height);
        const host::Vec2 p = box.toWindow(reference);
        const std::uint8_t* px = picture_.at(static_cast<int>(p.x), static_cast<int>(p.y));
        return {px[0], px[1], px[2]};
    }
    Rgb seen(host::Vec3 world) const {
        const host::Vec3 s = camera_->worldToScreenPoint(world);
        return at({s.x, s.y});
    }

    runtime::Engine engine_;
    std::unique_ptr<desktop::DesktopWindow> window_;
    std::unique_ptr<desktop::GameView> view_;
    host::Camera* camera_ = nullptr;
    desktop::Image8 picture_;
};

TEST_F(OffscreenRender, DrawsTheBallWhereTheCameraSeesItAndPlusXOnTheRight) {
    buildCourse({50, -30, 0});
    mesh("Player", host::MeshShape::Sphere, {0, 0.5f, 0}, host::Vec3{1}, {0.9f, 0.1f, 0.1f, 1});
    mesh("RightMarker", host::MeshShape::Box, {4, 0.5f, 0}, host::Vec3{1}, {0.1f, 0.85f, 0.1f, 1});
    engine_.runFrame(1.0f / 60.0f);
    ASSERT_EQ(picture_.width, 540);
    ASSERT_EQ(picture_.height, 960);

    const Rgb ball = seen({0, 0.5f, 0});
    EXPECT_GT(ball.r, 120);
    EXPECT_LT(ball.g, ball.r / 2);
    const Rgb marker = seen({4, 0.5f, 0});
    EXPECT_GT(marker.g, 120);
    EXPECT_LT(marker.r, marker.g / 2);
    // +x is screen-right: the marker's screen point is right of the centre.
    EXPECT_GT(camera_->worldToScreenPoint({4, 0.5f, 0}).x, 540);
    const Rgb floor = seen({-6, 0, 3});
    EXPECT_GT(floor.r, 100);
    EXPECT_NEAR(floor.r, floor.g, 8);
}

TEST_F(OffscreenRender, CastsAShadowOnTheFloorBelowAFloatingBox) {
    buildCourse({90, 0, 0});  // the sun straight overhead
    mesh("Crate", host::MeshShape::Box, {-4, 3, 3}, {2, 1, 2}, {0.3f, 0.3f, 0.9f, 1});
    engine_.runFrame(1.0f / 60.0f);
    const Rgb shadowed = seen({-4, 0, 3});
    const Rgb lit = seen({4, 0, 3});
    EXPECT_LT(shadowed.r + 40, lit.r) << shadowed.r << " vs " << lit.r;
}

// Each mesh's own colour, emissive flag and alpha are its own within one frame: an emissive
// box shows its colour as it stands, the lit box beside it in the same colour is shaded,
// and a half-clear red box tints the floor seen through it, whatever was drawn before.
TEST_F(OffscreenRender, EachMeshKeepsItsOwnColourEmissiveFlagAndAlphaInOneFrame) {
    buildCourse({50, -30, 0});
    const host::Color blue{0.2f, 0.4f, 0.8f, 1};
    host::GameObject& glowing =
        mesh("Glowing", host::MeshShape::Box, {-3, 0.5f, 0}, host::Vec3{1}, blue);
    glowing.getComponent<host::MeshRenderer>()->emissive = true;
    mesh("Shaded", host::MeshShape::Box, {3, 0.5f, 0}, host::Vec3{1}, blue);
    mesh("Glass", host::MeshShape::Box, {0, 0.05f, 4}, {2, 0.1f, 2}, {1, 0, 0, 0.5f});
    engine_.runFrame(1.0f / 60.0f);

    const Rgb g = seen({-3, 1, 0});  // the top faces, both seen from above
    EXPECT_NEAR(g.r, 51, 1);
    EXPECT_NEAR(g.g, 102, 1);
    EXPECT_NEAR(g.b, 204, 1);
    const Rgb s = seen({3, 1, 0});
    EXPECT_GT(std::abs(s.b - g.b) + std::abs(s.g - g.g), 10) << s.r << " " << s.g << " " << s.b;
    EXPECT_GT(s.b, s.r);  // still blue

    const Rgb tinted = seen({0, 0.1f, 4}), floor = seen({-6, 0, 4});
    EXPECT_GT(tinted.r, tinted.g + 40) << tinted.r << " " << tinted.g;
    EXPECT_GT(tinted.g, 20);  // the floor shows through
    EXPECT_NEAR(floor.r, floor.g, 8);
}

// Frames with a point light and frames without are drawn by different programs: the lamp
// brightens the floor under it while it is on, and the floor is as before once it is off.
TEST_F(OffscreenRender, APointLightBrightensTheFloorOnlyWhileItIsOn) {
    buildCourse({50, -30, 0});
    host::GameObject& lamp = engine_.createObject("Lamp");
    lamp.setPosition({-4, 2, 3});
    auto& light = lamp.addComponent<host::Light>();
    light.kind = host::LightKind::Point;
    light.intensity = 2.0f;
    light.range = 6.0f;
    lamp.setActive(false);
    engine_.runFrame(1.0f / 60.0f);
    const Rgb before = seen({-4, 0, 3}), far = seen({5, 0, 3});
    lamp.setActive(true);
    engine_.runFrame(1.0f / 60.0f);
    const Rgb lit = seen({-4, 0, 3});
    EXPECT_GT(lit.r, before.r + 30) << lit.r << " vs " << before.r;
    EXPECT_EQ(seen({5, 0, 3}).r, far.r);  // out of its range
    lamp.setActive(false);
    engine_.runFrame(1.0f / 60.0f);
    EXPECT_EQ(seen({-4, 0, 3}).r, before.r);
}

TEST_F(OffscreenRender, DrawsThePanelTheLabelAndTheButtonLooksWhereTheLayoutPutsThem) {
    host::GameObject& canvas = engine_.createObject("Canvas");
    canvas.addComponent<host::Canvas>();
    auto& full = canvas.addComponent<host::UiRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.size = {0, 0};

    host::GameObject& panel = engine_.createObject("Panel", &canvas);
    auto& pr = panel.addComponent<host::UiRect>();
    pr.anchorMin = pr.anchorMax = {0.5f, 0};
    pr.pivot = {0.5f, 0};
    pr.offset = {0, 100};
    pr.size = {1000, 300};  // x 40..1040, y 100..400
    panel.addComponent<host::Image>().color = {0.1f, 0.2f, 0.9f, 1};

    host::GameObject& label = engine_.createObject("Title", &panel);
    auto& lr = label.addComponent<host::UiRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {0.5f, 1};
    lr.size = {0, 0};  // the panel's left half: x 40..540
    auto& text = label.addComponent<host::Text>();
    text.text = "<b>HELLO</b>";
    text.fontSize = 120;
    text.color = {1, 1, 1, 1};

    // Three buttons of one colour: as it is, unpressable, and held down.
    for (int i = 0; i < 3; ++i) {
        host::GameObject& b = engine_.createObject(i == 0   ? "Buy"
                                                   : i == 1 ? "BuyLocked"
                                                            : "BuyHeld",
                                                   &canvas);
        auto& br = b.addComponent<host::UiRect>();
        br.offset = {i == 2 ? 0.0f : i == 0 ? -250.0f : 250.0f, i == 2 ? 800.0f : 600.0f};
        br.size = {300, 150};
        auto& img = b.addComponent<host::Image>();
        img.color = {0.1f, 0.8f, 0.2f, 1};
        img.cornerRadius = 30;
        auto& button = b.addComponent<host::Button>();
        button.interactable = i != 1;
        button.pressedVisual = i == 2;
    }

    engine_.runFrame(1.0f / 60.0f);

    const Rgb panelPixel = at({1000, 250});  // in the panel, right of the label
    EXPECT_NEAR(panelPixel.r, 26, 4);
    EXPECT_NEAR(panelPixel.g, 51, 4);
    EXPECT_NEAR(panelPixel.b, 230, 4);
    const Rgb outside = at({540, 700});  // below the panel: the bars' colour, no camera here
    EXPECT_LT(outside.b, 60);

    int white = 0, whiteOutside = 0;
    for (int y = 100; y < 400; y += 2)
        for (int x = 40; x < 1040; x += 2) {
            const Rgb p = at({static_cast<float>(x), static_cast<float>(y)});
            const bool isWhite = p.r > 200 && p.g > 200 && p.b > 200;
            (x < 540 ? white : whiteOutside) += isWhite ? 1 : 0;
        }
    EXPECT_GT(white, 200);
    EXPECT_EQ(whiteOutside, 0);

    const Rgb live = at({290, 1560});
    const Rgb locked = at({790, 1560});
    EXPECT_GT(live.g, 180);
    EXPECT_LT(locked.g, live.g - 40);               // dimmer
    EXPECT_LT(std::abs(locked.g - locked.r), 120);  // and greyer
    const Rgb held = at({540, 1760});
    EXPECT_LT(held.g, live.g - 15);  // darker while held
    EXPECT_GT(held.g, held.r * 3);   // but still its colour
    // Held, it also shrinks a little: its former edge shows what lies behind.
    EXPECT_LT(at({540 - 148, 1760}).g, 60);
}

TEST_F(OffscreenRender, DrawsCanvasesInSortOrderThenInSceneOrder) {
    // {sortOrder, colour}: created in this order; the red one has the highest order.
    const std::pair<int, host::Color> canvases[] = {
        {2, {1, 0, 0, 1}}, {0, {0, 0, 1, 1}}, {2, {0, 1, 0, 0.5f}}, {1, {1, 1, 1, 1}}};
    for (const auto& [order, color] : canvases) {
        host::GameObject& c = engine_.createObject("Canvas");
        c.addComponent<host::Canvas>().sortOrder = order;
        auto& r = c.addComponent<host::UiRect>();
        r.size = {400, 400};
        c.addComponent<host::Image>().color = color;
    }
    engine_.runFrame(1.0f / 60.0f);
    // Red (order 2) over white and blue, then the half-green of the same order, made later.
    const Rgb p = at({540, 960});
    EXPECT_NEAR(p.r, 128, 6);
    EXPECT_NEAR(p.g, 128, 6);
    EXPECT_LT(p.b, 10);
}

TEST_F(OffscreenRender, KeepsTheLayoutLetterboxedInAWideWindow) {
    host::GameObject& canvas = engine_.createObject("Canvas");
    canvas.addComponent<host::Canvas>();
    auto& cr = canvas.addComponent<host::UiRect>();
    cr.anchorMin = {0, 0};
    cr.anchorMax = {1, 1};
    cr.size = {0, 0};
    auto& label = canvas.addComponent<host::Text>();
    label.text = "WIDE";
    label.fontSize = 200;
    label.color = {1, 1, 1, 1};
    host::GameObject& corner = engine_.createObject("Corner", &canvas);
    auto& r = corner.addComponent<host::UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.size = {200, 200};  // the reference space's top-left corner
    corner.addComponent<host::Image>().color = {1, 0, 0, 1};

    openWindow(1280, 720);
    if (!window_) return;
    engine_.runFrame(1.0f / 60.0f);
    ASSERT_EQ(picture_.width, 1280);
    ASSERT_EQ(picture_.height, 720);
    // 720 / 1920 of the reference space, centred: x from 437.5 to 842.5.
    const std::uint8_t* inCorner = picture_.at(450, 10);
    EXPECT_GT(inCorner[0], 200);
    EXPECT_LT(inCorner[1], 40);
    const std::uint8_t* bar = picture_.at(420, 10);
    EXPECT_LT(bar[0], 40);
    int white = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 440; x < 840; ++x) white += picture_.at(x, y)[1] > 200 ? 1 : 0;
    EXPECT_GT(white, 300);  // the label, drawn with fonts baked for this scale
}

TEST_F(OffscreenRender, DrawsTheJoystickWhereTheFingerWentDownWithTheKnobFollowing) {
    host::GameObject& canvas = engine_.createObject("Canvas");
    canvas.addComponent<host::Canvas>();
    auto& area = canvas.addComponent<host::UiRect>();
    area.anchorMin = {0, 0.5f};
    area.anchorMax = {1, 1};
    area.size = {0, 0};
    auto& catcher = canvas.addComponent<host::Image>();
    catcher.color = {0, 0, 0, 0};
    canvas.addComponent<host::OnScreenJoystick>().radius = 160;

    engine_.input().setPointer(true, {540, 1400});
    engine_.runFrame(1.0f / 60.0f);
    engine_.input().setPointer(true, {640, 1400});
    engine_.runFrame(1.0f / 60.0f);
    const Rgb knob = at({640, 1400});
    EXPECT_GT(knob.r, 180);  // the knob, light, under the finger
    // The base: a shaded disc round where the finger went down, with a light rim.
    const Rgb outside = at({540, 1100});
    EXPECT_LT(at({460, 1400}).r, outside.r);
    int rim = 0;
    for (float x = 370; x <= 390; x += 1) rim = std::max(rim, at({x, 1400}).r);
    EXPECT_GT(rim, 100);
    engine_.input().setPointer(false, {640, 1400});
    engine_.runFrame(1.0f / 60.0f);
    EXPECT_LT(at({640, 1400}).r, 60);  // released: gone
}

TEST(DesktopProgram, WritesAScreenshotOfTheStartSceneOffscreen) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zigroll_desktop_shot-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "shot.png";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(ZIGROLL_BINARY) +
                            " --data-dir " + (dir / "data").string() + " --seed 1 --screenshot " +
                            png.string() + " --frames 3 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    std::ifstream errFile(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errFile)), {});
    if (err.find("no window") != std::string::npos) GTEST_SKIP() << err;
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;
    std::ifstream f(png, std::ios::binary);
    ASSERT_TRUE(f) << "no PNG written";
    unsigned char header[24];
    f.read(reinterpret_cast<char*>(header), 24);
    EXPECT_EQ(header[1], 'P');
    // IHDR: width and height, big-endian.
    const auto be = [&](int i) {
        return header[i] << 24 | header[i + 1] << 16 | header[i + 2] << 8 | header[i + 3];
    };
    EXPECT_EQ(be(16), 540);
    EXPECT_EQ(be(20), 960);
    std::filesystem::remove_all(dir);
}

// A second window on a save that another copy holds: one line, the message box (which an
// offscreen display cannot show), exit 2, and nothing written, not even a shader binary.
TEST(DesktopProgram, ASecondWindowOnASaveInUseSaysSoAndWritesNothing) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zigroll_desktop_second-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    runtime::SaveLock::Result held = runtime::SaveLock::tryAcquire(dir / "data");
    ASSERT_EQ(held.outcome, runtime::SaveLock::Outcome::Held);
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(ZIGROLL_BINARY) +
                            " --data-dir " + (dir / "data").string() +
                            " --frames 3 --screenshot " + (dir / "shot.png").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    std::ifstream errFile(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errFile)), {});
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_NE(err.find("is in use by another copy of the game (process " +
                       std::to_string(getpid()) + "); close it first"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir / "data"))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{runtime::SaveLock::kFileName});
    std::filesystem::remove_all(dir);
}

TEST(DesktopProgram, WithoutADisplaySaysSoInOneLineAndLetsTheAutopilotPlay) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zigroll_desktop_nodisplay-" + std::to_string(getpid()));  // runs may overlap
    std::filesystem::create_directories(dir);
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(ZIGROLL_BINARY) + " --seed 2 >" +
                            (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    std::ifstream errFile(dir / "err.txt"), outFile(dir / "out.txt");
    const std::string err((std::istreambuf_iterator<char>(errFile)), {});
    const std::string out((std::istreambuf_iterator<char>(outFile)), {});
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    std::size_t lines = 0;
    for (std::size_t at = err.find("no display"); at != std::string::npos;
         at = err.find("no display", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(out.find("result="), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// The scripts that make the README's pictures must keep working as the scenes change: each
// runs clean headless (the pictures themselves are made in the window).
TEST(DesktopProgram, ScreenshotScriptsRunClean) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zigroll_desktop_scripts-" + std::to_string(getpid()));
    for (const char* name :
         {"shot_play.txt", "shot_hard.txt", "shot_finished.txt", "shot_daily.txt", "shot_fall.txt",
          "shot_shop.txt", "shot_offer.txt", "shot_challenge.txt", "shot_challenge_menu.txt",
          "shot_farm.txt", "shot_settings.txt"}) {
        std::filesystem::remove_all(dir);
        const std::string cmd =
            std::string(ZIGROLL_BINARY) + " --headless --data-dir " + dir.string() +
            " --seed 1 --clock \"2026-01-01 09:00:00\" --script " + ZIGROLL_TEST_DATA + "/" + name +
            " >/dev/null 2>" + (dir.string() + ".err");
        const int status = std::system(cmd.c_str());
        std::ifstream errFile(dir.string() + ".err");
        const std::string err((std::istreambuf_iterator<char>(errFile)), {});
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": " << err;
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir.string() + ".err");
}

}  // namespace

// A frame whose picture would be the one already drawn is not drawn again; any change to
// what is seen (a mesh, a light, the camera, the UI) draws the next frame.
TEST_F(OffscreenRender, AStillFrameIsDrawnOnceAndAnyChangeDrawsAgain) {
    buildCourse({50, -30, 0});
    host::GameObject& ball =
        mesh("Player", host::MeshShape::Sphere, {0, 0.5f, 0}, host::Vec3{1}, {0.9f, 0.1f, 0.1f, 1});
    host::GameObject& canvas = engine_.createObject("Canvas");
    canvas.addComponent<host::Canvas>();
    canvas.addComponent<host::UiRect>().size = {400, 200};
    auto& label = canvas.addComponent<host::Text>();
    label.text = "3";
    label.color = {1, 1, 1, 1};
    std::vector<bool> drawn;
    engine_.setRenderCallback([&] { drawn.push_back(view_->draw(engine_, {}, false)); });
    const auto frames = [&](int n) {
        drawn.clear();
        for (int i = 0; i < n; ++i) engine_.runFrame(1.0f / 60.0f);
        return drawn;
    };
    EXPECT_EQ(frames(3), (std::vector<bool>{true, false, false}));

    // A ball at rest drifts by its contact's noise, about 1e-7 a frame: far below a pixel,
    // so nothing is drawn again for it.
    drawn.clear();
    for (int i = 1; i <= 60; ++i) {
        ball.setPosition({1e-7f * static_cast<float>(i), 0.5f, -1e-7f * static_cast<float>(i)});
        engine_.runFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 0);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the ball moves a hair", [&] { ball.setPosition({0, 0.5f, 0.001f}); }},
        {"its colour", [&] { ball.getComponent<host::MeshRenderer>()->color.g = 0.2f; }},
        {"it is hidden", [&] { ball.setActive(false); }},
        {"the camera turns", [&] { camera_->gameObject().setEulerAngles({44, 0, 0}); }},
        {"the camera's lens", [&] { camera_->fieldOfView = 50; }},
        {"the ambient light", [&] { engine_.renderSettings().setAmbientLight({0.3f, 0.3f, 0.3f, 1}); }},
        {"the sun", [&] { engine_.find("Sun")->getComponent<host::Light>()->intensity = 0.7f; }},
        {"a label's text (a countdown)", [&] { label.text = "2"; }},
        {"a label's colour", [&] { label.color = {1, 1, 0, 1}; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_EQ(frames(2), (std::vector<bool>{true, false})) << what;
    }
    // Asked for (a picture to read back), it draws whatever the signature says.
    engine_.setRenderCallback([&] { drawn.push_back(view_->draw(engine_, {}, true)); });
    EXPECT_EQ(frames(1), (std::vector<bool>{true}));
}
