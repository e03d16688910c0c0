// The automation driver: runs a script of commands, one a line, against a running engine.
//
// The whole script is read and checked first (syntax, command names, argument counts and
// numbers), so a bad line stops the run before anything has happened; then the commands run
// in order. Output goes to `out`; every error goes to `err` as "line N: ...". Exit codes:
// 0 all done, 1 an `expect` failed (the script stops at the first failed expect, so later
// lines never run against a state the script did not foresee), 2 a bad script or a command
// that could not be carried out.
//
// The command table is open: a module adds its own commands with addCommand (see
// command_modules.cpp for the one place that registers every module).
#pragma once

#include "app/driver/script.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/ui.h"
#include "runtime/engine.h"
#include "runtime/sqlite_store.h"
#include "runtime/testing/manual_clock.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

class Driver;

// What the driver runs against: the headless session, or a front-end that draws.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    virtual runtime::Engine& engine() = 0;
    // Runs one frame of exactly 1/60 s; the simulated wall clock moves with it.
    virtual void runFrame() = 0;
    // The simulated wall clock; null when the host runs on the real clock (clock commands
    // then fail).
    virtual runtime::ManualClock* manualClock() = 0;
    // The save on the disk behind the engine's store; null when there is none.
    virtual runtime::SqliteStore* durableStore() = 0;
    // Keeps a helper of a command module (an ad network, a bot) alive until after the
    // engine is gone, since the engine may hold plain pointers to it.
    virtual void keepAlive(std::shared_ptr<void> helper) = 0;
};

// The words of a command line after the command's name, with typed readers. The readers
// throw ScriptError naming the argument, so a parser reads as its usage line.
class CommandArgs {
public:
    CommandArgs(std::string usage, std::vector<ScriptWord> words)
        : usage_(std::move(usage)), words_(std::move(words)) {}

    const std::string& usage() const { return usage_; }
    std::size_t size() const { return words_.size(); }
    // Throws unless there are at least `min` and at most `max` words.
    void require(std::size_t min, std::size_t max) const;
    void require(std::size_t count) const { require(count, count); }

    const std::string& word(std::size_t i) const;
    bool quoted(std::size_t i) const;
    // A finite decimal number ("1", "-0.5", "2e3").
    double number(std::size_t i, const char* what) const;
    // A whole number in [min, max].
    std::int64_t integer(std::size_t i, const char* what, std::int64_t min, std::int64_t max) const;
    // The words from `i` on, joined by single blanks.
    std::string rest(std::size_t i) const;

private:
    std::string usage_;
    std::vector<ScriptWord> words_;
};

// A checked command, run when the script reaches its line.
using CommandStep = std::function<void(Driver&)>;
// Checks a line's arguments before the script runs and returns its step. Throws ScriptError.
using CommandParser = std::function<CommandStep(const CommandArgs&)>;

class Driver {
public:
    Driver(DriverHost& host, std::ostream& out, std::ostream& err);

    // Adds (or replaces) a command. `name` is one word ("frames") or two ("print text"); a
    // line runs the command whose name its first words spell, the two-word name first.
    // `usage` is the command's synopsis, shown when a line misuses it.
    void addCommand(std::string name, std::string usage, CommandParser parser);
    // Runs before every frame the driver runs, after the held joystick is applied.
    void addFrameHook(std::function<void(Driver&)> hook);

    // Reads and checks a whole script; reports every bad line and returns false if any.
    bool load(std::istream& script);
    // Runs the loaded script; returns the exit code.
    int execute();
    // load, then execute: the exit code.
    int run(std::istream& script) { return load(script) ? execute() : 2; }

    // --- for command steps ---
    DriverHost& host() { return host_; }
    runtime::Engine& engine() { return host_.engine(); }
    std::ostream& out() { return out_; }

    // Runs frames, holding the joystick where the script put it.
    void runFrames(std::int64_t count);
    // A pointer press at a reference-space point in one frame and its release in the next;
    // the runtime hit-tests it as it would a finger.
    void click(host::Vec2 point);
    void setJoystick(host::Vec2 value) { joystick_ = value; }
    host::Vec2 joystick() const { return joystick_; }
    // Stops the script after the current line, with exit code 0.
    void quit() { quit_ = true; }

    // The one object that NAME names: an object name, a slash path of names from a root
    // ("/Canvas/Label" must start at a root, "Panel/Title" may end anywhere), active or
    // not. Throws ScriptError listing the candidates when none or several match.
    host::GameObject& object(const std::string& name);
    // Whether NAME (as above) names this object.
    static bool nameMatches(const host::GameObject& object, std::string_view name);
    // Every object that NAME names, in tree order. "NAME#K" names the K-th of them alone
    // (from 1), or none when there are fewer.
    std::vector<host::GameObject*> objectsNamed(const std::string& name);
    // Splits "NAME#K" into NAME and K; K is 0 for a NAME without "#" and digits at its end.
    // Throws ScriptError for "#0".
    static std::pair<std::string, std::size_t> splitIndex(const std::string& name);
    // Every object of the scene (and the persistent root), depth first in tree order.
    std::vector<host::GameObject*> allObjects();
    // Names close to NAME, as paths, for an error that found nothing ("" when none).
    std::string nearMisses(const std::string& name);

private:
    struct Command {
        std::string usage;
        CommandParser parser;
    };
    struct Line {
        int number = 0;
        CommandStep step;
    };

    // Finds the command a line names and drops its name from `words`.
    const Command& commandFor(std::vector<ScriptWord>& words) const;

    DriverHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::function<void(Driver&)>> frameHooks_;
    std::vector<Line> lines_;
    host::Vec2 joystick_{0.0f};
    bool quit_ = false;
};

// Formats a vector as the driver prints positions: "x y z", three decimals each.
std::string formatPosition(host::Vec3 p);

}  // namespace app
