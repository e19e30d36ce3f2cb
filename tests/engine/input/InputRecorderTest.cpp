#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/ScriptedInput.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

struct Seen {
    std::vector<PointerEvent> pointers;
    std::vector<std::string> keysDown, keysUp;
    int width = 0, height = 0;
};

// What Input holds after a frame's feeding, in a form that compares.
Seen Observe() {
    Seen s;
    s.pointers = Input::PointerEvents();
    for (const char* k : {"N", "S", "Space"}) {
        if (Input::GetKeyDown(k)) s.keysDown.push_back(k);
        if (Input::GetKeyUp(k)) s.keysUp.push_back(k);
    }
    s.width = Screen::Width();
    s.height = Screen::Height();
    return s;
}

bool operator==(const Seen& a, const Seen& b) {
    auto same = [](const PointerEvent& p, const PointerEvent& q) {
        return p.id == q.id && p.phase == q.phase && p.position == q.position;  // to the bit
    };
    return std::equal(a.pointers.begin(), a.pointers.end(), b.pointers.begin(), b.pointers.end(), same) &&
           a.keysDown == b.keysDown && a.keysUp == b.keysUp && a.width == b.width && a.height == b.height;
}

}  // namespace

// A live session (odd screen sizes, a resize, positions that are no round fraction, two fingers,
// keys held across frames and released by a focus loss, uneven frame times) recorded, then played
// back: every frame sees the very same input, and the frames have the same times.
TEST(InputRecorder, PlaybackFeedsExactlyWhatWasRecorded) {
    TestSupport::TempDir dir;
    const std::string path = (dir.Path() / "session.json").string();
    const std::vector<float> dts = {0.0161f, 0.0334f, 0.0071f, 0.3333f, 0.0166f, 0.02f};
    auto live = [&](int frame) {
        switch (frame) {
            case 0:
                Screen::SetSize(541, 963);
                Input::FeedPointer({0, PointerPhase::Down, {37.3f, 900.77f}});
                Input::FeedKey("S", true);
                break;
            case 1:
                Input::FeedPointer({0, PointerPhase::Move, {100.01f, 12.9f}});
                Input::FeedPointer({1, PointerPhase::Down, {540.999f, 0.001f}});
                Input::FeedKey("S", true);  // still held: no change
                break;
            case 2:
                Screen::SetSize(1080, 1920);  // resized between two events of one frame
                Input::FeedPointer({1, PointerPhase::Move, {1079.5f, 1919.25f}});
                Input::FeedPointer({0, PointerPhase::Up, {333.333f, 1.5f}});
                break;
            case 3:
                Input::FeedKey("N", true);
                break;
            case 4:
                Input::ReleaseAllKeys();
                Input::FeedPointer({1, PointerPhase::Up, {0.0f, 1920.0f}});
                break;
            default:
                break;
        }
    };

    std::vector<Seen> recorded;
    {
        TestSupport::FreshRun session;
        InputRecorder recorder(path);
        double clock = 0;
        for (size_t f = 0; f < dts.size(); ++f) {
            live(static_cast<int>(f));
            recorder.Frame(clock + dts[f], dts[f]);
            clock += dts[f];
            recorded.push_back(Observe());
            Input::BeginFrame();
        }
        live(99);  // fed after the last frame: no frame saw it
        Input::FeedKey("Space", true);
        ASSERT_TRUE(recorder.Close());
        EXPECT_EQ(recorder.FramesWritten(), static_cast<long>(dts.size()));
    }
    EXPECT_EQ(Input::Recorder(), nullptr);

    TestSupport::FreshRun playback;
    Screen::SetSize(540, 960);
    ScriptedInput script = ScriptedInput::FromFile(path);
    ASSERT_EQ(script.FrameTimeCount(), static_cast<long>(dts.size()));
    double clock = 0;
    for (size_t f = 0; f < dts.size(); ++f) {
        std::optional<float> dt = script.NextFrameTime();
        ASSERT_TRUE(dt);
        EXPECT_EQ(*dt, dts[f]) << "frame " << f;
        clock += *dt;
        script.Feed(clock);
        EXPECT_TRUE(Observe() == recorded[f]) << "frame " << f;
        Input::BeginFrame();
    }
    EXPECT_FALSE(script.NextFrameTime());
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(Input::GetKey("Space"));
    Screen::SetSize(540, 960);
}

TEST(InputRecorder, FailsLoudlyWhenTheFileCannotBeWritten) {
    TestSupport::FreshRun run;
    TestSupport::TempDir dir;
    EXPECT_THROW(InputRecorder((dir.Path() / "no" / "such" / "folder.json").string()), std::runtime_error);
    EXPECT_EQ(Input::Recorder(), nullptr);

    // A full disk: the frames are lost, and the recorder says so instead of reporting success.
    InputRecorder full("/dev/full");
    Input::FeedPointer({0, PointerPhase::Down, {1, 1}});
    full.Frame(0.1, 0.1f);
    EXPECT_FALSE(full.Close());
    EXPECT_FALSE(full.Close());  // and keeps saying so
}
