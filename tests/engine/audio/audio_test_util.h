#pragma once
// A scratch resource folder with generated WAV files, and a runtime whose frame loop ages the
// audio system's voices at 1/60 s per frame.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace audiotest {
namespace fs = std::filesystem;

// 16-bit mono PCM of `seconds` at `rate` Hz (silence is enough: only the length matters).
inline std::string wavBytes(double seconds, int rate = 8000) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate + 0.5);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

// A fresh resource root under the temp folder; the previous roots come back at the end.
class ResourceDir {
  public:
    ResourceDir() : saved_(engine::resources::roots()) {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("quorvel-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Sounds");
        engine::resources::setRoots({root_});
    }
    ~ResourceDir() {
        engine::resources::setRoots(saved_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;

    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

  private:
    fs::path root_;
    std::vector<fs::path> saved_;
};

// The audio system outlives the runtime, so sources can still stop their voices when the
// scenes go.
struct AudioFixture {
    ResourceDir resources;
    engine::AudioSystem audio;
    engine::Runtime runtime;
    engine::FrameLoop loop{runtime};

    AudioFixture() {
        audio.open(true);
        runtime.audio = &audio;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            loop.runFrame(1.0f / 60.0f);
            audio.update(runtime.time().unscaledDeltaTime);
        }
    }
};

}  // namespace audiotest
