// Section index: the cache's state; keys and files; linking; the ImGui backend's hooks.
#include "app/desktop/program_cache.h"

#include "app/desktop/gl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace desktop {
namespace {

// ---- the cache's state ---------------------------------------------------------------------

std::filesystem::path gFolder;
ProgramCacheCounts gCounts;
// Shaders whose compile waits for their program's link (see gl_hooks).
std::vector<GLuint> gDeferred;

bool deferred(GLuint shader) {
    return std::find(gDeferred.begin(), gDeferred.end(), shader) != gDeferred.end();
}

void forgetDeferred(GLuint shader) {
    gDeferred.erase(std::remove(gDeferred.begin(), gDeferred.end(), shader), gDeferred.end());
}

// ---- keys and files ------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
// WebGL2 has no program binaries: every program is compiled.
std::string programKey(GLuint) { return {}; }
bool loadBinary(GLuint, const std::string&) { return false; }
void saveBinary(GLuint, const std::string&) {}
#else

// A kept binary: this header, then `length` bytes that the driver gave for `format`.
constexpr char kMagic[8] = {'Z', 'R', 'P', 'R', 'O', 'G', '0', '1'};
// Far above any program of this game (a few tens of kilobytes); a larger length is damage.
constexpr std::uint32_t kMaxBinaryBytes = 16u << 20;

struct FileHeader {
    char magic[8];
    std::uint64_t keyCheck;  // a second hash of the key than the file name's
    std::uint64_t checksum;  // of the binary's bytes
    std::uint32_t format;
    std::uint32_t length;
};

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}
// The key's second hash starts elsewhere, so that a file whose name matches by chance is
// still refused.
std::uint64_t keyCheck(std::string_view key) { return fnv1a(key, 0x6a09e667f3bcc908ull); }

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// What a binary is kept under: the driver that made it and the text of every shader of the
// program (a new driver, or a changed shader, is another key).
std::string programKey(GLuint program) {
    std::string key = "zigroll program\n" + glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) +
                      '\n' + glString(GL_VERSION) + '\n' +
                      glString(GL_SHADING_LANGUAGE_VERSION) + '\n';
    GLuint shaders[4] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 4, &count, shaders);
    std::vector<std::pair<GLint, std::string>> texts;
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0, length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        GLsizei got = 0;
        glGetShaderSource(shaders[i], static_cast<GLsizei>(text.size()), &got, text.data());
        text.resize(static_cast<std::size_t>(std::max(got, 0)));
        texts.emplace_back(type, std::move(text));
    }
    // The same program whatever order its shaders were attached in.
    std::sort(texts.begin(), texts.end());
    for (const auto& [type, text] : texts) {
        key += "shader " + std::to_string(type) + ' ' + std::to_string(text.size()) + '\n';
        key += text;
    }
    return key;
}

std::filesystem::path binaryFile(const std::string& key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin",
                  static_cast<unsigned long long>(fnv1a(key)));
    return gFolder / name;
}

void clearGlErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// True when `program` was given a kept binary and the driver took it.
bool loadBinary(GLuint program, const std::string& key) {
    std::ifstream in(binaryFile(key), std::ios::binary);
    if (!in) return false;  // none kept yet
    FileHeader h{};
    std::vector<char> bytes;
    const bool whole = [&] {
        if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
        if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.keyCheck != keyCheck(key) ||
            h.length == 0 || h.length > kMaxBinaryBytes)
            return false;
        bytes.resize(h.length);
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
        if (in.peek() != std::ifstream::traits_type::eof()) return false;  // trailing bytes
        return fnv1a(std::string_view(bytes.data(), bytes.size())) == h.checksum;
    }();
    if (whole) {
        clearGlErrors();
        glProgramBinary(program, h.format, bytes.data(), static_cast<GLsizei>(bytes.size()));
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        clearGlErrors();  // a format this driver does not know is an error, not a fault
        if (ok == GL_TRUE) {
            ++gCounts.loaded;
            return true;
        }
    }
    ++gCounts.refused;
    return false;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Keeps the linked program's binary. Whatever goes wrong (no binary formats, a full disk, a
