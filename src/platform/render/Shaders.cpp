/*
 * Holds the GLSL for five vertex and fragment pairs: meshes, background, world text, overlay and
 * flat fill. The sources carry no #version line, so one must be put in front, followed for the
 * mesh pair by the defines that pick a variant; both mesh stages need the same defines. Meshes and
 * text bend the world with the same formula, and a change to one must reach the other or labels
 * drift off their surroundings. With uBend (10, -0.01), a point at z 30 has d = 20 and sinks by 4.
 */
#include "platform/render/Shaders.h"

namespace engine {

// The mesh shaders light per vertex (the meshes are flat-shaded low-poly: a face's normal is
// the same at its corners) and leave the pixel only what varies inside a face: the shadow
// lookup and the fog. A software rasteriser pays for every instruction of every pixel.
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
#ifdef SKINNED
// A skinned renderer's pieces in one mesh: each vertex is posed by its piece's bone (a zero
// matrix, for a bone switched off, collapses its triangles to a point: nothing is drawn).
layout(location = 9) in float aBone;
uniform mat4 uBones[MAX_BONES];
#endif

uniform mat4 uViewProj;
uniform vec2 uBend;        // pivot z, size x strength
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform mat4 uLightVP;
uniform float uNormalBias; // world units the shadow lookup moves along the normal
uniform vec2 uGradRange;   // mesh-local y of the gradient's bottom and top

out vec3 vBase;    // ambient light and emission: what stays in a shadow
out vec3 vDirect;  // the directional light's part, which a shadow takes away
out float vAlpha;
out vec3 vEye;     // from the camera (exact when interpolated): fog and the shadow's fade
out vec3 vShadow;  // shadow-map coordinate and depth (the light's projection is orthographic)

vec3 Bend(vec3 w) {
    float d = max(w.z - uBend.x, 0.0);
    w.y += uBend.y * d * d;
    return w;
}

void main() {
#ifdef SKINNED
    mat4 model = uBones[int(aBone + 0.5)];
#else
    mat4 model = mat4(iM0, iM1, iM2, iM3);
#endif
    vec3 world = Bend((model * vec4(aPos, 1.0)).xyz);
    gl_Position = uViewProj * vec4(world, 1.0);
#ifndef SHADOW
    vEye = world - uCamPos;
    vDirect = vec3(0.0);
    vShadow = vec3(0.0);
#ifdef GRADIENT
    float t = clamp((aPos.y - uGradRange.x) / max(uGradRange.y - uGradRange.x, 1e-5), 0.0, 1.0);
    vec4 col = mix(iEmission, iColor, t);
    vBase = col.rgb;
#else
    vec4 col = aColor * iColor;
#ifdef LIT
    // Normals by the cofactor matrix (the inverse transpose times the determinant), with the
    // determinant's sign so that mirrored objects keep outward normals.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vec3 n = normalize(cof * aNormal) * sign(dot(c0, cross(c1, c2)));
    vec3 amb = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    vBase = col.rgb * amb + iEmission.rgb;
    vec3 direct = col.rgb * uLightColor * max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    // iEmission.a: whether the renderer receives shadows.
    if (iEmission.a > 0.5) {
        vDirect = direct;
    } else {
        vBase += direct;
    }
    vShadow = (uLightVP * vec4(world + n * uNormalBias, 1.0)).xyz * 0.5 + 0.5;
#else
    vBase += direct;
#endif
#else
    vBase = col.rgb + iEmission.rgb;
#endif
#endif
    vAlpha = col.a;
#endif
}
)";

const char* const Shaders::kMeshFragment = R"(
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in vec3 vEye;
in vec3 vShadow;

uniform vec2 uFog;           // clear share = clamp(uFog.x + uFog.y * distance): 1 near, 0 at the end
uniform vec3 uFogColor;
uniform float uShadowStrength;
uniform float uShadowTexel;  // 1 / map size
uniform vec2 uShadowFade;    // fade = clamp(uShadowFade.x + uShadowFade.y * distance), smoothed
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

void main() {
#ifdef SHADOW
    fragColor = vec4(1.0);
#else
    vec3 c = vBase;
    float dist = length(vEye);
#ifdef SHADOWS
    // Outside the map the border reads as lit; beyond its depth range too.
    vec3 p = vec3(vShadow.xy, min(vShadow.z, 1.0));
#ifdef SOFT
    float s = 0.25 * (texture(uShadowMap, p + vec3(-0.6, -0.6, 0.0) * uShadowTexel) +
                      texture(uShadowMap, p + vec3(0.6, -0.6, 0.0) * uShadowTexel) +
                      texture(uShadowMap, p + vec3(-0.6, 0.6, 0.0) * uShadowTexel) +
                      texture(uShadowMap, p + vec3(0.6, 0.6, 0.0) * uShadowTexel));
#else
    float s = texture(uShadowMap, p);
#endif
    // Shadows fade out towards the shadow distance instead of ending in a hard line.
    float t = clamp(uShadowFade.x + uShadowFade.y * dist, 0.0, 1.0);
    float fade = t * t * (3.0 - 2.0 * t);
    c += vDirect * (1.0 - uShadowStrength * (1.0 - s) * (1.0 - fade));
#endif
#ifndef GRADIENT
    c = mix(uFogColor, c, clamp(uFog.x + uFog.y * dist, 0.0, 1.0));
#endif
    fragColor = vec4(c, vAlpha);
#endif
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), and the parts past 1 are
// clipped away. vT therefore runs from 0 at the bottom of the viewport to 1 at its top. Depth
// lands exactly on the far plane, so against a buffer cleared to 1 a depth test must accept equal
// values, or the background vanishes.
const char* const Shaders::kBackgroundVertex = R"(
out float vT;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The noise stays within half an 8-bit step either way and is the same for all three channels, so
// it shifts brightness and not hue. It depends only on the pixel's position, so the pattern holds
// still between frames. Alpha gets none.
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

// Glyph corners lie in the text's own z = 0 plane until uModel places them. aTex counts atlas
// texels, so uAtlasSize must be the size of the texture bound: texel 256 of 1024 becomes 0.25.
// vWorld is taken after the bend, so fog uses the distance to where the letter is seen.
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

// Positions are pixels from the bottom-left, since y is not flipped: on a 1920 x 1080 screen (0,
// 0) maps to (-1, -1) and (960, 540) to the centre. uDepth gives the whole draw one depth, between
// -1 and 1 or it is clipped.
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

// Gives the same three corners as the background's triangle, but at mid depth. No rectangle comes
// in here, so limiting the fill to one takes the scissor or the viewport.
const char* const Shaders::kFillVertex = R"(
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float(gl_VertexID & 1) * 4.0 - 1.0, float(gl_VertexID & 2) * 2.0 - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Writes the colour as given; its alpha acts as opacity only while blending is on.
const char* const Shaders::kFillFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace engine
