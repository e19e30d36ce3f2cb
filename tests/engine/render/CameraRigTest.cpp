/*
 * Steps CameraRig through fixed frames and checks where the followed object lands on screen. The
 * fixture holds a scene with a main camera and a target; the tests add virtual cameras, call
 * CameraRig::UpdateAll, then project the target through the main camera and compare the result
 * with the framing asked for. Damping, the choice of live camera and the shake all carry over from
 * one update to the next, so the order of moves and updates inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "support/FreshRun.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Members are built in declaration order and destroyed in reverse: `run` comes before the scene
// manager and outlives it, and `scene` must follow `scenes` because its initializer calls
// CreateScene on it.
class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
        target = &scene.CreateObject("Player");
    }
    // The screen size is static state and the framing test changes it, so the portrait size is put
    // back here.
    void TearDown() override { Screen::SetSize(540, 960); }

    // Sets the rotation but no position: placing the camera is the rig's work, and the tests
    // measure that placement.
    VirtualCamera& AddRig(const std::string& name, Vector3 eulerDegrees, int priority = 10) {
        GameObject& go = scene.CreateObject(name);
        go.transform().SetRotation(Math::Euler(eulerDegrees));
        auto* vc = go.AddComponent<VirtualCamera>();
        vc->SetFollow(&target->transform());
        vc->Priority = priority;
        return *vc;
    }
    /// Where the framed point is seen: screen fractions (x from the left, y from the top) and depth.
    Vector3 Seen(const VirtualCamera& vc) const {
        // The offset is added along world axes, without the target's rotation. In the second
        // framing case, (3, 0.5, -7) plus (1.5, 1, -2) makes (4.5, 1.5, -9) the framed point.
        Vector3 p =
            camera->WorldToScreenPoint(target->transform().Position() + vc.Framing.TrackedObjectOffset);
        // Depth stays in world units, so it compares directly with CameraDistance, while x and y
        // become fractions that do not depend on the screen size.
        return {p.x / static_cast<float>(Screen::Width()), p.y / static_cast<float>(Screen::Height()), p.z};
    }

    TestSupport::FreshRun run;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Rig");
    Camera* camera = nullptr;
    GameObject* target = nullptr;
};

}  // namespace

TEST_F(CameraRigTest, FramingPutsTheTargetAtTheScreenPointAtTheDistance) {
    struct Case {
        float screenX, screenY, distance;
        Vector3 euler, offset;
        int width, height;
        float fov;
    };
    // The cases mix portrait and landscape sizes, yaw beyond 180 degrees, a point near a screen
    // corner and, in the last one, a roll of 5 degrees, so an error in one axis or in the aspect
    // ratio cannot cancel out.
    const Case cases[] = {
        {0.5f, 0.5f, 10, {0, 0, 0}, {0, 0, 0}, 540, 960, 60},
        {0.4f, 0.62f, 14, {35, 20, 0}, {1.5f, 1, -2}, 540, 960, 50},
        {0.75f, 0.3f, 6, {60, -140, 0}, {0, 0.5f, 0}, 960, 540, 70},
        {0.05f, 0.95f, 22, {10, 300, 5}, {0, 0, 3}, 1080, 2340, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.screenX) + ", " + std::to_string(c.screenY));
        Screen::SetSize(c.width, c.height);
        target->transform().SetPosition({3, 0.5f, -7});
        VirtualCamera& vc = AddRig("VCam", c.euler);
        vc.Framing.ScreenX = c.screenX;
        vc.Framing.ScreenY = c.screenY;
        vc.Framing.CameraDistance = c.distance;
        vc.Framing.TrackedObjectOffset = c.offset;
        vc.FieldOfView = c.fov;

        CameraRig::UpdateAll(kFrame);

        Vector3 seen = Seen(vc);
        EXPECT_NEAR(seen.x, c.screenX, 1e-4f);
        EXPECT_NEAR(seen.y, c.screenY, 1e-4f);
        EXPECT_NEAR(seen.z, c.distance, 1e-3f);
        EXPECT_FLOAT_EQ(camera->FieldOfView(), c.fov);
        // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
        // equal either way round.
        EXPECT_NEAR(glm::abs(glm::dot(camera->transform().Rotation(), Math::Euler(c.euler))), 1, 1e-5f)
            << "the rig frames without aiming: the camera keeps the virtual camera's rotation";
        // The rig is removed before the next case adds another with the same name and priority 10,
        // so one virtual camera at a time competes for the main camera.
        Destroy(vc.gameObject());
        scenes.EndOfFrame();
    }
}

TEST_F(CameraRigTest, DampingGlidesAndAnInvalidPreviousStateSnaps) {
    VirtualCamera& vc = AddRig("VCam", {40, 0, 0});
    vc.Framing.Damping = {0.5f, 0.5f, 0.5f};
    CameraRig::UpdateAll(kFrame);  // first frame: snaps
    EXPECT_NEAR(Seen(vc).x, 0.5f, 1e-4f);
    EXPECT_TRUE(vc.PreviousStateIsValid);

    // With a yaw of 0 the camera's right is world +X, so this 4-unit jump shows as a shift in
    // screen x alone.
    target->transform().SetPosition({4, 0, 0});
    CameraRig::UpdateAll(kFrame);
    const float afterOne = Seen(vc).x;
    EXPECT_GT(afterOne, 0.55f) << "the camera lags behind a moving target";
    for (int i = 0; i < 20; ++i) CameraRig::UpdateAll(kFrame);
    const float afterMore = Seen(vc).x;
    EXPECT_LT(afterMore, afterOne);
    EXPECT_GT(afterMore, 0.5f + 1e-3f);
    // 300 frames are 5 seconds, ten times the damping value of 0.5, which leaves ample time to
    // close the gap.
    for (int i = 0; i < 300; ++i) CameraRig::UpdateAll(kFrame);
    EXPECT_NEAR(Seen(vc).x, 0.5f, 1e-3f) << "and settles where the framing asks";

    // A distance change glides along the forward axis too.
    vc.Framing.CameraDistance = 16;
    // One frame covers just part of the way to 16, so the depth must still be below 15.
    CameraRig::UpdateAll(kFrame);
    EXPECT_LT(Seen(vc).z, 15.0f);

    target->transform().SetPosition({-30, 2, 9});
    // Without this reset the 34-unit jump in x would be damped like any other move, and the three
    // exact checks after a single update would fail.
    vc.PreviousStateIsValid = false;
    CameraRig::UpdateAll(kFrame);
    EXPECT_NEAR(Seen(vc).x, 0.5f, 1e-4f);
    EXPECT_NEAR(Seen(vc).y, 0.5f, 1e-4f);
    EXPECT_NEAR(Seen(vc).z, 16, 1e-3f);

    vc.Framing.Damping = {0, 0.5f, 0.5f};  // no damping sideways: exact on X at once
    target->transform().SetPosition({-25, 2, 9});
    CameraRig::UpdateAll(kFrame);
    EXPECT_NEAR(Seen(vc).x, 0.5f, 1e-4f);
}

TEST_F(CameraRigTest, TheHighestPriorityCameraIsLiveAndSnapsWhenItTakesOver) {
    VirtualCamera& low = AddRig("Low", {30, 0, 0}, 5);
    VirtualCamera& high = AddRig("High", {50, 90, 0}, 20);
    // Damping of 2 would leave a visible lag after one frame, so an exact 0.5 after the switch can
    // come only from a snap.
    high.Framing.Damping = low.Framing.Damping = {2, 2, 2};
    CameraRig::UpdateAll(kFrame);
    EXPECT_EQ(CameraRig::LiveCamera(), &high);
    EXPECT_NEAR(glm::abs(glm::dot(camera->transform().Rotation(), Math::Euler(50, 90, 0))), 1, 1e-5f);

    target->transform().SetPosition({6, 0, 6});
    low.Priority = 30;
    CameraRig::UpdateAll(kFrame);
    EXPECT_EQ(CameraRig::LiveCamera(), &low);
    EXPECT_NEAR(Seen(low).x, 0.5f, 1e-4f) << "a camera that goes live starts in place despite its damping";
    EXPECT_NEAR(glm::abs(glm::dot(camera->transform().Rotation(), Math::Euler(30, 0, 0))), 1, 1e-5f);

    // No update runs between here and the checks: LiveCamera has to follow activation and new
    // cameras at once.
    low.gameObject().SetActive(false);
    EXPECT_EQ(CameraRig::LiveCamera(), &high);
    VirtualCamera& tie = AddRig("Tie", {10, 0, 0}, 20);
    EXPECT_EQ(CameraRig::LiveCamera(), &tie) << "ties go to the camera enabled last";
}

TEST_F(CameraRigTest, ReadsItsSettingsFromSceneData) {
    // "follow" points at the object's id, "#hero", and not at its name, "Hero".
    const auto data = nlohmann::json::parse(R"({ "objects": [
        { "id": "hero", "name": "Hero", "position": [1, 0, 2] },
        { "name": "VCam", "rotation": [45, 0, 0], "components": [ { "type": "Engine::Render::VirtualCamera",
          "follow": "#hero", "trackedObjectOffset": [0, 1, 0], "screenX": 0.4, "screenY": 0.6,
          "cameraDistance": 12, "damping": [0, 1, 2], "fieldOfView": 45, "priority": 3 } ] } ] })");
    Scene& s = scenes.LoadSceneFromData("Data", data, "scenes/Data.json");
    auto* vc = s.Find("VCam")->GetComponent<VirtualCamera>();
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->Follow(), &s.Find("Hero")->transform());
    EXPECT_EQ(vc->Framing.TrackedObjectOffset, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(vc->Framing.ScreenX, 0.4f);
    EXPECT_FLOAT_EQ(vc->Framing.CameraDistance, 12);
    EXPECT_EQ(vc->Framing.Damping, Vector3(0, 1, 2));
    EXPECT_EQ(vc->Priority, 3);

    // Works on a copy with one value changed, so the refusal can be blamed on the distance alone.
    auto bad = data;
    bad["objects"][1]["components"][0]["cameraDistance"] = -1;
    try {
        scenes.LoadSceneFromData("Bad", bad, "scenes/Bad.json");
        FAIL() << "a negative distance is refused";
    } catch (const SceneDataError& e) {
        // The message has to lead from the file to the object to the field.
        const std::string what = e.what();
        EXPECT_NE(what.find("scenes/Bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("VCam"), std::string::npos) << what;
        EXPECT_NE(what.find("cameraDistance"), std::string::npos) << what;
    }
}

TEST_F(CameraRigTest, AShakeMovesOnlyTheMainCameraAndFadesToRest) {
    VirtualCamera& vc = AddRig("Rig", {40, 0, 0});
    CameraRig::UpdateAll(kFrame);
    const Vector3 rest = vc.transform().Position();
    EXPECT_EQ(camera->transform().Position(), rest);

    CameraRig::Shake(0.3f, 0.5f);
    float farthest = 0;
    // Twelve frames are 0.2 of the shake's 0.5 seconds, so it is still running when the loop ends.
    // The offset may reach 0.36, a fifth more than the strength passed in.
    for (int i = 0; i < 12; ++i) {
        CameraRig::UpdateAll(kFrame);
        EXPECT_EQ(vc.transform().Position(), rest) << "the virtual camera never sees the shake";
        const float off = glm::length(camera->transform().Position() - rest);
        EXPECT_LE(off, 0.3f * 1.2f);
        farthest = std::max(farthest, off);
    }
    EXPECT_GT(farthest, 0.05f);

    CameraRig::Shake(0.05f, 2.0f);  // weaker than what is left: ignored
    // These 30 frames bring the total to 0.7 seconds. The first shake ends at 0.5, whereas the
    // second, had it been accepted, would run for 2 seconds and leave an offset here.
    for (int i = 0; i < 30; ++i) CameraRig::UpdateAll(kFrame);
    EXPECT_EQ(CameraRig::ShakeOffset(), Vector3(0)) << "at rest after its half second";
    EXPECT_EQ(camera->transform().Position(), rest);

    CameraRig::Shake(0.3f, 0.5f);
    CameraRig::UpdateAll(kFrame);
    // Just one frame of the half second has passed, so the return to rest on the next update is
    // due to the stop and not to fading.
    CameraRig::StopShake();
    CameraRig::UpdateAll(kFrame);
    EXPECT_EQ(camera->transform().Position(), rest) << "stopped at once";
}
