// The GL programs' binaries kept in the data folder: a later build of the same program loads
// its binary and draws the same; a damaged or foreign binary is refused and the program
// compiled again (its binary written anew); text that does not compile is an error that keeps
// nothing; programs compile after the driver's compiler was let go; the game's own starts
// give the same picture from kept binaries as from compiling.
// Skipped where no OpenGL 3.3 context can be made.
#include "app/desktop/desktop_window.h"
#include "app/desktop/gl.h"
#include "app/desktop/program_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

std::string fragment(const char* rgb) {
    return std::string("#version 330 core\nout vec4 c;\nuniform float uScale;\n"
                       "void main() { c = vec4(vec3(") +
           rgb + ") * uScale, 1.0); }\n";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zigroll_program_cache_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        desktop::WindowOptions options;
        options.width = 180;  // the smallest window
        options.height = 320;
        options.vsync = false;
        options.programCacheFolder = folder();
        std::string error;
        window_ = desktop::DesktopWindow::open(options, error);
        if (!window_) GTEST_SKIP() << "no OpenGL context here: " << error;
        glGenVertexArrays(1, &vao_);
    }
    void TearDown() override {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        window_.reset();
        fs::remove_all(dir_);
    }

    fs::path folder() const { return dir_ / "shaders"; }
    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder())) files.push_back(e.path());
        return files;
    }

    // Builds the program and draws it over the whole window; the centre pixel's colour.
    std::vector<int> drawn(const std::string& fragmentText) {
        const unsigned program = desktop::buildProgram(kVertex, fragmentText);
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        glViewport(0, 0, w, h);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(program);
        glUniform1f(glGetUniformLocation(program, "uScale"), 0.5f);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
        glDeleteProgram(program);
        const desktop::Image8 picture = window_->readPixels();
        const std::uint8_t* p = picture.at(picture.width / 2, picture.height / 2);
        return {p[0], p[1], p[2]};
    }

    fs::path dir_;
    std::unique_ptr<desktop::DesktopWindow> window_;
    unsigned vao_ = 0;
};

