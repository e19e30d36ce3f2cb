/*
 * Checks the developer tools: a panel of sliders that edits the live wave settings, the single
 * slider view and the switch that hides the tools. The panel is built as JSON and loaded like a
 * scene file. The first frame copies the settings into the sliders; enabling a view then shows its
 * value and raises it, and the menu writes it to the matching field. Slider moves take the same
 * way back, so the settings must be filled in before the first frame, and a view has to be enabled
 * before it passes moves on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/LaunchOptions.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigRefs.h"
#include "game/ui/dev/DevMenuView.h"
#include "game/ui/dev/DevParameterView.h"
#include "game/ui/dev/DevTools.h"

using Brimvale::ConfigRefs;
using Brimvale::Configs::WaveConfig;
using Brimvale::Dev::DevMenuView;
using Brimvale::Dev::DevParameterView;
using nlohmann::json;

namespace {

// The field string does two jobs in DevPanelScene: it is the key in the menu's data and the id of
// the view that this key points to, so the two ends cannot drift apart.
struct Parameter {
    const char* field;  // the menu's setting
    const char* name;   // the view's object
    float min, max;
};
// The binding test matches these rows with its expected values by index, so a row moved or added
// here needs the same change there. Each range contains the value that SetUp gives its setting.
const Parameter kParameters[] = {{"_radius", "Radius", 2, 16}, {"_angle", "Angle", 10, 360},
                                 {"_height", "Height", 0, 3},  {"_heightAddon", "Height Addon", 0, 1},
                                 {"_speed", "Speed", 0.1f, 2}, {"_width", "Width", 0.05f, 1}};

// The developer panel as a scene file holds it: an open button, and a hidden panel with a close
// button and six parameter views (a slider and its value text each).
json DevPanelScene() {
    // Shared by the open and the close button, which differ only in id and name.
    json button = {{{"type", "Engine::Ui::Image"}}, {{"type", "Engine::Ui::Button"}}};
    json menu = {{"type", "Brimvale::Dev::DevMenuView"},
                 {"_devMenuPanel", "#panel"},
                 {"_devMenuOpenButton", "#open"},
                 {"_devMenuCloseButton", "#close"}};
    // json::array makes this a list for certain, with the close button as its first element, so
    // that the views can be appended in the loop.
    json panelChildren =
        json::array({{{"id", "close"}, {"name", "Dev Menu Close Button"}, {"components", button}}});
    for (const Parameter& p : kParameters) {
        std::string id = p.field;
        // A leading # refers to an object by its id. The view is appended further down, so the
        // reference is written before its target.
        menu[p.field] = "#" + id;
        json slider = {{"type", "Engine::Ui::Slider"}, {"minValue", p.min}, {"maxValue", p.max}};
        // The radius is an int in the settings, so its slider moves in whole steps and its text
        // shows no decimals.
        if (id == "_radius") slider["wholeNumbers"] = true;
        json view = {{"type", "Brimvale::Dev::DevParameterView"},
                     {"_fractionDigits", id == "_radius" ? 0 : 2},
                     {"_slider", "#" + id + "-slider"},
                     {"_valueText", "#" + id + "-text"}};
        panelChildren.push_back(
            {{"id", id},
             {"name", p.name},
             {"components", {view}},
             {"children",
              {{{"id", id + "-slider"}, {"name", std::string(p.name) + " Slider"}, {"components", {slider}}},
               {{"id", id + "-text"},
                {"name", std::string(p.name) + " Value"},
                {"components", {{{"type", "Engine::Ui::Text"}, {"text", "?"}}}}}}}});
    }
    // The menu component sits on the root and not on the panel, so it stays active while the panel
    // is hidden and can answer the open button.
    json root = {
        {"name", "Dev Menu"},
        {"components", {menu}},
        {"children",
         {{{"id", "open"}, {"name", "Dev Menu Open Button"}, {"components", button}},
          {{"id", "panel"}, {"name", "Dev Menu Panel"}, {"active", false}, {"children", panelChildren}}}}};
    return {{"objects", {root}}};
}

// Gives each test a started menu with a closed panel. The six settings all differ, so a slider
// bound to the wrong field shows up as a wrong number.
class DevMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings live in a scene of their own, and the panel's data holds no reference to
        // them.
        refs = sm.CreateScene("Main").CreateObject("Config Refs").AddComponent<ConfigRefs>();
        // Filled in before RunStart, since binding copies these numbers into the sliders. Values
        // set later do not reach the sliders, which the write-back test makes use of.
        refs->WaveConfig = std::make_shared<WaveConfig>();
        WaveConfig& w = *refs->WaveConfig;
        w.Radius = 9;
        w.Angle = 110;
        w.Height = 0.9f;
        w.MaxRandomHeightAddon_p = 0.35f;
        w.Speed_t = 0.55f;
        w.WaveWidth_p = 0.28f;
        scene = &sm.LoadSceneFromData("Dev", DevPanelScene(), "scenes/Dev.json");
        menu = scene->FindObjectOfType<DevMenuView>();
        sm.RunStart();  // the first frame binds the sliders
    }
    void TearDown() override { sm.UnloadAll(); }

    // Finds views under the hidden panel too, which the binding test needs. The name must exist in
    // the scene, as the result is used without a check.
    DevParameterView& View(const char* name) { return *scene->Find(name)->GetComponent<DevParameterView>(); }
    Engine::Ui::Slider& SliderOf(const char* name) { return *View(name).Slider(); }
    std::string TextOf(const char* name) { return View(name).ValueText()->GetText(); }
    Engine::GameObject& Panel() { return *scene->Find("Dev Menu Panel"); }
    void Press(const char* button) { scene->Find(button)->GetComponent<Engine::Ui::Button>()->Click(); }
    WaveConfig& Wave() { return *refs->WaveConfig; }
    Engine::SceneManager sm;
    Engine::Scene* scene = nullptr;
    ConfigRefs* refs = nullptr;
    DevMenuView* menu = nullptr;
};

}  // namespace

TEST_F(DevMenu, OpenAndCloseButtonsShowAndHideThePanel) {
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Panel().ActiveSelf());
    Press("Dev Menu Open Button");
    EXPECT_TRUE(Panel().ActiveSelf());
    Press("Dev Menu Close Button");
    EXPECT_FALSE(Panel().ActiveSelf());
}

TEST_F(DevMenu, BindingShowsTheConfiguredValuesWithoutNotification) {
    const float expected[] = {9, 110, 0.9f, 0.35f, 0.55f, 0.28f};
    for (size_t i = 0; i < std::size(kParameters); ++i) {
        SCOPED_TRACE(kParameters[i].name);
        EXPECT_FLOAT_EQ(SliderOf(kParameters[i].name).Value(), expected[i]);
        EXPECT_EQ(TextOf(kParameters[i].name), "?");  // the text waits for the view to be enabled
    }
}

TEST_F(DevMenu, OpeningThePanelShowsTheValuesAndWritesThemBack) {
    Wave().Angle = 0;  // a write-back is visible: the slider still shows 110
    Press("Dev Menu Open Button");
    // Radius has no fraction digits and the other views have two, hence 9 but 110.00.
    EXPECT_EQ(TextOf("Radius"), "9");
    EXPECT_EQ(TextOf("Angle"), "110.00");
    EXPECT_EQ(TextOf("Height"), "0.90");
    EXPECT_EQ(TextOf("Width"), "0.28");
    EXPECT_FLOAT_EQ(Wave().Angle, 110);
    EXPECT_EQ(Wave().Radius, 9);
}

// The panel is opened first because a disabled view does not pass slider moves on. Each value is
// different and inside its slider's range, so two swapped fields cannot go unnoticed.
TEST_F(DevMenu, EachSliderWritesItsOwnField) {
    Press("Dev Menu Open Button");
    SliderOf("Radius").SetValue(12.4f);  // whole numbers: 12
    SliderOf("Angle").SetValue(200);
    SliderOf("Height").SetValue(1.5f);
    SliderOf("Height Addon").SetValue(0.5f);
    SliderOf("Speed").SetValue(1.25f);
    SliderOf("Width").SetValue(0.6f);
    EXPECT_EQ(Wave().Radius, 12);
    EXPECT_FLOAT_EQ(Wave().Angle, 200);
    EXPECT_FLOAT_EQ(Wave().Height, 1.5f);
    EXPECT_FLOAT_EQ(Wave().MaxRandomHeightAddon_p, 0.5f);
    EXPECT_FLOAT_EQ(Wave().Speed_t, 1.25f);
    EXPECT_FLOAT_EQ(Wave().WaveWidth_p, 0.6f);
    EXPECT_EQ(TextOf("Speed"), "1.25");
}

TEST_F(DevMenu, RadiusIsTruncatedTowardZero) {
    const std::pair<float, int> cases[] = {{4.9f, 4}, {-0.5f, 0}, {2.0f, 2}, {-1.9f, -1}};
    for (auto [value, radius] : cases) {
        // Raised on the view itself, because the slider works in whole numbers from 2 to 16 and
        // would not deliver these values. -1.9 tells truncation from rounding down: it gives -1,
        // not -2.
        View("Radius").OnValueChanged.Raise(value);
        EXPECT_EQ(Wave().Radius, radius) << value;
    }
}

TEST(DevParameter, ShowsAndRaisesTheValueFromTheMomentItIsEnabled) {
    Engine::SceneManager sm;
    Engine::GameObject& go = sm.CreateScene("Dev").CreateObject("Angle");
    // Inactive while the parts are put together, so that the later SetActive is the first time the
    // view is enabled with its slider and text in place.
    go.SetActive(false);
    auto* slider = go.AddComponent<Engine::Ui::Slider>();
    slider->SetRange(0, 360);
    auto* text = go.AddComponent<Engine::Ui::Text>();
    text->SetText("-");
    auto* dpv = go.AddComponent<DevParameterView>();
    // The last part is the number of fraction digits, which gives 110.0 below.
    dpv->SetParts({slider, text, 1});
    std::vector<float> heard;
    Engine::Subscription s = dpv->OnValueChanged.Subscribe([&](const float& v) { heard.push_back(v); });

    dpv->SetValueWithoutNotify(110);
    EXPECT_EQ(text->GetText(), "-");
    go.SetActive(true);
    EXPECT_EQ(text->GetText(), "110.0");
    EXPECT_EQ(heard, std::vector<float>{110});
    slider->SetValue(42.3f);
    EXPECT_EQ(text->GetText(), "42.3");
    dpv->SetValueWithoutNotify(90);  // moves the slider, tells no one, leaves the text
    EXPECT_FLOAT_EQ(slider->Value(), 90);
    EXPECT_EQ(text->GetText(), "42.3");
    // The slider still takes the 12 while its object is off, but the view neither shows nor raises
    // it until it is enabled again.
    go.SetActive(false);
    slider->SetValue(12);
    EXPECT_EQ(heard, (std::vector<float>{110, 42.3f}));
    go.SetActive(true);  // enabled again: the current value is shown and raised
    EXPECT_EQ(text->GetText(), "12.0");
    EXPECT_EQ(heard.back(), 12);
}

TEST(DevToolsShown, HiddenFromPlayersTheButtonPanelAndFrameRateLabelNeverShow) {
    // The switch is shared by the whole process. The destructor turns it back on however the test
    // ends, because the panel tests need the tools shown.
    struct Restore {
        ~Restore() { Brimvale::Dev::DevTools::SetShown(true); }
    } restore;
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        // Set before the scene is loaded and started, so the tools start under the new setting.
        Brimvale::Dev::DevTools::SetShown(shown);
        Engine::SceneManager sm;
        json scene = DevPanelScene();
        scene["objects"].push_back(
            {{"name", "Fps Counter"},
             {"components", {{{"type", "Brimvale::Dev::FpsCounter"}, {"_text", "#fps"}}}},
             {"children",
              {{{"id", "fps"}, {"name", "Fps Value"}, {"components", {{{"type", "Engine::Ui::Text"}}}}}}}});
        Engine::Scene& s = sm.LoadSceneFromData("Dev", scene, "scenes/Dev.json");
        sm.RunStart();
        // Reads the state in the hierarchy, so the open button counts as hidden when only its
        // parent has been switched off.
        EXPECT_EQ(s.Find("Dev Menu")->ActiveInHierarchy(), shown);
        EXPECT_EQ(s.Find("Dev Menu Open Button")->ActiveInHierarchy(), shown);
        EXPECT_EQ(s.Find("Fps Counter")->ActiveInHierarchy(), shown);
        sm.UnloadAll();
    }
}

TEST(DevToolsShown, TheCommandLineAsksForThemWithDev) {
    EXPECT_FALSE(Engine::LaunchOptions::Parse({}).dev);
    // The option is found behind another one, so its position does not matter.
    EXPECT_TRUE(Engine::LaunchOptions::Parse({"--headless", "--dev"}).dev);
#ifdef NDEBUG
    // The default follows NDEBUG, the macro that also turns off assert, so the expected answer
    // depends on how the test itself is built.
    EXPECT_FALSE(Brimvale::Dev::DevTools::ShownByDefault()) << "a player's build hides them";
#else
    EXPECT_TRUE(Brimvale::Dev::DevTools::ShownByDefault()) << "a debug build shows them";
#endif
}
