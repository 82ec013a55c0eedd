#include "platform/gl/GlSceneRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlShaderSources.h"

namespace platform::gl {

std::unique_ptr<GlSceneRenderer> GlSceneRenderer::create(bool gles, Log log, std::string& error) {
    auto mesh = GlShaderProgram::build("mesh", shaders::meshVertex, shaders::meshFragment, gles, error);
    if (!mesh) return nullptr;
    auto sky = GlShaderProgram::build("sky", shaders::skyVertex, shaders::skyFragment, gles, error);
    if (!sky) return nullptr;
    return std::unique_ptr<GlSceneRenderer>(new GlSceneRenderer(std::move(*mesh), std::move(*sky), std::move(log)));
}

GlSceneRenderer::GlSceneRenderer(GlShaderProgram mesh, GlShaderProgram sky, Log log)
    : meshProgram_(std::move(mesh)), skyProgram_(std::move(sky)), meshes_(std::move(log)) {
    mesh_ = {meshProgram_.uniform("uViewProjection"), meshProgram_.uniform("uLightDirection"),
             meshProgram_.uniform("uLightColor"),     meshProgram_.uniform("uAmbient"),
             meshProgram_.uniform("uEye"),            meshProgram_.uniform("uFogColor"),
             meshProgram_.uniform("uFog")};
    sky_ = {skyProgram_.uniform("uInverseViewProjection"), skyProgram_.uniform("uTop"),
            skyProgram_.uniform("uHorizon"), skyProgram_.uniform("uBottom")};
    instanceBuffer_ = GlBuffer::create();
    emptyArray_ = GlVertexArray::create();
}

int GlSceneRenderer::draw(const RenderFrame& frame) {
    meshes_.collect();
    clear(frame);
    const float aspect = frame.height > 0 ? static_cast<float>(frame.width) / static_cast<float>(frame.height) : 1.0f;
    const Matrix4 viewProjection = frame.camera.projectionMatrix(aspect) * frame.camera.viewMatrix();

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
    glDisable(GL_BLEND);
    setMeshUniforms(frame, viewProjection);
    int calls = drawBatches(false);
    calls += drawSky(frame, viewProjection);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    meshProgram_.use();
    calls += drawBatches(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

void GlSceneRenderer::clear(const RenderFrame& frame) {
    const Vector3 color = frame.fog.enabled ? frame.fog.color : frame.clearColor;
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlSceneRenderer::setMeshUniforms(const RenderFrame& frame, const Matrix4& viewProjection) {
    meshProgram_.use();
    const Vector3 light = glm::dot(frame.light.direction, frame.light.direction) > 0
                              ? glm::normalize(frame.light.direction)
                              : Vector3(0, -1, 0);
    const Vector3 eye = frame.camera.position();
    glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(mesh_.lightDirection, 1, glm::value_ptr(light));
    glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(frame.light.color));
    glUniform3fv(mesh_.ambient, 1, glm::value_ptr(frame.light.ambient));
    glUniform3fv(mesh_.eye, 1, glm::value_ptr(eye));
    glUniform3fv(mesh_.fogColor, 1, glm::value_ptr(frame.fog.color));
    glUniform3f(mesh_.fog, frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
}

int GlSceneRenderer::drawBatches(bool blended) {
    int calls = 0;
    for (const InstanceBatch& batch : batcher_.batches()) {
        if (batch.blended != blended) continue;
        const GpuMesh* gpu = meshes_.get(*batch.mesh);
        if (!gpu) continue;
        glBindVertexArray(gpu->vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
        const std::size_t base = batch.first * sizeof(InstanceData);
        for (GLuint i = 0; i < GlMeshCache::kInstanceAttributes; ++i)
            glVertexAttribPointer(GlMeshCache::kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE,
                                  sizeof(InstanceData), reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++calls;
    }
    return calls;
}

int GlSceneRenderer::drawSky(const RenderFrame& frame, const Matrix4& viewProjection) {
    if (!frame.skybox) return 0;
    const Matrix4 inverse = glm::inverse(viewProjection);
    skyProgram_.use();
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.top, 1, glm::value_ptr(frame.skybox->top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(frame.skybox->horizon));
    glUniform3fv(sky_.bottom, 1, glm::value_ptr(frame.skybox->bottom));
    // Drawn after the opaque meshes, where the depth buffer is still clear: no pixel twice.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyArray_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    return 1;
}

}  // namespace platform::gl
