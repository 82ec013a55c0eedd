// Draws the 3D part of a frame: opaque mesh batches (instanced, lit, fogged), the gradient sky
// behind them, the blended batches back to front, then the additive ones (light and glows).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LogSink.h"
#include "platform/core/Result.h"
#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlShaderProgram.h"
#include "platform/gl/InstanceBatcher.h"
#include "platform/render/RenderFrame.h"

namespace platform::gl {

class GlSceneRenderer {
public:
    using Log = LogSink;

    static Result<std::unique_ptr<GlSceneRenderer>> create(bool gles, Log log);

    // Clears and draws; returns the draw calls made.
    int draw(const RenderFrame& frame);
    // On Mesa's software rasteriser a batch of more triangles than this is queued in parts.
    static constexpr std::size_t kPartTriangles = 30000;
    std::size_t trianglesLastFrame() const { return triangles_; }
    std::size_t cachedMeshCount() const { return meshes_.size(); }

private:
    struct MeshUniforms {
        GLint viewProjection, lightDirection, lightColor, ambient, eye, fogColor, fog;
        GLint cameraRight, cameraUp, time, skyTop, skyHorizon, skyBottom, anchor, caustics, ripples, pattern, rim;
    };
    // The program of one effect kind, its uniforms set once in each frame that uses it.
    struct MeshProgram {
        explicit MeshProgram(GlShaderProgram built);
        GlShaderProgram program;
        MeshUniforms uniforms{};
        std::uint64_t frame = 0;
    };
    struct SkyUniforms {
        GLint inverseViewProjection, top, horizon, bottom;
    };

    GlSceneRenderer(std::vector<MeshProgram> meshPrograms, GlShaderProgram sky, Log log, bool queuesInParts);

    void clear(const RenderFrame& frame);
    // Makes the kind's program current, its uniforms set for this frame.
    void useMeshProgram(DrawEffect effect);
    void setMeshUniforms(const MeshUniforms& uniforms) const;
    void makePattern();
    int drawBatches(bool blended, bool additive);
    // How many parts a batch is queued in: 1 unless the rasteriser starts on queued work only.
    std::size_t partsOf(const InstanceBatch& batch, const GpuMesh& gpu) const;
    void drawInstances(const GpuMesh& gpu, std::size_t first, std::size_t count);
    // Back faces are culled for closed lit meshes; thin ones and the soft shapes show both sides.
    void cullBackFaces(bool cull, bool mirrored);
    int drawSky(const RenderFrame& frame, const Matrix4& viewProjection);

    std::vector<MeshProgram> meshPrograms_;  // by DrawEffect
    GlShaderProgram skyProgram_;
    const RenderFrame* frame_ = nullptr;  // while draw() runs
    Matrix4 viewProjection_{1.0f};
    CameraView camera_;  // with the far plane as drawn
    Matrix4 projection_{1.0f};
    bool farPulledIn_ = false;  // to the fog's end, this frame
    std::uint64_t frameNumber_ = 0;
    SkyUniforms sky_{};
    GlMeshCache meshes_;
    InstanceBatcher batcher_;
    GlBuffer instanceBuffer_;
    GlTexture pattern_;
    std::size_t triangles_ = 0;
    bool culling_ = false;
    bool queuesInParts_ = false;
    GlVertexArray emptyArray_;  // the sky needs no vertices, but core GL wants a vertex array bound
};

}  // namespace platform::gl
