// Every shader of the GL backend, checked by the reference compiler (glslangValidator) as GLSL ES
// 3.00 and as GLSL 3.30 core, exactly as the backend builds them: a phone's stricter compiler must
// take what the desktop's driver forgave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gl/GlShaderProgram.h"
#include "platform/gl/GlShaderSources.h"

namespace {

namespace shaders = platform::gl::shaders;

struct Source {
    std::string name;
    std::string_view text;
    const char* stage;
    std::string defines;
};

// The mesh sources once for each effect kind's program.
std::vector<Source> sources() {
    std::vector<Source> list{
        {"sky", shaders::skyVertex, "vert", ""},
        {"sky", shaders::skyFragment, "frag", ""},
        {"ui", shaders::uiVertex, "vert", ""},
        {"ui", shaders::uiFragment, "frag", ""},
    };
    for (int kind = 0; kind < shaders::meshKinds; ++kind) {
        const std::string name = "mesh" + std::to_string(kind);
        list.push_back({name, shaders::meshVertex, "vert", shaders::meshDefines(kind)});
        list.push_back({name, shaders::meshFragment, "frag", shaders::meshDefines(kind)});
    }
    return list;
}

// The compiler's complaints, or empty when it takes the source.
std::string validate(const Source& source, bool gles) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("pearlsea-" + source.name + (gles ? "-es." : "-core.") + source.stage);
    {
        std::ofstream out(path);
        out << platform::gl::GlShaderProgram::versionHeader(gles) << source.defines << source.text;
    }
    const std::string command = "glslangValidator " + path.string() + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    std::filesystem::remove(path);
    return status == 0 ? std::string() : output.empty() ? "glslangValidator failed" : output;
}

TEST(ShaderValidation, EveryShaderCompilesAsGlslEs300AndGlsl330Core) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed (scripts/setup installs glslang-tools)";
    for (const Source& source : sources())
        for (const bool gles : {true, false})
            EXPECT_EQ(validate(source, gles), "")
                << source.name << "." << source.stage << (gles ? " as ES 3.00" : " as 3.30 core");
}

}  // namespace
