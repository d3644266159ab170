/*
 * Plays a generated square wave through an SDL audio queue and closes the device by a deadline. A
 * beep opens the device if needed, queues the samples, starts playback and sets the deadline;
 * closeWhenDone() must then be called with later times, since nothing here closes the device by
 * itself when the sound ends.
 */
#include "frontend/window/beeper.h"

#include <cstdint>
#include <vector>

namespace vtx {

namespace {

// The tone of the PC's bell (1193180 Hz / 533h) for a quarter of a second,
// at a moderate volume.
constexpr int kBeepHertz = 896;
constexpr std::chrono::milliseconds kBeepLength{250};
constexpr int kSampleRate = 22050;
constexpr Uint16 kSamplesPerBuffer = 1024;
constexpr std::int16_t kBeepAmplitude = 6000;
// The device closes once the beep has surely been played.
constexpr std::chrono::milliseconds kDrain{250};

std::vector<std::int16_t> squareWave() {
    const auto count = static_cast<std::size_t>(kSampleRate * kBeepLength.count() / 1000);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Counts half periods, the even ones high. One lasts 22050 / 1792, about 12.3 samples, so
        // samples 0 to 12 are high and 13 to 24 low; computing from i keeps the rounding from
        // adding up.
        const bool high = (i * 2 * kBeepHertz / kSampleRate) % 2 == 0;
        samples[i] = high ? kBeepAmplitude : static_cast<std::int16_t>(-kBeepAmplitude);
    }
    return samples;
}

}  // namespace

void Beeper::beep(Clock::time_point now) {
    if (!open()) {
        return;
    }
    const std::vector<std::int16_t> samples = squareWave();
    SDL_QueueAudio(device_, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    // SDL opens a device paused, so the queue is silent until this call.
    SDL_PauseAudioDevice(device_, 0);
    playsUntil_ = now + kBeepLength + kDrain;
}

bool Beeper::open() {
    // A failed attempt is remembered, and close() does not reset it, so later beeps return at
    // once.
    if (device_ != 0 || failed_) {
        return device_ != 0;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kSamplesPerBuffer;
    // Without a callback the device takes its samples from SDL_QueueAudio.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    failed_ = device_ == 0;
    return device_ != 0;
}

void Beeper::closeWhenDone(Clock::time_point now) {
    if (playsUntil_ && now >= *playsUntil_) {
        close();
    }
}

void Beeper::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    playsUntil_.reset();
}

}  // namespace vtx
