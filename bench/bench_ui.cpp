// UI timings per frame for a screen of 200 widgets (50 buttons, each with a background image,
// an icon, a label and a counter): the layout pass that places every rectangle, the text layout
// of the labels whose text changed, and pointer hit tests. Also the CPU side of drawing (the
// vertex batch) and single text layouts.
//
//   build/<dir>/bench/bench_ui
//   build/<dir>/bench/bench_ui --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBatch.h"
#include "platform/ui/CanvasTree.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiAtlasCache.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct Screen {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::vector<Text*> texts;
    std::vector<glm::vec2> probes;  // window points to hit-test

    Screen() {
        Input::Reset();
        Input::screenSize({540, 960});
        GameObject* canvas = scene->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* list = scene->CreateGameObject("List", &canvas->transform());
        RectTransform::Of(*list)->Stretch({40, 200}, {-40, -200});
        for (int i = 0; i < 50; ++i) {
            const float x = (i % 2 == 0) ? -250.0f : 250.0f;
            const float y = 700.0f - 60.0f * static_cast<float>(i / 2);
            GameObject* b = scene->CreateGameObject("Button" + std::to_string(i), &list->transform());
            RectTransform::Of(*b)->Place({0.5f, 0.5f}, {x, y}, {460, 56});
            b->AddComponent<Image>()->sprite("button");
            b->GetComponent<Image>()->type(Image::Type::Sliced);
            b->AddComponent<Button>();
            GameObject* icon = scene->CreateGameObject("Icon", &b->transform());
            RectTransform::Of(*icon)->Place({0, 0.5f}, {30, 0}, {44, 44});
            icon->AddComponent<Image>()->sprite("coin");
            GameObject* label = scene->CreateGameObject("Label", &b->transform());
            RectTransform::Of(*label)->Stretch({60, 0}, {-120, 0});
            auto* t = label->AddComponent<Text>();
            t->text(i % 3 == 0 ? "ПРОКАЧКА " + std::to_string(i) : "UPGRADE ROCKET " + std::to_string(i));
            t->fontSize(26);
            t->alignment(TextAnchor::MiddleLeft);
            t->outlineWidth(3);
            texts.push_back(t);
            GameObject* counter = scene->CreateGameObject("Price", &b->transform());
            RectTransform::Of(*counter)->Place({1, 0.5f}, {-60, 0}, {110, 50});
            auto* c = counter->AddComponent<Text>();
            c->text(std::to_string(100 * i));
            c->fontSize(28);
            c->bestFit(true);
            texts.push_back(c);
        }
        for (int i = 0; i < 8; ++i)
            probes.push_back({70.0f + 50.0f * static_cast<float>(i), 150.0f + 90.0f * static_cast<float>(i)});
        CanvasTree warm;
        warm.Build(Input::screenSize(), scene.get());
        for (Text* t : texts) t->layout();
    }
    ~Screen() { Input::Reset(); }
};

// One frame: lay out every rectangle, lay out the changed texts, hit-test a few points.
void Frame(Screen& s, CanvasTree& tree, int changedTexts, long long frame) {
    for (int i = 0; i < changedTexts; ++i) {
        Text* t = s.texts[static_cast<std::size_t>((frame * 7 + i) % static_cast<long long>(s.texts.size()))];
        t->text(std::to_string(frame * 13 + i));
    }
    tree.Build(Input::screenSize(), s.scene.get());
    for (const CanvasTree::Node& n : tree.nodes())
        if (auto* t = dynamic_cast<Text*>(n.graphic)) benchmark::DoNotOptimize(&t->LayoutFor(n.rect.size()));
    for (glm::vec2 p : s.probes) benchmark::DoNotOptimize(tree.Raycast(Canvas::ScreenToWorld(p)));
}

void BM_UiFrame(benchmark::State& state) {
    Screen s;
    CanvasTree tree;
    const int changed = static_cast<int>(state.range(0));
    long long frame = 0;
    for (auto _ : state) Frame(s, tree, changed, ++frame);
    state.counters["widgets"] = static_cast<double>(tree.nodes().size());
    state.counters["texts changed"] = changed;
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    Screen s;
    CanvasTree tree;
    tree.Build(Input::screenSize(), s.scene.get());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.Raycast(Canvas::ScreenToWorld(s.probes[i++ % s.probes.size()])));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kNanosecond);