TEST_F(ProgramCache, ALaterBuildLoadsTheKeptBinaryAndDrawsTheSame) {
    const std::string red = fragment("1.0, 0.0, 0.0");
    const desktop::ProgramCacheCounts before = desktop::programCacheCounts();
    const std::vector<int> compiled = drawn(red);
    EXPECT_EQ(compiled, (std::vector<int>{128, 0, 0}));
    desktop::ProgramCacheCounts now = desktop::programCacheCounts();
    EXPECT_EQ(now.compiled, before.compiled + 1);
    // One file more than the window's own (the UI's program), private like the save.
    const std::vector<fs::path> files = keptFiles();
    ASSERT_GE(files.size(), 2u);
    struct stat st {};
    ASSERT_EQ(::stat(folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const fs::path& f : files) {
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }

    EXPECT_EQ(drawn(red), compiled);
    const desktop::ProgramCacheCounts again = desktop::programCacheCounts();
    EXPECT_EQ(again.loaded, now.loaded + 1);
    EXPECT_EQ(again.compiled, now.compiled);
    EXPECT_EQ(keptFiles().size(), files.size());

    // Other text is another program: compiled, never the red one's binary.
    EXPECT_EQ(drawn(fragment("0.0, 1.0, 0.0")), (std::vector<int>{0, 128, 0}));
    EXPECT_EQ(desktop::programCacheCounts().compiled, again.compiled + 1);
    EXPECT_EQ(keptFiles().size(), files.size() + 1);
}

TEST_F(ProgramCache, ADamagedBinaryIsRefusedTheProgramCompiledAndItsBinaryWrittenAgain) {
    const std::string blue = fragment("0.0, 0.0, 1.0");
    const fs::path before = [&] {
        const std::vector<fs::path> kept = keptFiles();
        drawn(blue);
        for (const fs::path& f : keptFiles())
            if (std::find(kept.begin(), kept.end(), f) == kept.end()) return f;
        return fs::path();
    }();
    ASSERT_FALSE(before.empty()) << "no binary was kept";
    const std::string good = readFile(before);
    ASSERT_GT(good.size(), 40u);

    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"header only", [](std::string b) { return b.substr(0, 32); }},
        {"a byte of the binary changed",
         [](std::string b) {
             b[b.size() - 7] = static_cast<char>(b[b.size() - 7] ^ 0x5a);
             return b;
         }},
        {"bytes after the end", [](std::string b) { return b + "extra"; }},
        {"another magic", [](std::string b) { return "XXXXXXXX" + b.substr(8); }},
        {"a huge length", [](std::string b) { return b.replace(28, 4, 4, '\x7f'); }},
        {"another driver's format", [](std::string b) {
             return b.replace(24, 1, 1, static_cast<char>(b.at(24) ^ 0x01));
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        writeFile(before, d.apply(good));
        const desktop::ProgramCacheCounts c0 = desktop::programCacheCounts();
        EXPECT_EQ(drawn(blue), (std::vector<int>{0, 0, 128}));
        const desktop::ProgramCacheCounts c1 = desktop::programCacheCounts();
        EXPECT_EQ(c1.refused, c0.refused + 1);
        EXPECT_EQ(c1.compiled, c0.compiled + 1);
        EXPECT_EQ(readFile(before), good) << "the binary is written again";
        EXPECT_EQ(drawn(blue), (std::vector<int>{0, 0, 128}));
        EXPECT_EQ(desktop::programCacheCounts().loaded, c1.loaded + 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ProgramCache, TextThatDoesNotCompileIsAnErrorAndKeepsNothing) {
    const std::size_t kept = keptFiles().size();
    try {
        desktop::buildProgram(kVertex, "#version 330 core\nvoid main() { nonsense; }\n");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("shader does not compile"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(keptFiles().size(), kept);
    // The next program is not troubled by it.
    EXPECT_EQ(drawn(fragment("1.0, 1.0, 1.0")), (std::vector<int>{128, 128, 128}));
}

TEST_F(ProgramCache, AProgramCompilesAfterTheCompilerWasLetGo) {
    EXPECT_EQ(drawn(fragment("0.0, 1.0, 1.0")), (std::vector<int>{0, 128, 128}));
    desktop::releaseShaderCompiler();
    const desktop::ProgramCacheCounts before = desktop::programCacheCounts();
    EXPECT_EQ(drawn(fragment("1.0, 1.0, 0.0")), (std::vector<int>{128, 128, 0}));
    EXPECT_EQ(desktop::programCacheCounts().compiled, before.compiled + 1);
    desktop::releaseShaderCompiler();
    EXPECT_EQ(drawn(fragment("0.0, 1.0, 1.0")), (std::vector<int>{0, 128, 128}));  // kept
}

// The whole game, started twice on one data folder: the second start builds every program
// from the binaries the first kept, and its picture is the first's, pixel for pixel.
TEST(ProgramCacheGame, ALaterStartLoadsEveryProgramAndShowsTheSamePicture) {
    const fs::path dir =
        fs::temp_directory_path() / ("zigroll_program_cache_game_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto start = [&](int n) {
        const fs::path shot = dir / ("shot" + std::to_string(n) + ".png");
        const fs::path log = dir / ("log" + std::to_string(n) + ".txt");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(ZIGROLL_BINARY) +
                                " --data-dir " + (dir / "data").string() +
                                " --seed 3 --frames 20 --screenshot " + shot.string() + " 2>" +
                                log.string();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(log);
        return std::make_pair(readFile(shot), readFile(log));
    };
    const auto [firstShot, firstLog] = start(1);
    if (firstLog.find("no window") != std::string::npos) GTEST_SKIP() << firstLog;
    EXPECT_NE(firstLog.find("GL programs 0 from kept binaries, 4 compiled"), std::string::npos)
        << firstLog;
    const auto [secondShot, secondLog] = start(2);
    EXPECT_NE(secondLog.find("GL programs 4 from kept binaries, 0 compiled"), std::string::npos)
        << secondLog;
    EXPECT_FALSE(firstShot.empty());
    EXPECT_TRUE(firstShot == secondShot) << "the pictures differ";
    fs::remove_all(dir);
}

}  // namespace
