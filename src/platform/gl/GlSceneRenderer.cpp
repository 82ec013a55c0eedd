#include "platform/gl/GlSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlShaderSources.h"
#include "platform/gl/WaterPattern.h"

namespace platform::gl {
namespace {

// The lowest row of pixels (0 at the bottom) where the sky can show over a ground that hides
// everything below the horizon, or 0 when the horizon's line says nothing (the view rolled onto
// its side). Directions level with the horizon span the x and z columns of the matrix in clip
// space (x, y, w), so the screen's horizon is the line through both; the up column tells the sky's
// side of it. The margin keeps a fast turn or a bank from ever opening a gap at the horizon.
int lowestSkyRow(const Matrix4& viewProjection, int height) {
    const auto xyw = [&](int column) {
        const glm::vec4& c = viewProjection[column];
        return Vector3(c.x, c.y, c.w);
    };
    Vector3 line = glm::cross(xyw(0), xyw(2));
    if (glm::dot(line, xyw(1)) < 0.0f) line = -line;  // positive on the sky's side
    if (line.y <= 0.05f * std::fabs(line.x)) return 0;
    const float lowest = (-line.z - std::fabs(line.x)) / line.y;  // at the left or the right edge, in -1..1
    const int margin = std::max(4, height / 30);
    const float row = std::floor((lowest + 1.0f) * 0.5f * static_cast<float>(height)) - static_cast<float>(margin);
    return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(height)));
}

// With the far plane in, a ground that hides all below the horizon ends where it meets that plane,
// and the sky shows from there up: this is the lowest row of it (0 when the view says nothing). The
// ground reaches no lower than `ground`, so a pixel's ray that comes down to that height short of
// the far plane has gone through the ground: all under the line where that height meets the far
// plane is ground. The line is found in view space (x, y at depth far), where the world's height
// is linear; the margin covers the pixels that the ground's cut edge covers only in part.
int lowestSkyRowAtFar(const CameraView& camera, const Matrix4& projection, float ground, int height) {
    const Matrix4 toWorld = glm::inverse(camera.viewMatrix());
    const Vector3 eye(toWorld[3]);
    const float right = toWorld[0].y, up = toWorld[1].y, forward = toWorld[2].y;  // world heights of the view axes
    if (!std::isfinite(ground) || eye.y <= ground || up < 0.2f) return 0;
    const float far = camera.farPlane;
    const float rest = ground - eye.y - forward * far;
    // The height of the line in NDC at a side of the screen (x in NDC).
    const auto lineAt = [&](float x) {
        return (rest - right * x * far / projection[0][0]) / (up * far / projection[1][1]);
    };
    const float lowest = std::min(lineAt(-1.0f), lineAt(1.0f));
    const int margin = std::max(4, height / 30);
    const float row = std::floor((lowest + 1.0f) * 0.5f * static_cast<float>(height)) - static_cast<float>(margin);
    return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(height)));
}

// Past the fog's end every surface is drawn in the fog's own colour, which is what the sky (or the
// clear colour, without a sky) shows behind it: the far plane comes in to there, so that nothing
// that cannot be seen is binned, shaded or kept in a software rasteriser's bins. Anything beyond
// the plane is further than the fog's end from the eye, whatever its direction.
bool pullInFarPlane(CameraView& camera, const Fog& fog) {
    if (!fog.enabled || fog.end >= camera.farPlane || fog.end <= camera.nearPlane * 2.0f) return false;
    camera.farPlane = fog.end;
    return true;
}

// Mesa's software rasterisers bin a whole queue of draws on the calling thread before their
// threads draw any of it, and only a flush hands the queue over. A tiling GPU would instead pay a
// store and a reload of its tiles for each flush, so only these get the scene in parts.
bool rasterisesOnlyWhatIsFlushed() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

// Told to keep no threads (LP_NUM_THREADS=0), Mesa's software rasterisers draw each flushed part
// on the calling thread at once: the parts then only add passes over the bins.
bool rasteriserHasThreads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return !threads || std::string_view(threads) != "0";
}

}  // namespace

Result<std::unique_ptr<GlSceneRenderer>> GlSceneRenderer::create(bool gles, Log log) {
    std::vector<MeshProgram> meshPrograms;
    for (int kind = 0; kind < shaders::meshKinds; ++kind) {
        auto mesh = GlShaderProgram::build("mesh " + std::to_string(kind), shaders::meshVertex, shaders::meshFragment,
                                           gles, shaders::meshDefines(kind));
        if (!mesh) return fail(mesh.error());
        meshPrograms.emplace_back(std::move(mesh).value());
    }
    auto sky = GlShaderProgram::build("sky", shaders::skyVertex, shaders::skyFragment, gles);
    if (!sky) return fail(sky.error());
    return std::unique_ptr<GlSceneRenderer>(
        new GlSceneRenderer(std::move(meshPrograms), std::move(sky).value(), std::move(log),
                            rasterisesOnlyWhatIsFlushed() && rasteriserHasThreads()));
}