void BM_CanvasBatch(benchmark::State& state) {
    Screen s;
    CanvasTree tree;
    CanvasBatch batch;
    tree.Build(Input::screenSize(), s.scene.get());
    batch.Build(tree);  // first build rasterises the glyphs and sprites
    for (auto _ : state) {
        tree.Build(Input::screenSize(), s.scene.get());
        batch.Build(tree);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(batch.vertices().size());
}
BENCHMARK(BM_CanvasBatch)->Unit(benchmark::kMicrosecond);

void BM_TextLayout(benchmark::State& state) {
    TextSettings ts;
    ts.font = &Font::Bold();
    ts.fontSize = 40;
    ts.bestFit = state.range(0) != 0;
    ts.minSize = 10;
    ts.maxSize = 60;
    const std::string text = "FLY OVER 2000m TO ENABLE PARACHUTE";
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build(text, ts, {400, 160}).glyphs().size());
}
BENCHMARK(BM_TextLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The distance fields of every Latin and Cyrillic capital and small letter of the bold face,
// paid once per glyph the first time it is drawn: rasterised (0), or read back from the UI
// atlas cache an earlier start filled (1); the time is per glyph.
void BM_GlyphFields(benchmark::State& state) {
    std::u32string letters;
    for (char32_t c = U'A'; c <= U'Z'; ++c) letters += {c, static_cast<char32_t>(c + 32)};
    for (char32_t c = 0x410; c < 0x450; ++c) letters.push_back(c);
    const std::string face = std::string(LIFTOFF_FONT_DIR) + "/DejaVuSans-Bold.ttf";
    testsupport::TempDir dir("bench-uicache");
    if (state.range(0)) {
        UiAtlasCache::Use(dir / "ui");
        Font warm(face);
        for (char32_t c : letters) warm.Region(warm.GetGlyph(c));
    }
    for (auto _ : state) {
        Font font(face);
        for (char32_t c : letters) benchmark::DoNotOptimize(font.Region(font.GetGlyph(c)).w);
        if (UiAtlas::Instance().full()) state.SkipWithError("atlas full");
    }
    UiAtlasCache::Use("");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * letters.size()));
}
BENCHMARK(BM_GlyphFields)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The fields of every shape of every built-in sprite: rasterised (0), or read from the cache (1);
// per field. Measured beside the atlas, which they would soon fill.
void BM_SpriteFields(benchmark::State& state) {
    struct Item {
        const Sprite* sprite;
        int shape;
        std::string name;
    };
    std::vector<Item> items;
    for (const std::string& name : Sprites::Names())
        if (const Sprite* s = Sprites::Get(name); s && s->recipeKey())
            for (int i = 0; i < s->shapeCount(); ++i) items.push_back({s, i, name + "-" + std::to_string(i)});
    testsupport::TempDir dir("bench-uicache");
    const UiAtlasCache cache(dir / "ui");
    const auto sizeOf = [](const Sprite& s) {
        return glm::ivec2(static_cast<int>(std::ceil(s.size().x)), static_cast<int>(std::ceil(s.size().y)));
    };
    UiAtlasCache::Field field;
    for (const Item& it : items) {
        const glm::ivec2 size = sizeOf(*it.sprite);
        field.width = size.x;
        field.height = size.y;
        it.sprite->MakeField(it.shape, size.x, size.y, field.texels);
        cache.Store(it.name, 1, field);
    }
    for (auto _ : state) {
        for (const Item& it : items) {
            const glm::ivec2 size = sizeOf(*it.sprite);
            if (state.range(0))
                benchmark::DoNotOptimize(cache.Load(it.name, 1, field));
            else
                it.sprite->MakeField(it.shape, size.x, size.y, field.texels);
            benchmark::DoNotOptimize(field.texels.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_SpriteFields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
