#include "engine/audio/detail/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {
namespace {

// Unless a driver is chosen already, SDL's "dummy" driver is used: it consumes audio at the real
// rate on its own thread without any sound hardware.
TEST(SdlAudioDevice, OpensAndPlaysThroughTheOutputThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = AudioDevice::Open(AudioBackend::Sdl);
    ASSERT_FALSE(device->IsNull()) << "no SDL output opened";
    EXPECT_NE(device->Describe().find(SDL_GetCurrentAudioDriver()), std::string::npos);

    auto clip = AudioClip::FromFrames("short", std::vector<float>(MixFormat::kSampleRate / 50 * 2, 0.1f));
    // Paused while both start, so the output thread cannot finish the first before the count.
    device->SetPaused(true);
    ASSERT_TRUE(device->PlayOneShot(clip, 1.25f));
    ASSERT_TRUE(device->PlayOneShot(clip, 1.0f));
    EXPECT_EQ(device->ActiveVoices(), 2);
    device->SetPaused(false);
    // The output thread drains the voices; the bound is generous, it only guards against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device->ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(device->ActiveVoices(), 0);

    device->SetPaused(true);
    device->PlayOneShot(clip, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(device->ActiveVoices(), 1);
    device->SetPaused(false);
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace Engine::Audio
