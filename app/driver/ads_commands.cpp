#include "app/driver/ads_commands.h"

#include "app/driver/ad_network_setup.h"
#include "app/driver/driver.h"
#include "game/ads/ad_manager.h"
#include "runtime/sim_ad_network.h"

#include <ostream>
#include <string>

namespace app {

namespace {

// A shown ad is used up: nothing is ready, as before a request.
const char* stateName(runtime::AdLoadState s) {
    return s == runtime::AdLoadState::Shown ? "none" : runtime::adLoadStateName(s);
}

// rewarded=STATE interstitial=STATE rewarded_requests=N interstitial_requests=N
// rewarded_shows=N interstitial_shows=N, the states of the persistent ad service's current
// ads, the counts since the program's start.
std::string adsLine(const runtime::SimAdNetwork& net) {
    const AdManager* ads = AdManager::instance;
    const auto rewarded =
        ads ? runtime::SimAdNetwork::stateOf(ads->rewardedAd.get()) : runtime::AdLoadState::None;
    const auto interstitial = ads ? runtime::SimAdNetwork::stateOf(ads->interstitialAd.get())
                                  : runtime::AdLoadState::None;
    const auto c = net.counts();
    return std::string("rewarded=") + stateName(rewarded) +
           " interstitial=" + stateName(interstitial) +
           " rewarded_requests=" + std::to_string(c.rewardedRequests) +
           " interstitial_requests=" + std::to_string(c.interstitialRequests) +
           " rewarded_shows=" + std::to_string(c.rewardedShows) +
           " interstitial_shows=" + std::to_string(c.interstitialShows);
}

}  // namespace

void registerAdsCommands(Driver& driver) {
    const AttachedAdNetwork attached = attachSimAdNetwork(driver.host());
    runtime::SimAdNetwork* net = attached.network;
    // The network's time is the driver's frame time, so loads and countdowns repeat exactly.
    // A host that attached the network itself (the window) advances it with its frames.
    if (attached.created) driver.addFrameHook([net](Driver&) { net->advance(1.0 / 60.0); });

    driver.addCommand("ads fill", "ads fill F (0..1, for loads that finish from now on)",
                      [net](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          const double f = a.number(0, "F");
                          if (f < 0 || f > 1) throw ScriptError("F must be between 0 and 1");
                          return [net, f](Driver&) { net->setFillRate(f); };
                      });
    // Both close the ad on the screen and run one frame, so the game has handled the
    // reward and the close when the next line runs.
    driver.addCommand("ads watch", "ads watch (the ad on the screen earns its reward and closes)",
                      [net](const CommandArgs& a) -> CommandStep {
                          a.require(0);
                          return [net](Driver& d) {
                              if (!net->watchToEnd()) throw ScriptError("no ad is on the screen");
                              d.runFrames(1);
                          };
                      });
    driver.addCommand("ads skip", "ads skip (the ad on the screen closes before its reward)",
                      [net](const CommandArgs& a) -> CommandStep {
                          a.require(0);
                          return [net](Driver& d) {
                              if (!net->closeScreen()) throw ScriptError("no ad is on the screen");
                              d.runFrames(1);
                          };
                      });
    driver.addCommand("ads fail-show", "ads fail-show (the next show fails)",
                      [net](const CommandArgs& a) -> CommandStep {
                          a.require(0);
                          return [net](Driver&) { net->failNextShow(); };
                      });
    driver.addCommand("print ads", "print ads", [net](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [net](Driver& d) { d.out() << adsLine(*net) << '\n'; };
    });
}

}  // namespace app
