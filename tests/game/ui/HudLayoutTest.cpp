/*
 * Lays the in-level interface out on two phone screens and measures it: the pieces must lie inside
 * the safe area without overlapping, and the button and labels must be large enough. A layout
 * object sets the global screen state, starts a game from prepared saved values and raises the
 * level start; the test then reads screen rectangles by name. Rectangles are in pixels from the
 * top left, whereas the safe area is given from the bottom left and is flipped before comparing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameRun.h"
#include "game/session/RuntimeGameState.h"

namespace {
// The in-level interface of the main scene after the level started with a full charge (every
// piece showing), laid out on a screen.
struct Layout {
    // The order matters: the screen, the safe area and the saved values are all in place before
    // the first frame runs. The extra frame after the level start lets the interface react before
    // it is measured.
    explicit Layout(Engine::Vector2Int size, std::optional<Engine::Rect> safe) {
        Engine::Screen::SetSize(size.x, size.y);
        if (safe) Engine::Screen::SetSafeArea(*safe);
        TestSupport::GameRun::Save(run.PrefsPath(),
                                   R"({"version": 1, "values": {"TmpLevel": 7, "TmpCharge": 1}})");
        Engine::Services::PreferenceStore::Open(run.PrefsPath());
        run.Frames(3);
        run.Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>().OnLevelStarted.Raise();
        run.Frames(1);
    }
    // The screen size and safe area are static state that outlives this object, so they are put
    // back for the tests that follow.
    ~Layout() {
        Engine::Screen::ClearSafeArea();
        Engine::Screen::SetSize(540, 960);
    }
    Engine::GameObject& Find(const std::string& name) {
        Engine::GameObject* go = run.Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    Engine::Rect ScreenRect(const std::string& name) {
        return Find(name).GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    }
    TestSupport::GameRun run;
};

// The strict comparisons let pieces share an edge: a piece ending at x = 10 and one starting at x
// = 10 do not overlap.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

TEST(HudLayout, EveryPieceFitsTheSafeAreaApartAndReadableOnPhoneScreens) {
    struct Case {
        const char* what;
        Engine::Vector2Int size;
        std::optional<Engine::Rect> safe;  // pixels from the bottom left
    } cases[] = {
        {"540 x 960", {540, 960}, std::nullopt},
        {"1080 x 2340 with a notch and a home bar", {1080, 2340}, Engine::Rect{0, 102, 1080, 2106}},
    };
    const std::vector<std::string> pieces = {"Level Title", "Kill Progress",       "Coins",
                                             "Health Bar",  "Super Power",         "Settings",
                                             "Fps Counter", "Dev Menu Open Button"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout layout(c.size, c.safe);
        // Without a safe area the whole screen counts as usable.
        const Engine::Rect safe = c.safe.value_or(Engine::Rect{0, 0, float(c.size.x), float(c.size.y)});
        // Top-left origin, as the interface's screen rectangles.
        const Engine::Rect safeTop{safe.x, c.size.y - safe.y - safe.height, safe.width, safe.height};
        std::vector<Engine::Rect> rects;
        for (const std::string& name : pieces) {
            const Engine::Rect r = layout.ScreenRect(name);
            // A hidden piece would still have a rectangle, so being visible is checked separately
            // from fitting.
            EXPECT_TRUE(layout.Find(name).ActiveInHierarchy()) << name;
            EXPECT_GE(r.x, safeTop.x) << name;
            EXPECT_GE(r.y, safeTop.y) << name;
            // The far edges are sums of floats and get half a pixel of slack.
            EXPECT_LE(r.x + r.width, safeTop.x + safeTop.width + 0.5f) << name;
            EXPECT_LE(r.y + r.height, safeTop.y + safeTop.height + 0.5f) << name;
            rects.push_back(r);
        }
        // Starting j after i compares each pair once and never a piece with itself: 28 pairs for
        // the eight pieces.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << pieces[i] << " and " << pieces[j];

        // Thumb-sized button and legible numbers: at least 48 px across the button on the small
        // screen's scale (a finger is about 7 mm) and 16 px tall digits.
        const float scale = layout.ScreenRect("Super Power").width / 232.0f;
        EXPECT_GE(layout.ScreenRect("Super Power").width, 96.0f);
        for (const char* label : {"Coin Count", "Current Setting Number", "Level Title Text"}) {
            const auto* text = layout.Find(label).GetComponent<Engine::Ui::Text>();
            EXPECT_GE(text->FontSize() * scale, 16.0f) << label;
        }
        // The level bar (hidden once the level started) sits below the coins and the health bar.
        const Engine::Rect bar = layout.ScreenRect("Levels Bar");
        EXPECT_GE(bar.y, layout.ScreenRect("Coins").y + layout.ScreenRect("Coins").height);
        EXPECT_GE(bar.y, layout.ScreenRect("Health Bar").y + layout.ScreenRect("Health Bar").height);
        EXPECT_GE(bar.x, safeTop.x);
        EXPECT_LE(bar.x + bar.width, safeTop.x + safeTop.width);
    }
}