GlSceneRenderer::MeshProgram::MeshProgram(GlShaderProgram built) : program(std::move(built)) {
    uniforms = {program.uniform("uViewProjection"),
                program.uniform("uLightDirection"),
                program.uniform("uLightColor"),
                program.uniform("uAmbient"),
                program.uniform("uEye"),
                program.uniform("uFogColor"),
                program.uniform("uFog"),
                program.uniform("uCameraRight"),
                program.uniform("uCameraUp"),
                program.uniform("uTime"),
                program.uniform("uSkyTop"),
                program.uniform("uSkyHorizon"),
                program.uniform("uSkyBottom"),
                program.uniform("uAnchor"),
                program.uniform("uCaustics"),
                program.uniform("uRipples"),
                program.uniform("uPattern"),
                program.uniform("uRim")};
}

GlSceneRenderer::GlSceneRenderer(std::vector<MeshProgram> meshPrograms, GlShaderProgram sky, Log log,
                                 bool queuesInParts)
    : meshPrograms_(std::move(meshPrograms)),
      skyProgram_(std::move(sky)),
      meshes_(std::move(log)),
      queuesInParts_(queuesInParts) {
    sky_ = {skyProgram_.uniform("uInverseViewProjection"), skyProgram_.uniform("uTop"), skyProgram_.uniform("uHorizon"),
            skyProgram_.uniform("uBottom")};
    instanceBuffer_ = GlBuffer::create();
    emptyArray_ = GlVertexArray::create();
    makePattern();
}

void GlSceneRenderer::makePattern() {
    WaterPattern pattern = WaterPattern::make();
    int levels = 1;
    while ((WaterPattern::kSize >> levels) > 0) ++levels;
    pattern_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, pattern_.id());
    // The mip chain is averaged here into storage made whole at once: the driver's
    // glGenerateMipmap builds a blit shader first (~60 ms in software GL).
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, WaterPattern::kSize, WaterPattern::kSize);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0, size = WaterPattern::kSize; level < levels; ++level, size /= 2) {
        if (level > 0) pattern.rgba = WaterPattern::halved(pattern.rgba, size * 2);
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pattern.rgba.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);  // half the fetches of trilinear
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

int GlSceneRenderer::draw(const RenderFrame& frame) {
    meshes_.collect();
    clear(frame);
    const float aspect = frame.height > 0 ? static_cast<float>(frame.width) / static_cast<float>(frame.height) : 1.0f;
    camera_ = frame.camera;
    farPulledIn_ = pullInFarPlane(camera_, frame.fog);
    projection_ = camera_.projectionMatrix(aspect);
    const Matrix4 viewProjection = projection_ * camera_.viewMatrix();
    frame_ = &frame;
    viewProjection_ = viewProjection;
    ++frameNumber_;

    batcher_.build(frame.meshes, frame.camera.position());
    const auto& instances = batcher_.instances();
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    culling_ = false;
    glDisable(GL_BLEND);
    triangles_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pattern_.id());
    int calls = drawBatches(false, false);
    calls += drawSky(frame, viewProjection);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    calls += drawBatches(true, false);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    calls += drawBatches(true, true);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    frame_ = nullptr;
    return calls;
}

