#include "app/bot/attract_demo.h"

#include "app/bot/bot_runner.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace app {

namespace {

// A private folder under the system's temporary folder, removed when the demo ends.
class DemoFolder {
public:
    DemoFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zigroll-demo-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~DemoFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int runAttractDemo(const HeadlessOptions& options, int runs, std::ostream& out, std::ostream& err) {
    DemoFolder folder;
    if (folder.path().empty()) {
        err << "zigroll: no temporary folder for the attract demo\n";
        return 2;
    }
    HeadlessOptions demo = options;
    demo.dataDir = folder.path();
    std::string error;
    std::unique_ptr<HeadlessSession> session = HeadlessSession::open(demo, err, error);
    if (!session || !session->start(error)) {
        err << "zigroll: " << error << '\n';
        return 2;
    }
    err << "zigroll: no display to open a window on; the autopilot plays " << runs
        << " runs headless instead\n";
    runtime::Engine& engine = session->engine();
    bot::BotRunner runner(engine, [&](host::Vec2 stick) {
        engine.input().setJoystick(stick);
        session->runFrame();
    });
    for (int i = 0; i < runs; ++i) {
        const bot::RunRecord r = runner.playRun();
        out << bot::BotRunner::describe(r) << std::endl;
        if (r.result == "no run") return 2;
    }
    return 0;
}

}  // namespace app
