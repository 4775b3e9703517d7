#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiAtlasCache.h"
#include "support/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::size_t FilesIn(const std::string& dir) {
    if (!fs::exists(dir)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

std::vector<std::uint8_t> TexelsOf(const AtlasRegion& r) {
    std::vector<std::uint8_t> out;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) out.push_back(UiAtlas::Instance().At(x, y));
    return out;
}

// The shared cache switched on for one test, and off again after it.
struct SharedCache {
    explicit SharedCache(const std::string& dir) { UiAtlasCache::Use(dir); }
    ~SharedCache() { UiAtlasCache::Use(""); }
};

UiAtlasCache::Field SampleField() {
    UiAtlasCache::Field f;
    f.width = 7;
    f.height = 5;
    f.xoff = -3;
    f.yoff = -11;
    for (int i = 0; i < f.width * f.height; ++i) f.texels.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    return f;
}

TEST(UiAtlasCache, KeepsAFieldBitForBitForTheSameKey) {
    testsupport::TempDir dir("uicache");
    const UiAtlasCache cache(dir / "ui");
    const UiAtlasCache::Field made = SampleField();
    UiAtlasCache::Field read;
    EXPECT_FALSE(cache.Load("glyph-Face-12", 42, read)) << "nothing kept yet";
    ASSERT_TRUE(cache.Store("glyph-Face-12", 42, made));  // makes the directory
    ASSERT_TRUE(cache.Load("glyph-Face-12", 42, read));
    EXPECT_EQ(read.texels, made.texels);
    EXPECT_EQ(read.width, made.width);
    EXPECT_EQ(read.height, made.height);
    EXPECT_EQ(read.xoff, made.xoff);
    EXPECT_EQ(read.yoff, made.yoff);
    EXPECT_EQ(fs::file_size(cache.PathOf("glyph-Face-12")), 40u + made.texels.size());
    EXPECT_EQ(FilesIn(dir / "ui"), 1u) << "nothing is left of the temporary file";
    // Another key (another build, face or size) does not read it.
    EXPECT_FALSE(cache.Load("glyph-Face-12", 43, read));
    // A field whose texels do not match its size is refused.
    UiAtlasCache::Field bad = made;
    bad.texels.pop_back();
    EXPECT_FALSE(cache.Store("glyph-Face-13", 42, bad));
    EXPECT_NE(UiAtlasCache::BuildKey(), 0u);
}

