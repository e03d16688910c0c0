// Runs the built zigroll binary as a child process, the way a player or CI would, with a
// fresh temporary data folder per test. Header-only: the suite is built from *_test.cpp.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zigroll-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Starts zigroll with `args` without waiting for it; its output goes to the given files
// (or nowhere). Returns the child's pid.
inline pid_t startZigroll(const std::vector<std::string>& args, const std::string& stdinFile,
                          const std::string& outFile = "/dev/null",
                          const std::string& errFile = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> all{ZIGROLL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, ZIGROLL_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " ZIGROLL_BINARY);
    return pid;
}

// Waits for a started child; its exit code, or 128 + the signal that ended it.
inline int waitZigroll(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs zigroll with `args` and `input` on its standard input. Output is caught in files, so
// neither stream can fill a pipe and stall the child.
inline RunResult runZigroll(const std::vector<std::string>& args, const std::string& input = "") {
    TempDir io;
    const auto in = io.path() / "in", out = io.path() / "out", err = io.path() / "err";
    writeFile(in, input);
    RunResult r;
    r.exitCode = waitZigroll(startZigroll(args, in.string(), out.string(), err.string()));
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

inline const char* const kDemoClock = "2026-01-01 09:00:00";

// A headless run of the demo scene with seed 0 and a fixed clock, `script` on standard
// input; `extra` options go before --script.
inline RunResult runDemoScript(const TempDir& data, const std::string& script,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", data.str(), "--seed", "0",
                                  "--clock",    kDemoClock,   "--scene",  "Demo"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--script", "-"});
    return runZigroll(args, script);
}

// A headless run of the game from its first scene with this seed and wall clock, `script`
// on standard input.
inline RunResult runGameScriptAt(const TempDir& data, int seed, const char* clock,
                                 const std::string& script) {
    return runZigroll({"--headless", "--data-dir", data.str(), "--seed", std::to_string(seed),
                       "--clock", clock, "--script", "-"},
                      script);
}

// The same with seed 1 and the clock at 2026-01-01 09:00:00.
inline RunResult runGameScript(const TempDir& data, const std::string& script) {
    return runGameScriptAt(data, 1, "2026-01-01 09:00:00", script);
}

}  // namespace apptest
