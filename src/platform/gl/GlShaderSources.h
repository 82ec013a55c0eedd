// The shader sources of the GL backend, written once for GLSL 3.30 core and GLSL ES 3.00 (the
// version line is added when they are built).
#pragma once

#include <string_view>

namespace platform::gl::shaders {

// Meshes, instanced: the model matrix, the normal matrix (emission in the w of its first column)
// and the tint come per instance.
inline constexpr std::string_view meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vColor = vec4(aColor * aTint.rgb, aTint.a);
    vEmission = aNormal0.w;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr std::string_view meshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
    vec3 color = mix(lit, vColor.rgb, clamp(vEmission, 0.0, 1.0));
    if (uFog.z > 0.5) {
        float distanceToEye = length(vWorld - uEye);
        float clear = clamp((uFog.y - distanceToEye) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        color = mix(uFogColor, color, clear);
    }
    fragColor = vec4(color, vColor.a);
}
)";

// The sky: one triangle over the screen at the far plane, coloured by the height of the view ray.
inline constexpr std::string_view skyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr std::string_view skyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    float height = normalize(vRay).y;
    vec3 color = height >= 0.0 ? mix(uHorizon, uTop, height) : mix(uHorizon, uBottom, -height);
    fragColor = vec4(color, 1.0);
}
)";

// UI quads in pixels. uShape: half size and corner radius of the quad's rectangle, and the kind:
// 0 plain, 1 RGBA image, 2 text (coverage in the red channel of the glyph atlas).
inline constexpr std::string_view uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr std::string_view uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 color = vColor;
    vec4 texel = texture(uTexture, vUv);
    if (vShape.w > 1.5) {
        color.a *= texel.r;
    } else if (vShape.w > 0.5) {
        color *= texel;
    }
    float radius = vShape.z;
    if (radius > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + radius;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
    fragColor = color;
}
)";

}  // namespace platform::gl::shaders
