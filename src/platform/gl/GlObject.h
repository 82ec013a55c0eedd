// Owning handles for GL objects: each deletes its object when it goes, moves but never copies.
// They must go before the GL context they were made in.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace platform::gl {

template <class Traits>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint id) : id_(id) {}
    ~GlObject() { reset(); }
    // Taking the id leaves 0 in the other handle, so its destructor deletes nothing and the object
    // keeps a single owner.
    GlObject(GlObject&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        // Without this check a self-move would delete the object in reset() and leave the handle
        // empty.
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // Instantiated only for the traits whose handles call it, so a Traits type without create()
    // still works as long as its handles are built from an id.
    static GlObject create() { return GlObject(Traits::create()); }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Id 0 stands for no object: an empty or moved-from handle makes no GL call here, and a second
    // reset() does nothing.
    void reset() {
        if (id_) Traits::destroy(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

struct BufferTraits {
    static GLuint create() {
        GLuint id = 0;
        // This only reserves a name; the buffer itself comes into being when the name is first
        // bound.
        glGenBuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteBuffers(1, &id); }
};

struct VertexArrayTraits {
    static GLuint create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};

struct TextureTraits {
    static GLuint create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteTextures(1, &id); }
};

struct FramebufferTraits {
    static GLuint create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};

struct RenderbufferTraits {
    static GLuint create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};

// There is no create() because glCreateShader needs the shader's stage; a shader handle takes over
// an existing id through the explicit constructor.
struct ShaderTraits {
    static void destroy(GLuint id) { glDeleteShader(id); }
};

struct ProgramTraits {
    static GLuint create() { return glCreateProgram(); }
    static void destroy(GLuint id) { glDeleteProgram(id); }
};

using GlBuffer = GlObject<BufferTraits>;
using GlVertexArray = GlObject<VertexArrayTraits>;
using GlTexture = GlObject<TextureTraits>;
using GlFramebuffer = GlObject<FramebufferTraits>;
using GlRenderbuffer = GlObject<RenderbufferTraits>;
using GlShader = GlObject<ShaderTraits>;
using GlProgram = GlObject<ProgramTraits>;

}  // namespace platform::gl
