/*
 * Loads sound clips by path and plays them as numbered voices, through SDL_mixer when a device
 * opens and otherwise silently. Both backends keep the same voice list: play adds an entry, update
 * ages it by frame time and drops it once finished, so game timing works without sound. A voice
 * that got a mixer channel is also recorded as that channel's owner, and this record decides who
 * may halt or release the channel. Clips must be fetched after open, because open starts with
 * close, which frees them all.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {
constexpr int kChannels = 32;

// NaN and both infinities become 0, so a bad volume is silent rather than full.
float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

bool dummyDriverRequested() {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    return d && std::strcmp(d, "dummy") == 0;
}

// Bytes per sample frame divide the size, then the rate does: 176400 bytes of 16-bit stereo at
// 44100 Hz are 176400 / 4 / 44100 = 1 second.
double secondsOf(Uint32 bytes, int frequency, SDL_AudioFormat format, int channels) {
    const double frameBytes = double(SDL_AUDIO_BITSIZE(format)) / 8.0 * channels;
    if (frequency <= 0 || frameBytes <= 0.0) return 0.0;
    return double(bytes) / frameBytes / frequency;
}

// Walks from the highest byte down, so the bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
std::uint64_t littleEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The length of an Ogg Vorbis file without decoding it (the silent backend has no decoder): the
// sample rate of its first page's identification header over the granule position of its last
// page. Empty when the file is not one, or is cut short.
std::optional<double> oggVorbisSeconds(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty and fails the size check below.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Page header (27 bytes), one segment's length, then "\x01vorbis", version, channels, rate.
    if (bytes.size() < 58 || bytes.compare(0, 4, "OggS") != 0 ||
        bytes.compare(28, 7, "\x01vorbis") != 0)
        return std::nullopt;
    // The rate sits after the 28 bytes of page header and segment length, 7 of signature, 4 of
    // version and 1 of channels: offset 40.
    const auto rate = littleEndian(b + 40, 4);
    const auto last = bytes.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 27 > bytes.size() || !(b[last + 5] & 4))
        return std::nullopt;  // the last page must say it ends the stream
    // The granule position counts samples per channel, so 88200 at a rate of 44100 is 2 seconds.
    return double(littleEndian(b + last + 6, 8)) / double(rate);
}
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    close();
}

// Returns true only with a real device. After a false return the system is still open and play
// hands out voices that are timed but not heard.
bool AudioSystem::open(bool silent) {
    close();
    open_ = true;
    if (silent || dummyDriverRequested()) {
        log::info("audio: silent backend");
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::info("audio: no audio subsystem (", SDL_GetError(), "); playing silently");
            return false;
        }
        sdlAudioInit_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::info("audio: no audio device (", Mix_GetError(), "); playing silently");
        // Undoes only an initialisation made here; audio that someone else started stays up.
        if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, 0);
    device_ = true;
    return true;
}

// The order matters: channels stop before their chunks are freed, and chunks are freed before the
// mixer closes. Voice numbering restarts at 1, so ids kept from before a close may match new
// voices.
void AudioSystem::close() {
    if (device_) Mix_HaltChannel(-1);
    voices_.clear();
    undecoded_.clear();
    for (auto& [path, c] : clips_)
        if (c->samples()) Mix_FreeChunk(static_cast<Mix_Chunk*>(c->samples()));
    clips_.clear();
    missing_.clear();
    channelOwner_.clear();
    if (device_) Mix_CloseAudio();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = false;
    sdlAudioInit_ = false;
    open_ = false;
    nextVoice_ = 1;
}

AudioClip* AudioSystem::clip(std::string_view path) {
    std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.get();
    if (missing_.count(key)) return nullptr;
    // A failed path is remembered, so it warns once and is not tried again until close clears the
    // list.
    auto fail = [&](const std::string& why) -> AudioClip* {
        log::warn("audio: clip '", key, "' ", why);
        missing_.insert(key);
        return nullptr;
    };

    // The desktop's sounds are WAVs, the browser build's Ogg Vorbis (the mixer reads both).
    auto file = resources::locate(path, {".wav", ".ogg"});
    if (!file) return fail("not found");

    std::unique_ptr<AudioClip> loaded;
    if (device_ && file->extension() == ".ogg") {
        // Measured now, decoded a little later (update) or when first played.
        const auto seconds = oggVorbisSeconds(*file);
        if (!seconds) return fail("unreadable: not a whole Ogg Vorbis stream");
        loaded = std::make_unique<AudioClip>(key, *seconds, nullptr);
        // The raw pointer survives the move into the cache below, since only the unique_ptr moves
        // and not the clip.
        undecoded_.emplace_back(loaded.get(), file->string());
    } else if (device_) {
        Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
        if (!chunk) return fail(str("unreadable: ", Mix_GetError()));
        int freq = 0, channels = 0;
        Uint16 format = 0;
        // The mixer converts a chunk to the output format while loading, so its length is measured
        // with the device's format, not the file's.
        Mix_QuerySpec(&freq, &format, &channels);
        loaded =
            std::make_unique<AudioClip>(key, secondsOf(chunk->alen, freq, format, channels), chunk);
    } else {
        if (file->extension() == ".ogg") {
            const auto seconds = oggVorbisSeconds(*file);
            if (!seconds) return fail("unreadable: not a whole Ogg Vorbis stream");
            loaded = std::make_unique<AudioClip>(key, *seconds, nullptr);
            AudioClip* result = loaded.get();
            clips_.emplace(std::move(key), std::move(loaded));
            return result;
        }
        // Decode anyway, so a damaged file is refused the same way with either backend.
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(file->c_str(), &spec, &buffer, &bytes))
            return fail(str("unreadable: ", SDL_GetError()));
        double seconds = secondsOf(bytes, spec.freq, spec.format, spec.channels);
        SDL_FreeWAV(buffer);
        loaded = std::make_unique<AudioClip>(key, seconds, nullptr);
    }
    AudioClip* result = loaded.get();
    clips_.emplace(std::move(key), std::move(loaded));
    return result;
}

void AudioSystem::setMasterVolume(float volume) {
    master_ = clamp01(volume);
    for (auto& [id, v] : voices_) applyVolume(v);
}

void AudioSystem::applyVolume(const Voice& v) const {
    // The mixer takes whole steps from 0 to 128: volume 0.8 with master 0.5 gives 51.2, set as 51.
    if (device_ && v.channel >= 0)
        Mix_Volume(v.channel, static_cast<int>(std::lround(v.volume * master_ * MIX_MAX_VOLUME)));
}

bool AudioSystem::decode(AudioClip& clip) {
    const auto it = std::find_if(undecoded_.begin(), undecoded_.end(),
                                 [&](const auto& u) { return u.first == &clip; });
    if (it == undecoded_.end()) return clip.samples() != nullptr;
    const std::string file = it->second;
    // Removed before loading, so a damaged file is tried once and update's loop always moves on.
    // The path was copied first because erasing destroys the entry.
    undecoded_.erase(it);
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        log::warn("audio: clip '", clip.path(), "' unreadable: ", Mix_GetError());
        return false;
    }
    clip.samples_ = chunk;
    return true;
}

void AudioSystem::update(float seconds) {
    // A few compressed clips a frame, within about a millisecond.
    if (!undecoded_.empty()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const Uint64 budget = SDL_GetPerformanceFrequency() / 1000;
        // The clock is read only between clips, so one long decode can overrun the budget.
        while (!undecoded_.empty() && SDL_GetPerformanceCounter() - start < budget)
            decode(*undecoded_.front().first);
    }
    const double dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    std::erase_if(voices_, [&](auto& entry) {
        Voice& v = entry.second;
        bool halted = device_ && v.channel >= 0 && !Mix_Playing(v.channel);
        if (!v.loop) v.remaining -= dt;
        // A looping voice ends here only when its channel has stopped. Others end at whichever
        // comes first, a stopped channel or their time running out; the channel is released
        // without being halted.
        bool done = halted || (!v.loop && v.remaining <= 0.0);
        if (done && v.channel >= 0 && channelOwner_[std::size_t(v.channel)] == entry.first)
            channelOwner_[std::size_t(v.channel)] = 0;
        return done;
    });
}

VoiceId AudioSystem::play(AudioClip* clip, float volume, bool loop) {
    if (!clip || !open_) return 0;
    const VoiceId id = nextVoice_++;
    Voice v{clip, clamp01(volume), loop, clip->length(), -1};
    // A clip still waiting is decoded now. If that fails, the voice is still added and timed,
    // without a channel.
    if (device_ && !clip->samples()) decode(*clip);
    if (device_ && clip->samples()) {
        int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip->samples()), loop ? -1 : 0);
        if (channel >= 0 && channel < int(channelOwner_.size())) {
            // The mixer reuses finished channels; whoever held this one is over.
            if (VoiceId old = channelOwner_[std::size_t(channel)]) endVoice(old);
            channelOwner_[std::size_t(channel)] = id;
            v.channel = channel;
            // Must follow the channel assignment, as applyVolume skips voices without one; the
            // channel would otherwise keep its previous sound's volume.
            applyVolume(v);
        } else {
            log::debug("audio: no free channel for ", clip->path());
        }
    }
    // A zero-length clip still plays for one frame, so a sound started this frame is seen.
    voices_.emplace_back(id, v);
    return id;
}

// Drops the entry without halting the channel, which by now carries the new sound.
void AudioSystem::endVoice(VoiceId id) {
    std::erase_if(voices_, [&](auto& e) { return e.first == id; });
}

void AudioSystem::stop(VoiceId voice) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](auto& e) { return e.first == voice; });
    if (it == voices_.end()) return;
    int channel = it->second.channel;
    // Halts only a channel this voice still owns, so another voice's sound is never cut off.
    if (device_ && channel >= 0 && channelOwner_[std::size_t(channel)] == voice) {
        Mix_HaltChannel(channel);
        channelOwner_[std::size_t(channel)] = 0;
    }
    voices_.erase(it);
}

// Answers from the voice list, not the mixer, so a sound that ran out still counts until the next
// update.
bool AudioSystem::isPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    return std::any_of(voices_.begin(), voices_.end(), [&](auto& e) { return e.first == voice; });
}

void AudioSystem::setVolume(VoiceId voice, float volume) {
    for (auto& [id, v] : voices_)
        if (id == voice) {
            // Stored without the master volume, so a later master change can be applied afresh.
            v.volume = clamp01(volume);
            applyVolume(v);
        }
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::playingVoices() const {
    std::vector<VoiceInfo> out;
    out.reserve(voices_.size());
    for (auto& [id, v] : voices_) out.push_back({id, v.clip, v.volume, v.loop});
    return out;
}

}  // namespace engine
