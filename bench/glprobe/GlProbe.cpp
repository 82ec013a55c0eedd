// The bare GL probe: an SDL2 window and one draw a frame of an N x N grid of fogged quads (2·N·N
// triangles), nothing else. The render and start-up figures run it beside the game, on the same
// GL and with the same triangle count, so that what the machine's load does to both cancels out
// in their ratio. It prints the frame times as the game's --fps does (from app/FrameTimes).
//
// usage: glprobe core|es N FRAMES
// With PERF_T0 set to the wall clock in nanoseconds (date +%s%N) it also says how long the first
// frame took to reach the screen, in the game's words.
#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/running/FrameTimes.h"

namespace {

const char* const kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 colour;
uniform mat4 view, projection;
out vec3 shade;
out float depth;
void main() {
    vec4 seen = view * vec4(position, 1.0);
    depth = -seen.z;
    shade = colour;
    gl_Position = projection * seen;
})";

const char* const kFragment = R"(
in vec3 shade;
in float depth;
out vec4 colour;
void main() {
    float f = clamp((120.0 - depth) / 110.0, 0.0, 1.0);
    colour = vec4(mix(vec3(0.1, 0.3, 0.5), shade, f), 1.0);
})";

GLuint compile(GLenum kind, const std::string& text) {
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "glprobe: shader: %s\n", log);
        std::exit(2);
    }
    return shader;
}

// Two triangles a quad, position and colour a vertex, a chequer of two colours.
std::vector<float> grid(int n) {
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 36);
    const float s = 2.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = static_cast<float>(i - n / 2) * s, z = static_cast<float>(-j) * s;
            const bool odd = (i + j) % 2 != 0;
            const float r = odd ? 0.9f : 0.2f, b = odd ? 0.2f : 0.9f;
            const float corners[6][2] = {{x, z}, {x + s, z}, {x + s, z - s}, {x, z}, {x + s, z - s}, {x, z - s}};
            for (const auto& c : corners) v.insert(v.end(), {c[0], 0.0f, c[1], r, 0.6f, b});
        }
    return v;
}

void reportPresented() {
    const char* t0 = std::getenv("PERF_T0");
    if (!t0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double ms = (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(t0)) / 1e6;
    std::printf("perf: first presented frame %.1f ms after T0\n", ms);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: glprobe core|es N FRAMES\n");
        return 2;
    }
    const bool es = std::string(argv[1]) == "es";
    const int n = std::max(1, std::atoi(argv[2]));
    const int frames = std::max(1, std::atoi(argv[3]));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glprobe: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("glprobe", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "glprobe: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const std::string header = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, header + kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, header + kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    const std::vector<float> vertices = grid(n);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(1);
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 500.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, glm::value_ptr(projection));
    const GLint view = glGetUniformLocation(program, "view");
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 1280, 720);
    const auto count = static_cast<GLsizei>(vertices.size() / 6);
    std::printf("glprobe: %s, %s, %d triangles a frame\n", glGetString(GL_RENDERER), glGetString(GL_VERSION),
                count / 3);

    app::FrameTimes times;
    for (int frame = 0; frame < frames; ++frame) {
        for (SDL_Event event; SDL_PollEvent(&event);) {
        }
        // The camera swims forward over the grid, as the game's does over the sea floor.
        const float travelled = static_cast<float>(frame) * 0.05f;
        const glm::mat4 eye =
            glm::lookAt(glm::vec3(0, 4, 2 - travelled), glm::vec3(0, 2, -10 - travelled), glm::vec3(0, 1, 0));
        glUniformMatrix4fv(view, 1, GL_FALSE, glm::value_ptr(eye));
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, count);
        SDL_GL_SwapWindow(window);
        if (frame == 0) reportPresented();
        times.frameDone();
    }
    glFinish();
    if (const std::string summary = times.summary(); !summary.empty()) std::printf("glprobe: %s\n", summary.c_str());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
