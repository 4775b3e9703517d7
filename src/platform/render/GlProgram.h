#pragma once
#include <GL/glew.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A linked GLSL program with cached uniform locations.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles "#version 330 core", the defines, then the sources. False with the driver's
    // log in `error`.
    bool Build(std::string_view defines, const char* vertex, const char* fragment, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
