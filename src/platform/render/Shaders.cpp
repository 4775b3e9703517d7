#include "platform/render/Shaders.h"

namespace engine {

const char* const Shaders::kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;

uniform mat4 uViewProj;
uniform vec2 uBend;        // pivot z, size x strength
uniform mat4 uLightVP;
uniform float uNormalBias; // world units the shadow lookup moves along the normal
uniform vec2 uGradRange;   // mesh-local y of the gradient's bottom and top

out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec3 vWorld;
out vec4 vShadow;
out float vReceive;

vec3 Bend(vec3 w) {
    float d = max(w.z - uBend.x, 0.0);
    w.y += uBend.y * d * d;
    return w;
}

void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec3 world = Bend((model * vec4(aPos, 1.0)).xyz);
    gl_Position = uViewProj * vec4(world, 1.0);
#ifndef SHADOW
    // Normals by the cofactor matrix (the inverse transpose times the determinant), with the
    // determinant's sign so that mirrored objects keep outward normals.
    vec3 c0 = iM0.xyz, c1 = iM1.xyz, c2 = iM2.xyz;
    mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vec3 n = normalize(cof * aNormal) * sign(dot(c0, cross(c1, c2)));
    vNormal = n;
    vWorld = world;
#ifdef GRADIENT
    float t = clamp((aPos.y - uGradRange.x) / max(uGradRange.y - uGradRange.x, 1e-5), 0.0, 1.0);
    vColor = mix(iEmission, iColor, t);
    vEmission = vec3(0.0);
#else
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
#endif
    vReceive = iEmission.a;
#ifdef SHADOWS
    vShadow = uLightVP * vec4(world + n * uNormalBias, 1.0);
#else
    vShadow = vec4(0.0);
#endif
#endif
}
)";

const char* const Shaders::kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec3 vWorld;
in vec4 vShadow;
in float vReceive;

uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uShadowSoft;
uniform float uShadowStrength;
uniform float uShadowTexel;    // 1 / map size
uniform float uShadowDistance;
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

float ShadowTap(vec3 p, vec2 o) { return texture(uShadowMap, vec3(p.xy + o * uShadowTexel, p.z)); }

float Shadow(float dist) {
    // Beyond the shadow distance nothing is shadowed: no lookup (most of a portrait view's far
    // ground and horizon).
    if (dist >= uShadowDistance) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s;
    if (uShadowSoft == 1) {
        s = 0.25 * (ShadowTap(p, vec2(-0.6, -0.6)) + ShadowTap(p, vec2(0.6, -0.6)) +
                    ShadowTap(p, vec2(-0.6, 0.6)) + ShadowTap(p, vec2(0.6, 0.6)));
    } else {
        s = ShadowTap(p, vec2(0.0));
    }
    // Fade out towards the shadow distance instead of ending in a hard line.
    float fade = smoothstep(uShadowDistance * 0.8, uShadowDistance, dist);
    return mix(s, 1.0, fade);
}

void main() {
#ifdef SHADOW
    fragColor = vec4(1.0);
#else
    float dist = length(vWorld - uCamPos);
    vec3 c;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = ndl;
#ifdef SHADOWS
    if (vReceive > 0.5 && ndl > 0.0) lit *= 1.0 - uShadowStrength * (1.0 - Shadow(dist));
#endif
    vec3 amb = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    c = vColor.rgb * (amb + uLightColor * lit) + vEmission;
#else
    c = vColor.rgb + vEmission;
#endif
#ifndef GRADIENT
    if (uFogOn == 1) {
        float f = clamp((uFogRange.y - dist) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
#endif
    fragColor = vec4(c, vColor.a);
#endif
}
)";

const char* const Shaders::kBackgroundVertex = R"(
out float vT;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const Shaders::kBackgroundFragment = R"(
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    // A little ordered noise hides the banding of a long gradient in 8 bits.
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    fragColor = mix(uBottom, uTop, clamp(vT, 0.0, 1.0)) + vec4(vec3(n / 255.0), 0.0);
}
)";

const char* const Shaders::kTextVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTex;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uBend;
uniform vec2 uAtlasSize;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec3 w = (uModel * vec4(aPos, 0.0, 1.0)).xyz;
    float d = max(w.z - uBend.x, 0.0);
    w.y += uBend.y * d * d;
    vWorld = w;
    vUv = aTex / uAtlasSize;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const Shaders::kTextFragment = R"(
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
uniform float uOutline;  // distance-field units
uniform vec3 uCamPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    vec4 c = uColor;
    float a = fill;
    if (uOutline > 0.0) {
        float edge = 0.5 - uOutline;
        float outer = smoothstep(edge - w, edge + w, d);
        c = mix(uOutlineColor, uColor, fill);
        a = outer;
    }
    if (uFogOn == 1) {
        float f = clamp((uFogRange.y - length(vWorld - uCamPos)) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = vec4(c.rgb, c.a * a);
    if (fragColor.a < 0.01) discard;
}
)";

const char* const Shaders::kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEdge;
uniform vec2 uScreen;
uniform vec2 uAtlasSize;
uniform float uDepth;
out vec2 vUv;
out vec4 vColor;
out vec2 vEdge;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, uDepth, 1.0);
    vUv = aUv / uAtlasSize;
    vColor = aColor;
    vEdge = aEdge;
}
)";

// The atlas holds distance fields: 0.5 is the edge. vEdge.x moves the cut (outlines), vEdge.y
// widens the ramp (soft shadows); otherwise the ramp is about one screen pixel wide.
const char* const Shaders::kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vEdge;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    w = max(w, vEdge.y);
    float a = smoothstep(vEdge.x - w, vEdge.x + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
    if (fragColor.a <= 0.002) discard;
}
)";

const char* const Shaders::kFillVertex = R"(
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float(gl_VertexID & 1) * 4.0 - 1.0, float(gl_VertexID & 2) * 2.0 - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const Shaders::kFillFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace engine
