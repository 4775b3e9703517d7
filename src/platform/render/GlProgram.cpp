/*
 * Builds a GLSL program from a vertex and a fragment source and looks up its uniform locations by
 * name, asking the driver once for each name. Build runs both sources through Compile, links them
 * and reports the first failure as text; callers take a nonzero id as the sign of success.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace engine {
namespace {
GLuint Compile(GLenum type, const std::string& header, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    // The header is the first part because #version must come before any other code.
    const char* parts[] = {header.c_str(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that data() is a valid C string even when the driver gives
        // no log.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view defines, const char* vertex, const char* fragment,
                      std::string& error) {
    const std::string header = "#version 330 core\n" + std::string(defines) + "\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, header, vertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here and go together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // A location of -1 is cached as well. The glUniform calls ignore it, so callers may set
    // uniforms that a variant does not have.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace engine
