/*
 * Turns a vertex and a fragment source into a linked GL program, or into a failed Result whose
 * text names the program, the stage and the driver's complaint. Both stages share one header and
 * compile in turn; only when both succeed are they attached, linked and detached, and the first
 * failure ends the build. Building needs a current GL context.
 */
#include "platform/gl/GlShaderProgram.h"

#include <algorithm>
#include <vector>

namespace platform::gl {
namespace {

std::string infoLog(GLuint id, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so a reported length of 0 still gives a terminated, empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    if (program)
        glGetProgramInfoLog(id, length, nullptr, text.data());
    else
        glGetShaderInfoLog(id, length, nullptr, text.data());
    return std::string(text.data());
}

Result<GlShader> compile(GLenum stage, const std::string& header, std::string_view body) {
    GlShader shader(glCreateShader(stage));
    const char* parts[] = {header.c_str(), body.data()};
    // The lengths are passed because a string_view need not end in a null character. The header
    // stays first, as #version may follow only comments and white space.
    const GLint lengths[] = {static_cast<GLint>(header.size()), static_cast<GLint>(body.size())};
    glShaderSource(shader.id(), 2, parts, lengths);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (!ok)
        return fail(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " shader: " + infoLog(shader.id(), false));
    return shader;
}

}  // namespace

std::string GlShaderProgram::versionHeader(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

Result<GlShaderProgram> GlShaderProgram::build(std::string_view name, std::string_view vertex,
                                               std::string_view fragment, bool gles, std::string_view defines) {
    const std::string header = versionHeader(gles) + std::string(defines);
    const Result<GlShader> vs = compile(GL_VERTEX_SHADER, header, vertex);
    if (!vs) return fail(std::string(name) + " " + vs.error());
    const Result<GlShader> fs = compile(GL_FRAGMENT_SHADER, header, fragment);
    if (!fs) return fail(std::string(name) + " " + fs.error());
    GlProgram program = GlProgram::create();
    glAttachShader(program.id(), vs->id());
    glAttachShader(program.id(), fs->id());
    glLinkProgram(program.id());
    // A deleted shader lives on while attached; once detached it can go, and the linked program
    // runs without it.
    glDetachShader(program.id(), vs->id());
    glDetachShader(program.id(), fs->id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (!ok) return fail(std::string(name) + " program: " + infoLog(program.id(), true));
    return GlShaderProgram(std::move(program));
}

}  // namespace platform::gl