void GlSceneRenderer::clear(const RenderFrame& frame) {
    const Vector3 color = frame.fog.enabled ? frame.fog.color : frame.clearColor;
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlSceneRenderer::useMeshProgram(DrawEffect effect) {
    const auto kind = static_cast<std::size_t>(effect);
    MeshProgram& mesh = meshPrograms_[kind < meshPrograms_.size() ? kind : 0];
    mesh.program.use();
    if (mesh.frame == frameNumber_) return;
    mesh.frame = frameNumber_;
    setMeshUniforms(mesh.uniforms);
}

void GlSceneRenderer::setMeshUniforms(const MeshUniforms& uniforms) const {
    const RenderFrame& frame = *frame_;
    const Matrix4& viewProjection = viewProjection_;
    const Vector3 light = glm::dot(frame.light.direction, frame.light.direction) > 0
                              ? glm::normalize(frame.light.direction)
                              : Vector3(0, -1, 0);
    const Vector3 eye = frame.camera.position();
    const Skybox fallback;
    const Skybox& sky = frame.skybox ? *frame.skybox : fallback;
    const Vector3 lightColor = frame.light.color * sky.water.light, ambient = frame.light.ambient * sky.water.light;
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uniforms.lightDirection, 1, glm::value_ptr(light));
    glUniform3fv(uniforms.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(uniforms.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(uniforms.eye, 1, glm::value_ptr(eye));
    glUniform3fv(uniforms.fogColor, 1, glm::value_ptr(frame.fog.color));
    const float fogKind = !frame.fog.enabled ? 0.0f : frame.skybox ? 2.0f : 1.0f;  // none, flat, the sky's gradient
    glUniform3f(uniforms.fog, frame.fog.start, frame.fog.end, fogKind);
    const Matrix4 view = frame.camera.viewMatrix();
    glUniform3f(uniforms.cameraRight, view[0][0], view[1][0], view[2][0]);
    glUniform3f(uniforms.cameraUp, view[0][1], view[1][1], view[2][1]);
    glUniform1f(uniforms.time, frame.time);
    glUniform3fv(uniforms.skyTop, 1, glm::value_ptr(sky.top));
    glUniform3fv(uniforms.skyHorizon, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(uniforms.skyBottom, 1, glm::value_ptr(sky.bottom));
    glUniform3fv(uniforms.anchor, 1, glm::value_ptr(frame.anchor));
    glUniform3fv(uniforms.caustics, 1, glm::value_ptr(frame.skybox ? sky.water.caustics : Vector3(0.0f)));
    glUniform1f(uniforms.ripples, sky.water.ripples);
    glUniform3fv(uniforms.rim, 1, glm::value_ptr(sky.water.rim));
    glUniform1i(uniforms.pattern, 0);
}

int GlSceneRenderer::drawBatches(bool blended, bool additive) {
    int calls = 0;
    for (const InstanceBatch& batch : batcher_.batches()) {
        if (batch.blended != blended || batch.additive != additive) continue;
        const GpuMesh* gpu = meshes_.get(*batch.mesh);
        if (!gpu) continue;
        useMeshProgram(batch.effect);
        cullBackFaces(shaders::litKind(static_cast<int>(batch.effect)) && !gpu->doubleSided, batch.mirrored);
        glBindVertexArray(gpu->vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
        const std::size_t parts = partsOf(batch, *gpu);
        for (std::size_t part = 0, done = 0; part < parts; ++part) {
            const std::size_t upTo = batch.count * (part + 1) / parts;
            drawInstances(*gpu, batch.first + done, upTo - done);
            done = upTo;
            // The first part is drawn by the rasteriser's threads while the rest is binned here.
            if (parts > 1) glFlush();
            ++calls;
        }
        triangles_ += static_cast<std::size_t>(gpu->indexCount / 3) * batch.count;
    }
    return calls;
}

std::size_t GlSceneRenderer::partsOf(const InstanceBatch& batch, const GpuMesh& gpu) const {
    if (!queuesInParts_) return 1;
    const std::size_t triangles = static_cast<std::size_t>(gpu.indexCount / 3) * batch.count;
    return std::clamp<std::size_t>(triangles / kPartTriangles, 1, batch.count);
}

void GlSceneRenderer::drawInstances(const GpuMesh& gpu, std::size_t first, std::size_t count) {
    const std::size_t base = first * sizeof(InstanceData);
    for (GLuint i = 0; i < GlMeshCache::kInstanceAttributes; ++i)
        glVertexAttribPointer(GlMeshCache::kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void GlSceneRenderer::cullBackFaces(bool cull, bool mirrored) {
    if (cull != culling_) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        culling_ = cull;
    }
    // The world is left-handed, so a face wound counter-clockwise seen from outside turns clockwise
    // on the screen; a mirroring model matrix turns it back.
    if (cull) glFrontFace(mirrored ? GL_CCW : GL_CW);
}

int GlSceneRenderer::drawSky(const RenderFrame& frame, const Matrix4& viewProjection) {
    if (!frame.skybox) return 0;
    int lowest = 0;
    if (frame.skybox->groundHidesBelowHorizon)
        lowest = farPulledIn_
                     ? lowestSkyRowAtFar(camera_, projection_, batcher_.lowestOpaqueSeen(viewProjection), frame.height)
                     : lowestSkyRow(viewProjection, frame.height);
    if (lowest >= frame.height) return 0;  // looking down at the ground: no sky in sight
    const Matrix4 inverse = glm::inverse(viewProjection);
    cullBackFaces(false, false);
    skyProgram_.use();
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.top, 1, glm::value_ptr(frame.skybox->top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(frame.skybox->horizon));
    glUniform3fv(sky_.bottom, 1, glm::value_ptr(frame.skybox->bottom));
    // Drawn after the opaque meshes, where the depth buffer is still clear: no pixel twice.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyArray_.id());
    if (lowest > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, lowest, frame.width, frame.height - lowest);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LESS);
    return 1;
}

}  // namespace platform::gl
