#include "app/driver/command_modules.h"

#include "app/driver/ads_commands.h"
#include "app/driver/bot_commands.h"
#include "app/driver/core_commands.h"
#include "app/driver/crash_commands.h"
#include "app/driver/driver.h"
#include "app/replay/replay_commands.h"

namespace app {

void registerCommandModules(Driver& driver) {
    registerCoreCommands(driver);
    registerAdsCommands(driver);
    registerBotCommands(driver);
    registerCrashCommands(driver);
    registerReplayCommands(driver);
}

}  // namespace app
