// A linked GL program from one shader source set: the version header for desktop GL 3.3 core or
// GL ES 3.0 is put in front, so the same sources run on both.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/gl/GlObject.h"

namespace platform::gl {

class GlShaderProgram {
public:
    // Fails with the compiler's or linker's log when the sources do not build. The defines
    // (#define lines) go after the version header, in front of both stages.
    static Result<GlShaderProgram> build(std::string_view name, std::string_view vertex, std::string_view fragment,
                                         bool gles, std::string_view defines = {});

    void use() const { glUseProgram(program_.id()); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

    static std::string versionHeader(bool gles);

private:
    explicit GlShaderProgram(GlProgram program) : program_(std::move(program)) {}

    GlProgram program_;
};

}  // namespace platform::gl
