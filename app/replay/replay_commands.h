// Replays from a script and from the command line.
//
// Script commands:
//   replay export KEY FILE   writes the replay kept under KEY ("Replay.challenge.2") to FILE
//   replay import FILE       checks the replay in FILE by playing it and keeps it as the
//                            ghost of its level; a replay that does not play as recorded is
//                            not kept; one of another version is kept unplayed when it
//                            carries its track (its ghost follows it), else refused
//   replay link FILE         takes the replay in FILE as a ghost link is taken: kept as its
//                            challenge level's ghost, the level opened when the player owns
//                            it, else the message panel says what is needed
//   replay check FILE        plays it and says how it went: as recorded, or from which
//                            second it strays and how far its ball gets from its track
//   print replays            one line a kept replay: KEY CHARS and what it holds
// Command line:
//   zigroll replay FILE                 plays it headless: a world fingerprint each second,
//                                       then the end state (exit 1 when it diverges)
// An exported replay carries its ball's track (ghost_link.h), so that a machine whose maths
// strays from the recording one's still races it as it ran.
//   zigroll replay export KEY FILE      as the script command, on the save in --data-dir
//   zigroll replay import FILE
#pragma once

#include "app/replay/replay.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

class Driver;

void registerReplayCommands(Driver& driver);

// Reads a replay file (its text form, or the raw bytes); the reason when it is none.
replay::Decoded readReplayFile(const std::string& path);

// `zigroll replay FILE`: 0 played as recorded, 1 diverged or ended otherwise, 2 unreadable
// or of another version. The reasons are in the system's language.
int runReplayFile(const std::string& path, std::ostream& out, std::ostream& err);
int runReplayExport(const std::string& key, const std::string& path,
                    const std::optional<std::string>& dataDir, std::ostream& out,
                    std::ostream& err);
int runReplayImport(const std::string& path, const std::optional<std::string>& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace app
