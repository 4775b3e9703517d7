#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Synthesised clips kept on disk, so a later start reads a sound instead of making it again.
// One file per clip in `directory`, named after the clip; each file carries the key of the
// synthesis that made it (a hash of the synthesis code and the version), its rate, its length
// and a checksum of its samples. A file of another key, a short, foreign or damaged file, or
// none, is a miss: the caller synthesises the clip and stores it again. Files are written to a
// temporary name and renamed, so processes sharing the directory never read half a clip.
class AudioClipCache {
public:
    // The key of the synthesis in this build.
    static std::uint64_t BuildKey();

    AudioClipCache(std::string directory, std::uint64_t key);

    const std::string& directory() const { return directory_; }
    // The clip's samples at `frequency` Hz, if a sound file of this key holds them.
    bool Load(std::string_view name, int frequency, std::vector<float>& samples) const;
    // The clip's length in samples at `frequency` Hz from its file's header alone (the size of
    // the file must agree with it), so a player that only needs a sound's length (headless
    // runs) never reads its samples. -1 when the file would be a miss for its header or size; a
    // file whose samples were damaged behind a sound header still gives the length its
    // synthesis makes again.
    int Length(std::string_view name, int frequency) const;
    // Keeps the clip for later starts; false (and nothing left behind) when the directory
    // cannot be written.
    bool Store(std::string_view name, int frequency, const std::vector<float>& samples) const;
    // The file that holds the clip of that name.
    std::string PathOf(std::string_view name) const;

private:
    std::string directory_;
    std::uint64_t key_;
};

}  // namespace engine
