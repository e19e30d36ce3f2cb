// The real main scene and level 1 on two phone screens (one with a notch and a home bar): the
// character, and every enemy that has noticed it, stay in the clear middle of the screen, out from
// under the interface: the HUD while it plays (the settings panel, opened, keeps to its side of the
// coins), and the tap-fast banner, meter and hand through the whole finish run and leap.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"
#include "game/finish/FinishView.h"
#include "game/flow/GameRun.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/PushCommand.h"

namespace {

using Engine::Rect;
using Engine::Vector3;

struct Phone {
    const char* name;
    Engine::Vector2Int size;
    std::optional<Rect> safe;  // pixels from the bottom left
};

void PrintTo(const Phone& p, std::ostream* os) {
    *os << p.name;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Text(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "[x %.0f y %.0f w %.0f h %.0f]", r.x, r.y, r.width, r.height);
    return b;
}

class ClearView : public ::testing::TestWithParam<Phone> {
protected:
    void SetUp() override {
        const Phone& p = GetParam();
        Engine::Screen::SetSize(p.size.x, p.size.y);
        if (p.safe) Engine::Screen::SetSafeArea(*p.safe);
        run.emplace();
        TestSupport::GameRun::Save(run->PrefsPath(), R"({"version": 1, "values": {"TmpLevel": 1}})");
        Engine::Services::PreferenceStore::Open(run->PrefsPath());
        run->Frames(40);  // the level, and the veil's fade after its load
        Project().Resolve<Brimvale::RuntimeGameState>().OnLevelStarted.Raise();
        run->Frames(1);
    }
    void TearDown() override {
        run.reset();
        Engine::Screen::ClearSafeArea();
        Engine::Screen::SetSize(540, 960);
    }
    Engine::Di::Container& Project() { return run->Runtime().Containers().Project(); }
    Brimvale::Player::IPlayerController& Player() {
        return *Project().Resolve<Brimvale::LevelScenesBridge>().PlayerController;
    }
    Engine::GameObject* Find(const std::string& name) {
        return run->Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
    }
    /// The pieces of the interface showing now, by name, in screen pixels (top left origin).
    std::vector<std::pair<std::string, Rect>> Covers(const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, Rect>> out;
        for (const std::string& n : names) {
            Engine::GameObject* go = Find(n);
            if (!go || !go->ActiveInHierarchy()) continue;
            out.emplace_back(n, go->GetComponent<Engine::Ui::RectTransform>()->ScreenRect());
        }
        return out;
    }
    /// A standing body of `height` at `feet`, as it shows on screen.
    static Rect Body(Vector3 feet, float height) {
        const Engine::Render::Camera& camera = *Engine::Render::Camera::Main();
        const Vector3 right = camera.transform().Rotation() * Vector3(1, 0, 0);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float up : {0.0f, height})
            for (float side : {-0.35f, 0.35f}) {
                const Vector3 s = camera.WorldToScreenPoint(feet + Vector3(0, up, 0) + right * side);
                x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y),
                y1 = std::max(y1, s.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// The safe area, top left origin.
    static Rect Visible() {
        const Phone& p = GetParam();
        const Rect s = p.safe.value_or(Rect{0, 0, float(p.size.x), float(p.size.y)});
        return {s.x, float(p.size.y) - s.y - s.height, s.width, s.height};
    }
    /// Counts (and reports the first few) frames where `body` is under a cover, or, when it must be
    /// seen whole, off the screen.
    int Check(int frame, const std::string& who, const Rect& body,
              const std::vector<std::pair<std::string, Rect>>& covers, bool wholeOnScreen) {
        int faults = 0;
        // The middle: a tenth of the width clear on either side.
        Rect v = Visible();
        v.x += 0.1f * v.width;
        v.width *= 0.8f;
        if (wholeOnScreen && (body.x < v.x || body.y < v.y || body.x + body.width > v.x + v.width ||
                              body.y + body.height > v.y + v.height))
            faults += Report(frame, who + " leaves the middle of the screen " + Text(v), body);
        for (auto& [name, r] : covers)
            if (Overlap(body, r)) faults += Report(frame, who + " is under " + name + " " + Text(r), body);
        return faults;
    }
    int Report(int frame, const std::string& what, const Rect& body) {
        if (++_reported <= 8) ADD_FAILURE() << "frame " << frame << ": " << what << ", body " << Text(body);
        return 1;
    }

    std::optional<TestSupport::GameRun> run;
    int _reported = 0;
};

const std::vector<std::string> kHud = {"Level Title", "Kill Progress", "Coins",
                                       "Health Bar",  "Settings",      "Super Power"};

TEST_P(ClearView, WhileItPlaysTheCharacterAndTheEnemiesCominAreOutFromUnderTheHud) {
    // The level's enemies in sight come up and strike; for four seconds, while they do, nothing of
    // them or of the character is under the HUD.
    int faults = 0;
    for (int frame = 0; frame < 240; ++frame) {
        run->Frames(1);
        auto covers = Covers(kHud);
        faults += Check(frame, "the character", Body(Player().Position(), 1.7f), covers, true);
        // An enemy beside the character may be out of the narrow view; what shows is not covered.
        for (auto* e : Brimvale::Enemies::EnemiesManager::Instance()->EnemiesAlive()) {
            if (e->State() == Brimvale::Enemies::EEnemyState::UnawareOfPlayer) continue;
            faults +=
                Check(frame, e->gameObject().Name(), Body(e->transform().Position(), 1.7f), covers, false);
        }
    }
    EXPECT_EQ(faults, 0);
}

TEST_P(ClearView, TheOpenedSettingsPanelLeavesTheCoinsInSight) {
    Engine::GameObject* button = Find("Settings Button");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Engine::Ui::Button>()->Click();
    run->Frames(1);
    Engine::GameObject* panel = Find("Settings Expanded Background");
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());
    const Rect open = panel->GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    for (auto& [name, r] : Covers({"Coins", "Level Title", "Kill Progress", "Health Bar"}))
        EXPECT_FALSE(Overlap(open, r)) << name << " " << Text(r) << " under the panel " << Text(open);
}

TEST_P(ClearView, ThroughTheFinishRunAndLeapTheCharacterStaysInTheClearMiddle) {
    Brimvale::FinishView* finish = nullptr;
    for (auto* f : run->Runtime().Scenes().ActiveScene().FindObjectsOfType<Brimvale::FinishView>(true))
        finish = f;
    ASSERT_NE(finish, nullptr);
    // The character comes up to where the pad will be, from the side, and the last enemies die
    // (the finish area opens, time slows for the kills); a moment later it steps onto the pad's
    // near edge, still in the slow motion, and the finish takes it.
    Brimvale::Player::IPlayerView& view = *Project().Resolve<Brimvale::LevelScenesBridge>().PlayerView;
    view.Transform().SetPosition(finish->transform().Position() + Vector3(1.2f, 0, -1.3f));
    run->Frames(90);  // the camera catches up
    for (auto* e : std::vector(Brimvale::Enemies::EnemiesManager::Instance()->EnemiesAlive().begin(),
                               Brimvale::Enemies::EnemiesManager::Instance()->EnemiesAlive().end()))
        e->ApplyWaveImpulse(Brimvale::Waves::PushCommand(*e, {0, 0.6f, 0.8f}, 1.0f, 0.5f, false));
    run->Frames(20);
    ASSERT_EQ(run->Events("finish_opened").size(), 1u);
    finish->OnTriggerEnter(*finish->gameObject().GetComponent<Engine::Physics::Collider>());
    run->Frames(1);
    ASSERT_EQ(run->Events("finish_started").size(), 1u);
    int faults = 0, frames = 0;
    for (; frames < 600 && run->Events("finish_landed").empty(); ++frames) {
        run->Frames(1);
        faults +=
            Check(frames, "the character", Body(Player().Position(), 1.7f),
                  Covers({"Tap Fast Title", "Tap Fast Meter", "Tap Fast Hand", "Tap Fast Hand Ring"}), true);
    }
    EXPECT_FALSE(run->Events("finish_landed").empty()) << "no landing in " << frames << " frames";
    EXPECT_EQ(faults, 0) << "of " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Phones, ClearView,
                         ::testing::Values(Phone{"540x960", {540, 960}, std::nullopt},
                                           Phone{"1080x2340notch", {1080, 2340}, Rect{0, 102, 1080, 2106}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
