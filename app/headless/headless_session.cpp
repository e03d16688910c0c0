#include "app/headless/headless_session.h"

#include "app/driver/command_modules.h"
#include "app/headless/exit_signals.h"
#include "app/headless/game_setup.h"
#include "app/replay/shelf.h"
#include "content/content.h"
#include "runtime/seeded_random.h"
#include "runtime/system_clock.h"

#include <exception>
#include <ostream>

namespace app {

std::unique_ptr<HeadlessSession> HeadlessSession::open(const HeadlessOptions& options,
                                                       std::ostream& logStream,
                                                       std::string& error) {
    auto session = std::make_unique<HeadlessSession>(Token{}, logStream);

    OpenedStore opened = openGameStore(options.dataDir, session->log_,
                                       options.waitForSave ? SaveLocking::Wait : SaveLocking::Take);
    if (!opened.store) {
        error = opened.error;
        return nullptr;
    }
    session->saveLock_ = std::move(opened.lock);
    runtime::EngineServices services;
    session->sqlite_ = opened.sqlite;
    services.store = std::move(opened.store);
    auto clock = std::make_unique<runtime::ManualClock>(
        options.clock.value_or(runtime::SystemClock().now()));
    session->clock_ = clock.get();
    services.clock = std::move(clock);
    services.random = std::make_unique<runtime::SeededRandom>(options.seed);
    services.log = std::make_unique<ForwardingLog>(session->log_);
    // A script's output never depends on the host's locale: English unless asked.
    services.language = chooseLanguage(options.language, *services.store, std::nullopt,
                                       session->log_);
    session->engine_ = std::make_unique<runtime::Engine>(std::move(services));

    runtime::Engine& engine = *session->engine_;
    content::registerAll(engine.resources(), engine.scenes());
    session->recorder_ = std::make_unique<replay::Recorder>(engine);
    session->sharing_ = std::make_unique<replay::GhostSharing>(
        engine, *session->recorder_,
        replay::GhostSharing::toFolder(engine, opened.dataDir / replay::kGhostFolder));
    session->recorder_->onFinished = [&engine, sharing = session->sharing_.get()](
                                         const replay::Replay& r, const replay::Score& s) {
        replay::Shelf(engine.store(), engine.log()).keep(r, s);
        sharing->finished(r);
    };
    session->startScene_ = options.scene.value_or(content::startScene());
    return session;
}

HeadlessSession::~HeadlessSession() {
    sharing_.reset();
    recorder_.reset();
    // Every way out of a run that is not a crash passes here: the end of the script, quit,
    // an error, a signal. The writes since the last save are made durable once.
    if (engine_) engine_->store().save();
}

bool HeadlessSession::start(std::string& error) {
    return loadStartScene(*engine_, startScene_, error);
}

void HeadlessSession::runFrame() {
    stopIfSignalled();
    recorder_->frame([this] { engine_->runFrame(host::Time::kFixedDeltaTime); });
    // The wall clock moves by the frame just simulated; ManualClock gathers the fractions,
    // so sixty frames make exactly one second.
    clock_->advance(1.0 / 60.0);
}

int runHeadless(const HeadlessOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err) {
    std::string error;
    std::unique_ptr<HeadlessSession> session = HeadlessSession::open(options, err, error);
    if (!session) {
        err << "zigroll: " << error << '\n';
        return 2;
    }
    Driver driver(*session, out, err);
    registerCommandModules(driver);
    if (!driver.load(script)) return 2;
    if (!session->start(error)) {
        err << "zigroll: " << error << '\n';
        return 2;
    }
    return driver.execute();
}

}  // namespace app
