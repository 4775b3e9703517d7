// Installing like a desktop game: `cmake --install` into a temporary prefix holds the binary, a
// valid desktop entry, the icons in the hicolor theme and valid AppStream metainfo; `cpack -G
// DEB` builds a package that depends on the libraries the binary links and the font it loads.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "content/AppIcon.h"

namespace fs = std::filesystem;

namespace {
// The build tree the binary under test lives in.
const fs::path kBuild = fs::path(LIFTOFF_BINARY).parent_path();

struct Output {
    int status = -1;
    std::string text;
};
Output Sh(const std::string& command) {
    Output o;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return o;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) o.text += buf.data();
    const int rc = pclose(p);
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return o;
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        do path_ = fs::temp_directory_path() / ("liftoff-install-test-" + std::to_string(rd()));
        while (!fs::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string PngSize(const fs::path& p) {
    // Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return "not a PNG";
    auto word = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
    return std::to_string(word(16)) + "x" + std::to_string(word(20));
}
}  // namespace

TEST(Install, APrefixHoldsTheBinaryTheDesktopEntryTheIconsAndTheMetainfo) {
    TempDir prefix;
    const Output install = Sh("cmake --install " + Quoted(kBuild) + " --prefix " + Quoted(prefix.path()));
    ASSERT_EQ(install.status, 0) << install.text;

    const fs::path bin = prefix.path() / "bin/liftoff";
    ASSERT_TRUE(fs::exists(bin));
    const Output version = Sh(Quoted(bin) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.text.rfind("liftoff ", 0), 0u) << version.text;

    const fs::path desktop = prefix.path() / "share/applications/io.liftoff.liftoff.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    const Output entry = Sh("desktop-file-validate " + Quoted(desktop));
    EXPECT_EQ(entry.status, 0) << entry.text;
    std::stringstream text;
    text << std::ifstream(desktop).rdbuf();
    for (const char* line : {"Exec=liftoff\n", "Icon=io.liftoff.liftoff\n", "Categories=Game;ArcadeGame;\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line;

    for (const char* size : {"64x64", "128x128", "256x256"}) {
        const fs::path icon = prefix.path() / "share/icons/hicolor" / size / "apps/io.liftoff.liftoff.png";
        EXPECT_EQ(PngSize(icon), size) << icon;
    }

    const fs::path metainfo = prefix.path() / "share/metainfo/io.liftoff.liftoff.metainfo.xml";
    ASSERT_TRUE(fs::exists(metainfo));
    const Output appstream = Sh("appstreamcli validate --no-net " + Quoted(metainfo));
    EXPECT_EQ(appstream.status, 0) << appstream.text;
}

TEST(Install, TheDebianPackageDependsOnTheLinkedLibrariesAndTheFont) {
    TempDir out;
    const Output pack = Sh("cd " + Quoted(kBuild) + " && cpack -G DEB -B " + Quoted(out.path()));
    ASSERT_EQ(pack.status, 0) << pack.text;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(out.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.text;
    const Output depends = Sh("dpkg-deb -f " + Quoted(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.text;
    for (const char* package : {"fonts-dejavu-core", "libsdl2-2.0-0", "libglew", "libsqlite3-0", "libbullet",
                                "libcurl4", "libstdc++6"})
        EXPECT_NE(depends.text.find(package), std::string::npos) << package << " in " << depends.text;
    const Output files = Sh("dpkg-deb -c " + Quoted(deb));
    for (const char* file : {"./usr/bin/liftoff", "./usr/share/applications/io.liftoff.liftoff.desktop",
                             "./usr/share/icons/hicolor/256x256/apps/io.liftoff.liftoff.png",
                             "./usr/share/metainfo/io.liftoff.liftoff.metainfo.xml"})
        EXPECT_NE(files.text.find(file), std::string::npos) << file;
}

// The icon drawn for the window and the theme: a rounded square, clear at the corners, opaque
// and colourful inside, the same picture at every size.
TEST(Install, TheIconIsTheSamePictureAtEverySize) {
    const engine::Bitmap big = liftoff::content::DrawAppIcon(256), small = liftoff::content::DrawAppIcon(64);
    ASSERT_EQ(big.width, 256);
    ASSERT_EQ(small.height, 64);
    for (const engine::Bitmap* b : {&big, &small}) {
        const int n = b->width;
        EXPECT_EQ(b->At(0, 0).a, 0.0f) << "corners are transparent";
        EXPECT_EQ(b->At(n - 1, n - 1).a, 0.0f);
        EXPECT_EQ(b->At(n / 2, n / 2).a, 1.0f) << "the inside is opaque";
        // Sky above, ground below: the top and the bottom of the square differ clearly.
        const glm::vec4 top = b->Mean(n / 4, n / 10, n / 2, n / 10),
                        ground = b->Mean(n / 4, n * 85 / 100, n / 2, n / 20);
        EXPECT_GT(glm::distance(glm::vec3(top), glm::vec3(ground)), 0.3f);
    }
    // The small one is the big one scaled down: block means agree.
    float worst = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            worst = std::max(worst,
                             glm::distance(big.Mean(x * 32, y * 32, 32, 32), small.Mean(x * 8, y * 8, 8, 8)));
    EXPECT_LT(worst, 0.12f);  // edge pixels differ by their anti-aliasing
}
