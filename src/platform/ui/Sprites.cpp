/*
 * Builds the built-in icons and stretchable panels from distance functions and keeps sprites in
 * one registry by name. The shape functions give the distance at a point in sprite pixels;
 * Builtins pairs them with coloured layers, which refer to shapes by position in the list, and
 * fills the registry on first use. Get looks among the finished sprites, then runs a waiting lazy
 * maker, and otherwise warns and returns null. Register may replace a sprite, but the old one is
 * kept so that pointers handed out earlier stay valid.
 */
#include "platform/ui/Sprites.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/ui/SdfShapes.h"
#include "platform/ui/UiAtlasCache.h"

namespace engine {
namespace {

using glm::vec2;
using glm::vec4;
using Shape = Sprite::Shape;

constexpr float kIcon = 128;   // icons are 128 x 128 sprite pixels
// Must stay below the sprite's range, 10 by default, or the field is already flat where the rim
// should end.
constexpr float kOutline = 5;  // dark rim around the icons, sprite pixels
const vec2 kMid(64, 64);

vec4 Rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

SpriteLayer Layer(int shape, vec4 top, vec4 bottom, float grow = 0) {
    SpriteLayer l;
    l.shape = shape;
    l.color = top;
    l.colorBottom = bottom;
    l.grow = grow;
    return l;
}
SpriteLayer Flat(int shape, vec4 c, float grow = 0) {
    return Layer(shape, c, c, grow);
}

const vec4 kInk = Rgb(0.16f, 0.12f, 0.18f);  // outline colour of the light icons

// A name is looked up in sprites first, so a maker still waiting in lazy under the same name is
// ignored. The transparent std::less<> lets a string_view be searched without building a string.
struct Registry {
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    std::vector<std::unique_ptr<Sprite>> retired;
    std::set<std::string, std::less<>> warned;
    std::map<std::string, std::function<std::unique_ptr<Sprite>()>, std::less<>> lazy;
};

// Only for filling a new registry: a repeated name would destroy the earlier sprite instead of
// retiring it. Shapes passed here must come from code that BuildKey covers, or the cache could
// return an outdated field.
void Add(Registry& r, std::string name, std::vector<Shape> shapes, std::vector<SpriteLayer> layers,
         vec2 size = vec2(kIcon), vec4 border = vec4(0), float range = 10.0f) {
    auto s = std::make_unique<Sprite>(name, size, std::move(shapes), std::move(layers), border, range);
    s->recipeKey(UiAtlasCache::BuildKey());  // this file's shapes: their sources are in the key
    r.sprites[std::move(name)] = std::move(s);
}

// A white icon with a dark rim: shape 0 is the whole silhouette.
void AddLightIcon(Registry& r, std::string name, Shape silhouette) {
    Add(r, std::move(name), {std::move(silhouette)},
        {Flat(0, kInk, kOutline), Layer(0, Rgb(1, 1, 1), Rgb(0.86f, 0.89f, 0.95f))});
}

float ArrowUp(vec2 p) {
    // Static because the function runs for each texel, 16384 times for a 128 x 128 icon; the list
    // is built once.
    static const std::vector<vec2> pts = {{64, 116}, {112, 66}, {82, 66}, {82, 14},
                                          {46, 14},  {46, 66},  {16, 66}};
    // The tip at 116 grows to 119 by rounding and to 124 with the rim, still inside the 128-pixel
    // sprite.
    return sdf::Round(sdf::Polygon(p, pts), 3);
}

float CoinRim(vec2 p) {
    return sdf::Circle(p, kMid, 56);
}
float CoinFace(vec2 p) {
    return sdf::Circle(p, kMid, 43);
}
float CoinMark(vec2 p) {
    return sdf::Round(sdf::Star(p, kMid + vec2(0, -1), 24, 0.5f), 2);
}

float GemOutline(vec2 p) {
    static const std::vector<vec2> pts = {{40, 106}, {88, 106}, {116, 80}, {64, 14}, {12, 80}};
    return sdf::Round(sdf::Polygon(p, pts), 2);
}
float GemCrown(vec2 p) {
    static const std::vector<vec2> pts = {{40, 106}, {88, 106}, {116, 80}, {12, 80}};
    return sdf::Intersect(sdf::Round(sdf::Polygon(p, pts), 2), GemOutline(p));
}
float GemCore(vec2 p) {
    static const std::vector<vec2> pts = {{42, 80}, {86, 80}, {64, 18}};
    return sdf::Polygon(p, pts);
}
float GemShine(vec2 p) {
    static const std::vector<vec2> pts = {{44, 102}, {60, 102}, {52, 84}, {36, 84}};
    return sdf::Polygon(p, pts);
}

float LockShackle(vec2 p) {
    float d = sdf::Ring(sdf::Circle(p, vec2(64, 80), 24), 12);
    // 78 - p.y is negative above y = 78, so only the upper part of the ring remains. The ring
    // covers radii 18 to 30, which puts its left end at about x 34 to 46, the width of the box
    // that continues it as a leg.
    d = sdf::Intersect(d, 78 - p.y);
    d = sdf::Union(d, sdf::Box(p, vec2(40, 70), vec2(6, 10)));
    return sdf::Union(d, sdf::Box(p, vec2(88, 70), vec2(6, 10)));
}
float LockBody(vec2 p) {
    return sdf::Box(p, vec2(64, 42), vec2(42, 32), 10);
}
float LockHole(vec2 p) {
    return sdf::Union(sdf::Circle(p, vec2(64, 48), 8), sdf::Box(p, vec2(64, 36), vec2(4, 11), 2));
}

float CameraBody(vec2 p) {
    return sdf::Box(p, vec2(52, 64), vec2(40, 30), 10);
}
float CameraLens(vec2 p) {
    static const std::vector<vec2> pts = {{88, 64}, {116, 88}, {116, 40}};
    return sdf::Round(sdf::Polygon(p, pts), 3);
}

float PlayTriangle(vec2 p) {
    static const std::vector<vec2> pts = {{50, 88}, {90, 64}, {50, 40}};
    return sdf::Round(sdf::Polygon(p, pts), 4);
}

float StarShape(vec2 p) {
    // The centre is below 64 because a star reaches further up than down: 54 above against 54 *
    // 0.81 = 44 below. Centred at y = 60 it runs from about 16 to 114 before rounding, nearly
    // balanced around 64.
    return sdf::Round(sdf::Star(p, vec2(64, 60), 54, 0.5f), 5);
}
float StarShine(vec2 p) {
    return sdf::Round(sdf::Star(p, vec2(64, 62), 30, 0.5f), 3);
}

float CupShape(vec2 p) {
    // p.y - 108 is negative below y = 108, so the circle loses its top and becomes a bowl.
    float bowl = sdf::Intersect(sdf::Circle(p, vec2(64, 98), 36), p.y - 108);
    bowl = sdf::Union(bowl, sdf::Box(p, vec2(64, 104), vec2(38, 6), 2));
    const float handles = sdf::Union(sdf::Ring(sdf::Circle(p, vec2(28, 90), 14), 7),
                                     sdf::Ring(sdf::Circle(p, vec2(100, 90), 14), 7));
    // Each handle ring keeps only its outer part: x below 40 on the left, above 88 on the right.
    float d = sdf::Union(bowl, sdf::Intersect(handles, p.x < 64 ? p.x - 40 : 88 - p.x));
    d = sdf::Union(d, sdf::Box(p, vec2(64, 50), vec2(8, 16)));
    d = sdf::Union(d, sdf::Box(p, vec2(64, 36), vec2(18, 5), 2));
    return sdf::Union(d, sdf::Box(p, vec2(64, 22), vec2(30, 9), 4));
}
float CupShine(vec2 p) {
    return sdf::Intersect(sdf::Ring(sdf::Circle(p, vec2(64, 98), 26), 6),
                          sdf::Intersect(p.y - 100, p.x - 56));
}

float FingerShape(vec2 p) {
    float d = sdf::Segment(p, vec2(58, 112), vec2(58, 60), 11);
    d = sdf::Union(d, sdf::Box(p, vec2(70, 46), vec2(28, 26), 14));
    d = sdf::Union(d, sdf::Segment(p, vec2(44, 58), vec2(30, 76), 9));
    return sdf::Union(d, sdf::Box(p, vec2(72, 16), vec2(24, 9), 3));
}
float FingerCuff(vec2 p) {
    // Same box as the last part of FingerShape; change both together, or the cuff's colour leaves
    // the silhouette.
    return sdf::Box(p, vec2(72, 16), vec2(24, 9), 3);
}

float HatShape(vec2 p) {
    return sdf::Union(sdf::Box(p, vec2(64, 30), vec2(58, 9), 8), sdf::Box(p, vec2(64, 70), vec2(36, 38), 8));
}
float HatBand(vec2 p) {
    return sdf::Intersect(sdf::Box(p, vec2(64, 46), vec2(36, 8)), HatShape(p));
}

float CapShape(vec2 p) {
    const float dome = sdf::Intersect(sdf::Circle(p, vec2(56, 36), 50), 36 - p.y);
    const float visor = sdf::Ellipse(p, vec2(94, 38), vec2(30, 11));
    return sdf::Union(sdf::Union(dome, visor), sdf::Circle(p, vec2(56, 90), 7));
}
float CapVisor(vec2 p) {
    return sdf::Ellipse(p, vec2(94, 38), vec2(30, 11));
}

float CrownShape(vec2 p) {
    static const std::vector<vec2> pts = {{16, 28},  {112, 28}, {118, 98}, {88, 66},
                                          {64, 108}, {40, 66},  {10, 98}};
    return sdf::Round(sdf::Polygon(p, pts), 3);
}
float CrownBand(vec2 p) {
    // The band's straight lower corners would stick out past the rounded crown: (12, 26) is 4.5
    // from the polygon corner (16, 28), but the rounding is 3.
    return sdf::Intersect(sdf::Box(p, vec2(64, 34), vec2(52, 8)), CrownShape(p));
}
float CrownGems(vec2 p) {
    float d = sdf::Circle(p, vec2(64, 60), 8);
    d = sdf::Union(d, sdf::Circle(p, vec2(36, 52), 5));
    return sdf::Union(d, sdf::Circle(p, vec2(92, 52), 5));
}

float GearShape(vec2 p) {
    const vec2 q = p - kMid;
    const float step = 6.28318531f / 8.0f;
    const float a = std::atan2(q.y, q.x);
    // Angle of the nearest tooth, in steps of 45 degrees. A point at 50 degrees gives round(50 /
    // 45) = 1, and turning it back by 45 leaves 5, so the single tooth below on the +x axis stands
    // for all eight.
    const float sector = std::round(a / step) * step;
    const vec2 r = sdf::Rotate(q, vec2(0), -glm::degrees(sector));
    float d = sdf::Union(sdf::Circle(q, vec2(0), 40), sdf::Box(r, vec2(46, 0), vec2(12, 11), 3));
    return sdf::Subtract(d, sdf::Circle(q, vec2(0), 15));
}

float CloseShape(vec2 p) {
    return sdf::Union(sdf::Segment(p, vec2(32, 32), vec2(96, 96), 13),
                      sdf::Segment(p, vec2(32, 96), vec2(96, 32), 13));
}
float PlusShape(vec2 p) {
    return sdf::Union(sdf::Segment(p, vec2(64, 22), vec2(64, 106), 13),
                      sdf::Segment(p, vec2(22, 64), vec2(106, 64), 13));
}
float CheckShape(vec2 p) {
    return sdf::Union(sdf::Segment(p, vec2(24, 66), vec2(52, 38), 13),
                      sdf::Segment(p, vec2(52, 38), vec2(106, 94), 13));
}

Registry& Builtins() {
    static Registry r = [] {
        Registry reg;
        const vec4 white(1);
        const vec4 goldTop = Rgb(1.0f, 0.90f, 0.36f), goldBottom = Rgb(1.0f, 0.66f, 0.10f);
        const vec4 goldDark = Rgb(0.86f, 0.52f, 0.06f), goldInk = Rgb(0.42f, 0.22f, 0.02f);

        Add(reg, "coin", {CoinRim, CoinFace, CoinMark},
            {Flat(0, goldInk, kOutline), Layer(0, goldDark, Rgb(0.78f, 0.44f, 0.04f)),
             Layer(1, goldTop, goldBottom), Flat(2, Rgb(0.93f, 0.6f, 0.08f))});

        const vec4 gemInk = Rgb(0.05f, 0.16f, 0.36f);
        Add(reg, "diamond", {GemOutline, GemCrown, GemCore, GemShine},
            {Flat(0, gemInk, kOutline), Layer(0, Rgb(0.2f, 0.72f, 1.0f), Rgb(0.1f, 0.42f, 0.95f)),
             Layer(1, Rgb(0.62f, 0.94f, 1.0f), Rgb(0.42f, 0.84f, 1.0f)),
             Layer(2, Rgb(0.38f, 0.86f, 1.0f), Rgb(0.2f, 0.6f, 1.0f)), Flat(3, Rgb(1, 1, 1, 0.85f))});

        // Shape 0 joins shackle and body so that a single rim runs around both. The shackle layer
        // comes before the body, whose top at y = 74 covers the leg ends at 60.
        Add(reg, "lock",
            {[](vec2 p) { return sdf::Union(LockShackle(p), LockBody(p)); }, LockShackle, LockBody, LockHole},
            {Flat(0, kInk, kOutline), Layer(1, Rgb(0.86f, 0.88f, 0.92f), Rgb(0.58f, 0.62f, 0.68f)),
             Layer(2, goldTop, goldBottom), Flat(3, Rgb(0.36f, 0.2f, 0.04f))});

        Add(reg, "video", {[](vec2 p) { return sdf::Union(CameraBody(p), CameraLens(p)); }},
            {Flat(0, kInk, kOutline), Layer(0, white, Rgb(0.86f, 0.89f, 0.95f))});
        Add(reg, "play", {[](vec2 p) { return sdf::Circle(p, kMid, 56); }, PlayTriangle},
            {Flat(0, kInk, kOutline), Layer(0, Rgb(1.0f, 0.42f, 0.5f), Rgb(0.9f, 0.18f, 0.32f)),
             Flat(1, white)});

        Add(reg, "star", {StarShape, StarShine},
            {Flat(0, goldInk, kOutline), Layer(0, goldTop, goldBottom),
             Flat(1, Rgb(1.0f, 0.95f, 0.6f, 0.7f))});
        Add(reg, "star_empty", {StarShape},
            {Flat(0, Rgb(0.14f, 0.14f, 0.2f), kOutline),
             Layer(0, Rgb(0.56f, 0.6f, 0.68f), Rgb(0.38f, 0.42f, 0.5f))});

        Add(reg, "cup", {CupShape, CupShine},
            {Flat(0, goldInk, kOutline), Layer(0, goldTop, goldBottom),
             Flat(1, Rgb(1.0f, 0.97f, 0.7f, 0.75f))});

        Add(reg, "finger", {FingerShape, FingerCuff},
            {Flat(0, kInk, kOutline), Layer(0, white, Rgb(0.88f, 0.9f, 0.96f)),
             Layer(1, Rgb(0.36f, 0.62f, 1.0f), Rgb(0.2f, 0.42f, 0.9f))});

        AddLightIcon(reg, "arrow_up", ArrowUp);
        AddLightIcon(reg, "arrow_down", [](vec2 p) { return ArrowUp(sdf::Rotate(p, kMid, 180)); });
        // Rotating the sample point turns the picture the other way: for a point left of the
        // centre, (-40, 0), -90 degrees gives (0, 40), the side of the arrow's tip, so the arrow
        // points left.
        AddLightIcon(reg, "arrow_left", [](vec2 p) { return ArrowUp(sdf::Rotate(p, kMid, -90)); });
        AddLightIcon(reg, "arrow_right", [](vec2 p) { return ArrowUp(sdf::Rotate(p, kMid, 90)); });

        Add(reg, "hat", {HatShape, HatBand},
            {Flat(0, Rgb(0.05f, 0.05f, 0.08f), kOutline),
             Layer(0, Rgb(0.3f, 0.3f, 0.38f), Rgb(0.12f, 0.12f, 0.16f)), Flat(1, Rgb(0.92f, 0.22f, 0.28f))});
        Add(reg, "cap", {CapShape, CapVisor},
            {Flat(0, Rgb(0.2f, 0.04f, 0.06f), kOutline),
             Layer(0, Rgb(1.0f, 0.36f, 0.32f), Rgb(0.84f, 0.14f, 0.16f)), Flat(1, Rgb(0.7f, 0.1f, 0.12f))});
        Add(reg, "crown", {CrownShape, CrownBand, CrownGems},
            {Flat(0, goldInk, kOutline), Layer(0, goldTop, goldBottom), Flat(1, goldDark),
             Layer(2, Rgb(1.0f, 0.35f, 0.45f), Rgb(0.85f, 0.1f, 0.25f))});

        AddLightIcon(reg, "gear", GearShape);
        AddLightIcon(reg, "close", CloseShape);
        AddLightIcon(reg, "plus", PlusShape);
        AddLightIcon(reg, "check", CheckShape);

        Add(reg, "circle", {[](vec2 p) { return sdf::Circle(p, kMid, 62); }}, {Flat(0, white)});
        Add(reg, "ring", {[](vec2 p) { return sdf::Ring(sdf::Circle(p, kMid, 54), 14); }}, {Flat(0, white)});
        // The blur of 58 needs a range above it, hence 60 in place of the default 10. From radius
        // 4 the field falls to 0 at 4 + 60 = 64, the middle of the sprite's sides.
        Add(reg, "glow", {[](vec2 p) { return sdf::Circle(p, kMid, 4); }}, {[] {
                SpriteLayer l = Flat(0, vec4(1));
                l.grow = 0;
                l.softness = 58;
                return l;
            }()},
            vec2(kIcon), vec4(0), 60.0f);

        // Nine-sliced pieces: 96 x 96 with 40-pixel corners (corner radius 28).
        const vec2 panelSize(96);
        const vec4 panelBorder(40);
        // The box starts at 2 and its corner curve ends at 2 + 28 = 30, inside the fixed 40
        // pixels, so stretching affects straight edges only.
        const Shape panel = [](vec2 p) { return sdf::Box(p, vec2(48), vec2(46), 28); };
        Add(reg, "panel", {panel}, {Flat(0, white)}, panelSize, panelBorder);
        // Adding 5 moves the panel's edge inwards and the ring of width 10 reaches back to it, so
        // the outline covers panel distances from -10 to 0 and stays within the panel: -3 gives 2
        // - 5 = -3, inside, and 1 gives 6 - 5 = 1, outside.
        Add(reg, "panel_outline", {[panel](vec2 p) { return sdf::Ring(panel(p) + 5, 10); }}, {Flat(0, white)},
            panelSize, panelBorder);
        Add(reg, "shadow", {panel}, {[] {
                SpriteLayer l = Flat(0, Rgb(0, 0, 0, 0.35f));
                l.softness = 9;
                l.grow = -1;
                return l;
            }()},
            panelSize, panelBorder);
        {
            // A bright button: soft shadow, a darker lip at the bottom, the face with a vertical
            // gradient and a gloss band near the top.
            SpriteLayer shadow = Flat(0, Rgb(0, 0, 0, 0.28f));
            shadow.offset = vec2(0, -5);
            shadow.softness = 6;
            SpriteLayer lip = Layer(0, Rgb(0.62f, 0.62f, 0.62f), Rgb(0.55f, 0.55f, 0.55f));
            SpriteLayer face = Layer(0, Rgb(1, 1, 1), Rgb(0.84f, 0.84f, 0.84f));
            // Lifts the face's bottom edge by 10 pixels, which leaves the darker lip visible
            // beneath.
            face.inset = vec4(0, 10, 0, 0);
            SpriteLayer gloss = Flat(1, Rgb(1, 1, 1, 0.3f));
            Add(reg, "button", {panel, [](vec2 p) { return sdf::Box(p, vec2(48, 72), vec2(36, 9), 9); }},
                {shadow, lip, face, gloss}, panelSize, panelBorder);
        }
        // A pill for progress bars: 48 x 48, corners as wide as half the bar.
        Add(reg, "bar", {[](vec2 p) { return sdf::Box(p, vec2(24), vec2(23), 23); }}, {Flat(0, white)},
            vec2(48), vec4(24));
        return reg;
    }();
    return r;
}

}  // namespace

const Sprite* Sprites::Get(std::string_view name) {
    Registry& r = Builtins();
    auto it = r.sprites.find(name);
    if (it != r.sprites.end()) return it->second.get();
    if (auto lazy = r.lazy.find(name); lazy != r.lazy.end()) {
        // The maker is taken out before it runs, so it runs at most once per registration; if it
        // asks for its own name it gets null instead of calling itself again.
        auto make = std::move(lazy->second);
        r.lazy.erase(lazy);
        // Register files the sprite under its own name, so the maker has to give it the name it
        // was registered with, or the next Get finds nothing.
        if (std::unique_ptr<Sprite> made = make ? make() : nullptr) return Register(std::move(made));
    }
    if (r.warned.insert(std::string(name)).second)
        Log::Warning("no sprite named \"" + std::string(name) + "\"");
    return nullptr;
}

// The sprite must not be null, since its name is read at once. Later lookups get the new sprite,
// while holders of the old pointer keep the old picture.
const Sprite* Sprites::Register(std::unique_ptr<Sprite> sprite) {
    Registry& r = Builtins();
    const Sprite* raw = sprite.get();
    auto it = r.sprites.find(sprite->name());
    if (it != r.sprites.end()) {
        r.retired.push_back(std::move(it->second));
        it->second = std::move(sprite);
    } else {
        const std::string name = sprite->name();
        r.sprites.emplace(name, std::move(sprite));
    }
    return raw;
}

// Does nothing once a sprite of that name exists; a second maker for a waiting name replaces the
// first.
void Sprites::RegisterLazy(std::string name, std::function<std::unique_ptr<Sprite>()> make) {
    Registry& r = Builtins();
    if (r.sprites.count(name)) return;
    r.lazy[std::move(name)] = std::move(make);
}

bool Sprites::Made(std::string_view name) {
    // False for a name whose maker is still waiting; the maker is not run.
    return Builtins().sprites.count(name) > 0;
}

std::vector<std::string> Sprites::Names() {
    std::vector<std::string> out;
    // Names come out in the map's sorted order, without those still waiting in lazy.
    for (auto& [name, s] : Builtins().sprites) out.push_back(name);
    return out;
}

}  // namespace engine
