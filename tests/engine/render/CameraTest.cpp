/*
 * Checks which camera counts as the main one, how the view widens with the screen, and where world
 * points land on it. The fixture resets the static screen size before each test, since one test
 * changes it, and builds cameras in a fresh scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    // Declared before scene, whose initialiser calls it.
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Camera Test");
};

}  // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& overlay = scene.CreateObject("Overlay");
    Camera* side = overlay.AddComponent<Camera>();
    // Needed because a new camera counts as main by default, as the second one below shows.
    side->SetMain(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& a = scene.CreateObject("Main Camera");
    Camera* main = a.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    a.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    a.SetActive(true);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), main);
}

TEST_F(CameraTest, AspectFollowsTheScreenAndSetsTheHorizontalView) {
    Camera* cam = scene.CreateObject("Cam").AddComponent<Camera>();
    cam->SetFieldOfView(60);
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 960.0f);
    // The 60 degrees are vertical: 2 * atan(tan(30) * 0.5625) = 35.98. At 960x540 the factor is
    // 1.778, giving 91.49.
    EXPECT_NEAR(cam->HorizontalFieldOfView(), 35.98f, 0.01f);
    Screen::SetSize(960, 540);
    EXPECT_NEAR(cam->HorizontalFieldOfView(), 91.49f, 0.01f);
}

// The world is left-handed: looking along +Z, +X is on the right and +Y is up on screen.
TEST_F(CameraTest, LooksAlongPlusZWithPlusXOnTheRight) {
    GameObject& go = scene.CreateObject("Cam");
    Camera* cam = go.AddComponent<Camera>();
    // A point straight ahead lands at half of 540x960, and z carries its distance from the camera.
    Vector3 ahead = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 270, 0.01f);
    EXPECT_NEAR(ahead.y, 480, 0.01f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({2, 0, 10}).x, 270);
    EXPECT_LT(cam->WorldToScreenPoint({0, 2, 10}).y, 480) << "screen y grows downward";

    go.transform().SetRotation(Math::Euler(0, 90, 0));  // now looking along +X; -Z is on the right
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 270, 0.01f);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -2}).x, 270);
}