TEST(UiAtlasCache, ADamagedOrForeignFileIsAMissAndIsReplaced) {
    testsupport::TempDir dir("uicache");
    const UiAtlasCache cache(dir.path());
    const UiAtlasCache::Field made = SampleField();
    ASSERT_TRUE(cache.Store("sprite-coin-0", 7, made));
    const std::string path = cache.PathOf("sprite-coin-0");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string flipped = bytes;
    flipped[bytes.size() - 3] ^= 0x40;
    std::string huge = bytes;
    huge[16] = '\xff';  // the width far beyond the atlas
    huge[17] = '\xff';
    struct Case {
        const char* what;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"cut in the header", bytes.substr(0, 20)},
        {"cut in the texels", bytes.substr(0, bytes.size() - 4)},
        {"longer than its header", bytes + "xxxx"},
        {"a texel changed", flipped},
        {"a size no field has", huge},
        {"another program's file", "\x89PNG\r\n\x1a\n" + std::string(64, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        UiAtlasCache::Field read;
        read.width = 99;
        EXPECT_FALSE(cache.Load("sprite-coin-0", 7, read));
        EXPECT_EQ(read.width, 99) << "a miss leaves the caller's field alone";
        ASSERT_TRUE(cache.Store("sprite-coin-0", 7, made));
        ASSERT_TRUE(cache.Load("sprite-coin-0", 7, read));
        EXPECT_EQ(read.texels, made.texels);
    }
}

TEST(UiAtlasCache, RefusesNamesThatAreNotPlainAndDirectoriesItCannotWrite) {
    testsupport::TempDir dir("uicache");
    const UiAtlasCache cache(dir / "ui");
    UiAtlasCache::Field read;
    for (const char* name : {"../escape", "a/b", "", ".hidden", "sprite-a b-0", "x\n"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UiAtlasCache::SafeName(name));
        EXPECT_FALSE(cache.Store(name, 1, SampleField()));
        EXPECT_FALSE(cache.Load(name, 1, read));
    }
    EXPECT_FALSE(UiAtlasCache::SafeName(std::string(97, 'a')));
    EXPECT_FALSE(fs::exists(dir / "escape.sdf"));
    EXPECT_EQ(FilesIn(dir / "ui"), 0u);
    // A file where the directory should be: nothing can be kept, and no stray file is made.
    std::ofstream(dir / "blocked") << "x";
    const UiAtlasCache blocked(dir / "blocked");
    EXPECT_FALSE(blocked.Store("glyph-Face-1", 1, SampleField()));
    EXPECT_FALSE(blocked.Load("glyph-Face-1", 1, read));
    EXPECT_FALSE(UiAtlasCache("").Store("glyph-Face-1", 1, SampleField()));
}

// What the atlas gets must not depend on where a field came from: made now, read back from a
// file an earlier start kept, or made again because the cache cannot be written.
TEST(UiAtlasCache, GlyphsReadBackAreTheGlyphsRasterised) {
    const std::string facePath = Font::Bold().path();
    ASSERT_TRUE(Font::Bold().loaded()) << facePath;
    const std::u32string text = U"Ag€Жx";
    struct Made {
        std::vector<std::vector<std::uint8_t>> texels;
        std::vector<float> metrics;
    };
    auto draw = [&] {
        Font face(facePath);  // a face of its own: nothing rasterised yet
        Made m;
        for (char32_t c : text) {
            const Font::Glyph& g = face.GetGlyph(c);
            const AtlasRegion& r = face.Region(g);
            EXPECT_TRUE(r.valid());
            m.texels.push_back(TexelsOf(r));
            m.metrics.insert(m.metrics.end(), {g.left, g.top, g.width, g.height});
        }
        return m;
    };
    const Made direct = draw();  // no cache in use

    testsupport::TempDir dir("uicache");
    SharedCache on(dir / "ui");
    const Made first = draw();  // made and kept
    EXPECT_EQ(FilesIn(dir / "ui"), text.size());
    const Made again = draw();  // read back
    EXPECT_EQ(first.texels, direct.texels);
    EXPECT_EQ(again.texels, direct.texels);
    EXPECT_EQ(again.metrics, direct.metrics);

    // A kept file of another face under the same name is not taken for this one's.
    const std::string kept =
        (dir / "ui") + "/glyph-DejaVuSans-Bold-" + std::to_string(Font::Bold().GetGlyph(U'A').index) + ".sdf";
    ASSERT_TRUE(fs::exists(kept));
    UiAtlasCache::Field foreign = SampleField();
    ASSERT_TRUE(UiAtlasCache::Shared()->Store(fs::path(kept).stem().string(), 12345, foreign));
    const Made repaired = draw();
    EXPECT_EQ(repaired.texels, direct.texels);
    EXPECT_EQ(fs::file_size(kept), 40u + direct.texels[0].size()) << "the foreign file was replaced";
}

TEST(UiAtlasCache, SpritesReadBackAreTheSpritesRasterisedAndOthersAreNotKept) {
    const Sprite* coin = Sprites::Get("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin->recipeKey(), 0u) << "built-in sprites are covered by the cache's key";
    const auto fieldOf = [](const Sprite& s, int shape) {
        // A one-shape copy of the sprite under a name of its own, so its field is made again
        // (the catalogue's are made once per process).
        Sprite copy(s.name() + "_shape" + std::to_string(shape), s.size(),
                    {[&s, shape](glm::vec2 p) { return s.Distance(shape, p); }}, {}, s.border(), s.range());
        copy.recipeKey(s.recipeKey());
        return TexelsOf(copy.Region(0));
    };
    std::vector<std::vector<std::uint8_t>> direct;
    for (int i = 0; i < coin->shapeCount(); ++i) direct.push_back(fieldOf(*coin, i));

    testsupport::TempDir dir("uicache");
    SharedCache on(dir / "ui");
    for (int pass = 0; pass < 2; ++pass) {  // made and kept, then read back
        SCOPED_TRACE(pass);
        for (int i = 0; i < coin->shapeCount(); ++i)
            EXPECT_EQ(fieldOf(*coin, i), direct[static_cast<std::size_t>(i)]);
        EXPECT_EQ(FilesIn(dir / "ui"), static_cast<std::size_t>(coin->shapeCount()));
    }
    // Kept and read back as one sprite: the same texels as rasterising it.
    {
        Sprite a("kept_test", glm::vec2(40, 30),
                 {[](glm::vec2 p) { return glm::length(p - glm::vec2(20, 15)) - 12; }}, {});
        a.recipeKey(99);
        const std::vector<std::uint8_t> made = TexelsOf(a.Region(0));
        EXPECT_TRUE(fs::exists((dir / "ui") + "/sprite-kept_test-0.sdf"));
        Sprite b("kept_test", glm::vec2(40, 30), {[](glm::vec2) { return 100.0f; }}, {});
        b.recipeKey(99);
        EXPECT_EQ(TexelsOf(b.Region(0)), made) << "the second start reads the kept field";
        Sprite c("kept_test", glm::vec2(40, 30), {[](glm::vec2) { return 100.0f; }}, {});
        c.recipeKey(100);  // other code: its own field
        EXPECT_EQ(TexelsOf(c.Region(0)), std::vector<std::uint8_t>(40 * 30, 0));
    }
    // A sprite whose shapes no key covers (one a game made) is rasterised every time.
    const std::size_t before = FilesIn(dir / "ui");
    Sprite loose("loose_test", glm::vec2(16), {[](glm::vec2) { return -64.0f; }}, {});
    EXPECT_EQ(TexelsOf(loose.Region(0)), std::vector<std::uint8_t>(16 * 16, 255));
    EXPECT_EQ(FilesIn(dir / "ui"), before);
    // A name that cannot form a file name is drawn all the same, and kept nowhere.
    Sprite odd("../odd name", glm::vec2(8), {[](glm::vec2) { return -64.0f; }}, {});
    odd.recipeKey(1);
    EXPECT_EQ(TexelsOf(odd.Region(0)), std::vector<std::uint8_t>(8 * 8, 255));
    EXPECT_EQ(FilesIn(dir / "ui"), before);
    EXPECT_FALSE(fs::exists(dir / "odd name-0.sdf"));
}

TEST(UiAtlasCache, AnUnwritableCacheStillDrawsEveryField) {
    testsupport::TempDir dir("uicache");
    std::ofstream(dir / "blocked") << "x";
    SharedCache on(dir / "blocked");
    Sprite s("blocked_test", glm::vec2(12, 10), {[](glm::vec2 p) { return p.x - 6; }}, {});
    s.recipeKey(5);
    const std::vector<std::uint8_t> texels = TexelsOf(s.Region(0));
    ASSERT_EQ(texels.size(), 120u);
    EXPECT_GT(texels.front(), texels.back()) << "inside on the left, outside on the right";
    Font face(Font::Regular().path());
    EXPECT_TRUE(face.Region(face.GetGlyph(U'W')).valid());
}

}  // namespace
}  // namespace engine