// read-only folder) only means the next start compiles again, so nothing is reported. The
// file appears whole or not at all: written aside, then renamed over the old one.
void saveBinary(GLuint program, const std::string& key) {
    GLint formats = 0, length = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (formats <= 0 || length <= 0 || static_cast<std::uint32_t>(length) > kMaxBinaryBytes) return;
    std::vector<char> bytes(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(program, length, &got, &format, bytes.data());
    if (got <= 0) {
        clearGlErrors();
        return;
    }
    bytes.resize(static_cast<std::size_t>(got));
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.keyCheck = keyCheck(key);
    h.checksum = fnv1a(std::string_view(bytes.data(), bytes.size()));
    h.format = format;
    h.length = static_cast<std::uint32_t>(bytes.size());

    // The folder holds what the player's shaders compiled to: private, as the save is.
    if (::mkdir(gFolder.c_str(), 0700) != 0 && errno != EEXIST) return;
    const std::filesystem::path file = binaryFile(key);
    const std::filesystem::path aside =
        file.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool written = writeAll(fd, &h, sizeof h) && writeAll(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0 || !written || ::rename(aside.c_str(), file.c_str()) != 0)
        ::unlink(aside.c_str());
}
#endif

// ---- linking -------------------------------------------------------------------------------

// Links `program` from its kept binary, else compiles its waiting shaders and links them
// (keeping the binary). The link status tells which way it went wrong, as glLinkProgram's.
bool linkCached(GLuint program) {
    const bool keep = !kGlEs && !gFolder.empty();
    std::string key;
    GLuint shaders[4] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 4, &count, shaders);
    if (keep) {
        key = programKey(program);
        if (loadBinary(program, key)) {
            for (GLsizei i = 0; i < count; ++i) forgetDeferred(shaders[i]);
            return true;
        }
    }
    for (GLsizei i = 0; i < count; ++i) {
        if (!deferred(shaders[i])) continue;
        forgetDeferred(shaders[i]);
        glCompileShader(shaders[i]);
    }
#ifndef __EMSCRIPTEN__
    if (keep) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(program);
    ++gCounts.compiled;
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE && keep) saveBinary(program, key);
    return ok == GL_TRUE;
}

std::string shaderLog(GLuint shader) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return log;
}

}  // namespace

void setProgramCacheFolder(const std::filesystem::path& folder) { gFolder = folder; }
ProgramCacheCounts programCacheCounts() { return gCounts; }

void releaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
    // Core in OpenGL 4.1; a 3.3 context has it through ARB_ES2_compatibility, or not at all.
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler();
#endif
}

// Programs whose compile and link were started ahead (prepareProgram), not yet taken.
struct PreparedProgram {
    std::string vertexSource, fragmentSource;
    GLuint program = 0;
    GLuint shaders[2] = {};
};
std::vector<PreparedProgram> gPrepared;

void prepareProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    if (!kGlEs) return;
    for (const PreparedProgram& p : gPrepared)
        if (p.vertexSource == vertexSource && p.fragmentSource == fragmentSource) return;
    PreparedProgram p{vertexSource, fragmentSource, glCreateProgram(),
                      {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)}};
    const std::string* texts[2] = {&p.vertexSource, &p.fragmentSource};
    for (int i = 0; i < 2; ++i) {
        const char* chars = texts[i]->c_str();
        glShaderSource(p.shaders[i], 1, &chars, nullptr);
        glCompileShader(p.shaders[i]);
        glAttachShader(p.program, p.shaders[i]);
    }
    glLinkProgram(p.program);  // no status asked: that would wait for it
    gPrepared.push_back(std::move(p));
}

unsigned buildProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint program = 0;
    GLuint shaders[2] = {};
    bool linked = false;
    const auto prepared = std::find_if(gPrepared.begin(), gPrepared.end(), [&](const PreparedProgram& p) {
        return p.vertexSource == vertexSource && p.fragmentSource == fragmentSource;
    });
    if (prepared != gPrepared.end()) {
        program = prepared->program;
        shaders[0] = prepared->shaders[0];
        shaders[1] = prepared->shaders[1];
        gPrepared.erase(prepared);
        ++gCounts.compiled;
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        linked = ok == GL_TRUE;
    } else {
        program = glCreateProgram();
        shaders[0] = glCreateShader(GL_VERTEX_SHADER);
        shaders[1] = glCreateShader(GL_FRAGMENT_SHADER);
        const std::string* texts[2] = {&vertexSource, &fragmentSource};
        for (int i = 0; i < 2; ++i) {
            const char* chars = texts[i]->c_str();
            glShaderSource(shaders[i], 1, &chars, nullptr);
            glAttachShader(program, shaders[i]);
            gDeferred.push_back(shaders[i]);
        }
        linked = linkCached(program);
    }
    std::string error;
    if (!linked) {
        for (const GLuint s : shaders) {
            GLint ok = GL_FALSE;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (ok != GL_TRUE && error.empty()) error = "shader does not compile: " + shaderLog(s);
        }
        if (error.empty()) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = std::string("shader program does not link: ") + log;
        }
    }
    for (const GLuint s : shaders) {
        glDetachShader(program, s);
        glDeleteShader(s);
    }
    if (!linked) {
        glDeleteProgram(program);
        throw std::runtime_error(error);
    }
    return program;
}

// ---- the ImGui backend's hooks -------------------------------------------------------------

namespace gl_hooks {

void compileShader(unsigned shader) {
    if (kGlEs) {
        glCompileShader(shader);
        return;
    }
    if (!deferred(shader)) gDeferred.push_back(shader);
}

// A waiting shader reads as compiled, with an empty log: if its text is wrong, the link
// says so.
void getShaderiv(unsigned shader, unsigned name, int* value) {
    if (deferred(shader) && name == GL_COMPILE_STATUS) {
        *value = GL_TRUE;
    } else if (deferred(shader) && name == GL_INFO_LOG_LENGTH) {
        *value = 0;
    } else {
        glGetShaderiv(shader, name, value);
    }
}

void linkProgram(unsigned program) { linkCached(program); }

}  // namespace gl_hooks

}  // namespace desktop
