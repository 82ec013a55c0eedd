// The shader sources of the GL backend, written once for GLSL 3.30 core and GLSL ES 3.00 (the
// version line is added when they are built).
#pragma once

#include <string>
#include <string_view>

namespace platform::gl::shaders {

// Meshes, instanced, one program per DrawEffect kind: each is built with KIND defined to the
// kind's number (meshDefines()), so a program holds only its own kind's work. A software GL runs
// every branch of a shader for every vertex and fragment, so branching on the kind at run time
// would cost all kinds everywhere.
// The model matrix, the normal matrix (emission in the w of its first column), the tint and the
// effect (kind, two motion values) come per instance; the motion values per vertex. Everything
// that moves here is cosmetic: it is made from the instance's values and the frame's time only.
inline constexpr int meshKinds = 9;

// The renderer builds one program for each kind from 0 to meshKinds - 1 and finds it again by the
// same number. As the line goes in front of both stages, their varyings are cut alike: with
// "#define KIND 3" both sides have vFogged and neither has vAlpha. A new kind needs meshKinds
// raised, litKind() checked and a branch in the #if chains of both shaders. Without one, kind 9
// would reach the last #else of the fragment shader's main(), which reads vLit, declared only up
// to kind 3, and the build would fail.
inline std::string meshDefines(int kind) { return "#define KIND " + std::to_string(kind) + "\n"; }

// Whether a kind's program lights a solid surface (its back faces may be culled) or draws a
// flat soft shape (particles, glows, shadow, shafts) that is seen from either side.
inline constexpr bool litKind(int kind) { return kind <= 3; }

// The instance attributes are read as consecutive vec4s of InstanceData, so their order here must
// follow its layout. A uniform that a kind leaves out has location -1, which GL ignores, so one
// routine can set them for all kinds. uFog holds start, end and mode: 0 none, 1 flat colour, 2 the
// sky's gradient. With start 20 and end 100, a vertex 60 away has into 0.5: half its light stays
// and half the fog colour is added. The caustics' reach follows into even without fog, and ends at
// world height 10. Their pattern repeats every 15 units from uAnchor.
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
layout(location = 11) in vec4 aEffect;
layout(location = 12) in vec4 aMotion;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform float uTime;
uniform vec3 uFog;
#if KIND <= 3
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uAnchor;
uniform vec3 uCaustics;
#if KIND == 1
uniform vec3 uRim;
#elif KIND == 2
out float vNear;
#endif
out vec3 vLit;
out vec3 vCausticTint;
out vec2 vPattern;
#if KIND == 3
out vec4 vFogged;  // and the tint's alpha: a software GL keeps each varying slot of each triangle
#else
flat out float vAlpha;
#endif
#elif KIND == 8
out vec4 vColor;
out vec3 vWorld;
out float vHeight;
flat out vec3 vAxisFoot;  // the shaft's centre line, bent with its sway
flat out vec4 vAxis;      // its direction, and the shaft's half width in w
#else
out vec4 vColor;
out vec2 vLocal;
#endif
const float TAU = 6.2831853;

#if KIND <= 3
// The sky's gradient where the ray from the eye (of the given length) meets it: as the sky shader
// has it, steep near the horizon so that the few degrees a view spans show the water deepening.
vec3 fogColor(vec3 ray, float rayLength) {
    if (uFog.z < 1.5) return uFogColor;
    float h = ray.y / max(rayLength, 0.0001);
    float level = 1.0 - abs(h);
    return mix(uSkyHorizon, h >= 0.0 ? uSkyTop : uSkyBottom, 1.0 - level * level * level);
}

// The light, the fog and the caustics' reach are smooth over a triangle, so they are worked out at
// its corners and a fragment only adds the pattern's detail: a software GL pays for each fragment
// what it pays for each vertex. What the fog leaves (clear) and emission scale the lit colour and
// the caustics; the fog's own colour is added (on the floor apart, as its ripples scale the rest).
void lightAtVertex(vec3 world, vec3 normal, vec3 base, float emission) {
    vec3 ray = world - uEye;
    float distanceToEye = length(ray);
    // How far into the fog's range: the fog and the caustics' reach both follow it.
    float into = clamp((distanceToEye - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    float clear = uFog.z > 0.5 ? 1.0 - into : 1.0;
    vec3 fogged = fogColor(ray, distanceToEye) * (1.0 - clear);
    vec3 n = normalize(normal);
    float glow = clamp(emission, 0.0, 1.0);
    vec3 shade = mix(uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0), vec3(1.0), glow);
    vLit = base * shade * clear;
#if KIND == 1
    // A rim of the water's light round a swimmer's outline: the fish reads on any floor.
    float facing = clamp(dot(n, -ray / max(distanceToEye, 0.0001)), 0.0, 1.0);
    vLit += uRim * pow(1.0 - facing, 2.0) * clear;
#elif KIND == 2
    // Leaves near the eye thin out (the fragment drops them), so a stand never fills the screen.
    float near = smoothstep(3.5, 8.0, distanceToEye);
    vNear = near * near;
#endif
#if KIND == 3
    vFogged = vec4(fogged, aTint.a);
#else
    vLit += fogged;
#endif
    float lowLight = 1.0 - smoothstep(0.0, 10.0, world.y);
    float reach = lowLight * (1.0 - into * into * (3.0 - 2.0 * into));
    vCausticTint = uCaustics * (0.45 + base) * reach * (0.3 + 0.7 * max(n.y, 0.0)) * (1.0 - glow) * clear;
    vPattern = (world.xz - uAnchor.xz) / 15.0;
}
#endif

#if KIND >= 4 && KIND <= 6
vec3 billboard(vec3 centre, float size) {
    vLocal = aMotion.xy;
    return centre + (uCameraRight * aMotion.x + uCameraUp * aMotion.y) * size;
}

// How much of a soft shape the fog leaves, and none right at the eye (halos only fade with fog).
float seen(vec3 centre) {
    float distanceToEye = length(centre - uEye);
    float clear = uFog.z > 0.5 ? clamp((uFog.y - distanceToEye) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0) : 1.0;
#if KIND == 6
    return sqrt(clear);
#else
    return clear * smoothstep(0.4, 2.0, distanceToEye);
#endif
}
#endif

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 local = aPosition;
#if KIND < 3
    vAlpha = aTint.a;
#elif KIND > 3
    vColor = vec4(aColor * aTint.rgb, aTint.a);
#endif
    vec3 world;
#if KIND == 1
    // Tail sweep and body wave: nothing at the nose, most at the tail; the head yaws a little against it.
    vec3 normal = aNormal;
    float along = clamp((aMotion.x - local.z) / 0.72, 0.0, 1.4);
    float wave = sin(TAU * aEffect.y + aMotion.y - along * 2.6);
    float sweep = aEffect.z * (1.0 + aMotion.z) * (along * along - 0.08);
    local.x += wave * sweep;
    normal.x -= wave * sweep * 1.5 * normal.z;
    world = (model * vec4(local, 1.0)).xyz;
#elif KIND == 2
    vec3 normal = aNormal;
    float h = max(local.y, 0.0);
    float t = TAU * aEffect.y + uTime * 0.9;
    vec2 bend = vec2(sin(t + h * 0.45), 0.6 * cos(0.8 * t + h * 0.3)) * aEffect.z * h * h;
    world = (model * vec4(local, 1.0)).xyz;
    world.xz += bend;
#elif KIND == 4
    // Marine snow: the mesh's points fill a unit box; they wrap around a box of side motion.x about the eye.
    float side = aEffect.y;
    vec3 drift = vec3(0.11, -0.06, 0.07) * uTime + 0.25 * sin(vec3(0.4, 0.3, 0.5) * uTime + aMotion.w * 20.0);
    vec3 offset = fract(local + (drift - uEye) / side + 0.5) - 0.5;
    vec3 centre = uEye + offset * side;
    float edge = max(max(abs(offset.x), abs(offset.y)), abs(offset.z)) * 2.0;
    vColor.a *= (1.0 - smoothstep(0.6, 1.0, edge)) * seen(centre);
    // A speck right at the eye would cover the screen for nothing: it shrinks away there.
    world = billboard(centre, aMotion.z * smoothstep(1.2, 2.5, length(centre - uEye)));
#elif KIND == 5
    // Bubbles: y of each point is its phase through a column motion.x high, rising at motion.y a second.
    float height = aEffect.y;
    float rise = fract(local.y + uTime * aEffect.z / height);
    vec3 centre = (model * vec4(local.x + 0.12 * sin(uTime * 3.0 + aMotion.w * 30.0), 0.0, local.z, 1.0)).xyz;
    centre.y += rise * height;
    vColor.a *= smoothstep(0.0, 0.05, rise) * (1.0 - smoothstep(0.7, 1.0, rise)) * seen(centre);
    world = billboard(centre, aMotion.z * (0.6 + 0.8 * rise));
#elif KIND == 6
    vec3 centre = (model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float distanceToEye = length(centre - uEye);
    float pulse = 1.0 + 0.08 * sin(uTime * 2.5 + centre.x);
    vColor.a *= seen(centre);
    world = billboard(centre, aEffect.y * pulse * (0.6 + distanceToEye * 0.04));
#elif KIND == 7
    vLocal = local.xz;
    world = (model * vec4(local, 1.0)).xyz;
#elif KIND == 8
    float h = local.y / 60.0;
    world = (model * vec4(local, 1.0)).xyz;
    world.x += sin(TAU * aEffect.y + uTime * 0.35) * aEffect.z * h;
    world.z += cos(TAU * aEffect.y + uTime * 0.27) * aEffect.z * 0.5 * h;
    vHeight = h;
    vec3 foot = (model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 top = (model * vec4(0.0, 60.0, 0.0, 1.0)).xyz;
    top.x += sin(TAU * aEffect.y + uTime * 0.35) * aEffect.z;
    top.z += cos(TAU * aEffect.y + uTime * 0.27) * aEffect.z * 0.5;
    vAxisFoot = foot;
    vAxis = vec4(normalize(top - foot), length(mat3(model) * vec3(aPosition.x, 0.0, aPosition.z)) * 0.7071);
#else
    vec3 normal = aNormal;
    world = (model * vec4(local, 1.0)).xyz;
#endif
#if KIND <= 3
    lightAtVertex(world, mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * normal, aColor * aTint.rgb, aNormal0.w);
#elif KIND == 8
    vWorld = world;
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lit meshes with the floor's ripples and patches, caustics near the floor and fog that melts into
// the sky's gradient; particles, glows and shafts as soft additive shapes; the shadow as a soft disc.
inline constexpr std::string_view meshFragment = R"(
#if KIND <= 3
in vec3 vLit;
in vec3 vCausticTint;
in vec2 vPattern;
#if KIND == 3
in vec4 vFogged;
uniform float uRipples;
#else
#if KIND == 2
in float vNear;
#endif
flat in float vAlpha;
#endif
uniform float uTime;
uniform sampler2D uPattern;
#elif KIND == 8
in vec4 vColor;
in vec3 vWorld;
in float vHeight;
flat in vec3 vAxisFoot;
flat in vec4 vAxis;
uniform vec3 uEye;
uniform vec3 uFog;
#else
in vec4 vColor;
in vec2 vLocal;
#endif
layout(location = 0) out vec4 fragColor;

#if KIND <= 3

// A sine of period 1 to within 6%, from two parabolas: a sine costs a software GL far more.
vec2 wave(vec2 turns) {
    vec2 f = fract(turns + 0.5) - 0.5;
    return 8.0 * f * (1.0 - 2.0 * abs(f));
}

// The cell pattern drifting, warped by a slow swell: one fetch, and the web never repeats its dance.
float caustic(vec2 q) {
    vec2 swell = 0.07 * wave(q.yx * 2.0 + uTime * vec2(0.1432, 0.1114));
    return texture(uPattern, q + swell + vec2(0.021, 0.013) * uTime).r;
}
#endif

void main() {
#if KIND >= 4 && KIND <= 6
    // The fog and the nearness to the eye are in the vertex colour's alpha already.
    float r = length(vLocal);
#if KIND == 6
    float shape = pow(max(1.0 - r, 0.0), 2.2);
#elif KIND == 5
    float shape = smoothstep(1.0, 0.85, r) * (0.3 + 0.7 * smoothstep(0.4, 0.9, r)) + 0.6 * smoothstep(0.35, 0.0, length(vLocal - vec2(-0.35, 0.35)));
#else
    float shape = smoothstep(1.0, 0.2, r);
#endif
    fragColor = vec4(vColor.rgb, vColor.a * shape);
#elif KIND == 7
    float r = length(vLocal);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.25, 1.0, r)));
#elif KIND == 8
    float distanceToEye = length(vWorld - uEye);
    float into = clamp((distanceToEye - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    float clear = uFog.z > 0.5 ? 1.0 - into : 1.0;
    float h = vHeight;
    // Soft across: how near the ray through this pixel passes the shaft's centre line, so the box
    // reads as a round beam fading at its sides (front and back faces give the same value).
    vec3 ray = vWorld - uEye;
    vec3 across = cross(ray, vAxis.xyz);
    float miss = abs(dot(vAxisFoot - uEye, across)) / max(length(across), 0.0001);
    float q = clamp(miss / max(vAxis.w, 0.0001), 0.0, 1.0);
    float beam = (1.0 - q * q) * (1.0 - q * q);
    float fade = smoothstep(0.0, 0.08, h) * (1.0 - smoothstep(0.35, 1.0, h)) * smoothstep(4.0, 22.0, distanceToEye)
               * (1.0 - smoothstep(0.4 * uFog.y, uFog.y, distanceToEye));
    fragColor = vec4(vColor.rgb, vColor.a * beam * fade * clear);
#else
    vec3 color = vLit;
#if KIND == 3
    // The broad patches are in the floor's vertex colours; the ripples and grain are finer than its grid.
    vec4 fine = texture(uPattern, vPattern * 2.5);
    color = color * (1.0 + uRipples * (fine.g - 0.5) + 0.18 * (fine.b - 0.5)) + vFogged.rgb;
    float alpha = vFogged.a;
#else
    float alpha = vAlpha;
#endif
#if KIND == 2
    // A screen-door fade: no blending, so the stands stay in the opaque pass unsorted.
    float dither = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    if (vNear <= dither) discard;
#endif
    fragColor = vec4(color + vCausticTint * caustic(vPattern), alpha);
#endif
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

// The ray is normalized for each fragment, since the interpolated one has no unit length and the
// height is its y part. The cube makes the colour leave the horizon fast: at height 0.1 the level
// is 0.9, its cube 0.729, so the pixel is already 27% of the way to uTop. At height 0 both sides
// give uHorizon, so no seam shows. fogColor() in meshVertex holds the same formula and must change
// with it; otherwise fully fogged surfaces would stand out against the sky behind them, and the
// far plane drawn in to the fog's end would show as a cut.
inline constexpr std::string_view skyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    float height = normalize(vRay).y;
    float level = 1.0 - abs(height);
    vec3 color = mix(uHorizon, height >= 0.0 ? uTop : uBottom, 1.0 - level * level * level);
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

// The kind in vShape.w arrives as an interpolated float, so it is compared at half steps. The
// texture is read before the branches, where its derivatives are defined, so plain quads pay for a
// fetch too. An image is multiplied by the colour, while text scales only the alpha. For rounded
// corners vLocal is measured from the rectangle's centre: with half size 50 by 20 and radius 8,
// the point (50, 0) gives outside 0 and half alpha, and the corner (50, 20) gives about 3.3 and
// none. The fade is one pixel wide. Radius 0 skips it and leaves the quad's own edges.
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
    if (vShape.w > 2.5) {
        // A distance glyph: vLocal.x is the rim in pixels, vLocal.y pixels per texel step from the
        // edge, vShape.xyz the rim's colour.
        float d = (texel.r - 0.50196) * vLocal.y;
        float fill = clamp(d + 0.5, 0.0, 1.0);
        float edge = clamp(d + vLocal.x + 0.5, 0.0, 1.0);
        fragColor = vec4(mix(vShape.xyz, vColor.rgb, fill / max(edge, 0.0001)), vColor.a * edge);
        return;
    }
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
