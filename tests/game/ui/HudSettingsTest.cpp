/*
 * Checks that scene loading rejects badly configured interface components and names the field at
 * fault. Three builders give a valid component each, and a case copies one and spoils a single
 * field. The component is put in a small scene with objects to refer to and loaded from memory.
 * The valid ones are loaded too, which shows that a rejection comes from the spoiled field and not
 * from the baseline.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

using nlohmann::json;

namespace {
// One interface component on an object, with a few objects to point at.
json SceneWith(const json& component) {
    json image = {{"type", "Engine::Ui::Image"}};
    json text = {{"type", "Engine::Ui::Text"}};
    json objects = json::array();
    // Five images, because the HUD's level list takes five separate ones.
    for (const char* id : {"a", "b", "c", "d", "e"})
        objects.push_back({{"id", id}, {"name", std::string("Image ") + id}, {"components", {image}}});
    objects.push_back({{"id", "t"}, {"name", "Text"}, {"components", {text}}});
    // The only object with a Button, so a button reference to any other has to fail.
    objects.push_back(
        {{"id", "btn"}, {"name", "Button"}, {"components", {image, {{"type", "Engine::Ui::Button"}}}}});
    objects.push_back({{"name", "Under Test"}, {"components", {component}}});
    return {{"objects", objects}};
}

json Hud() {
    // A value starting with # and an object id refers to that object, and several fields may share
    // a target. Colours are written with # as well, so the field decides how the value is read.
    return {{"type", "Brimvale::UI::HudView"},
            {"LevelInfoRoot", "#a"},
            {"_levelsBar", "#b"},
            {"_levelNumberText", "#t"},
            {"_levelCurText", "#t"},
            {"_levelNextText", "#t"},
            {"_levelProgress", "#a"},
            {"_currentSetting", "#b"},
            {"_nextSetting", "#c"},
            {"_coinText", "#t"},
            {"_levels", {"#a", "#b", "#c", "#d", "#e"}},
            {"_settings", {"setting_0", "setting_1", "setting_2", "setting_3"}},
            {"_unlockedSprite", "level_unlocked"},
            {"_lockedSprite", "level_locked"},
            {"_completedColor", "#3ccf6e"},
            {"_currentColor", "#ffcc1f"}};
}
json SuperPower() {
    return {{"type", "Brimvale::UI::SuperPowerView"},
            {"_tweenDuration", 0.4},
            {"_tweenAddon", 0.1},
            {"_button", "#btn"},
            {"_fill", "#a"},
            {"_iconCharging", "#b"},
            {"_iconReady", "#c"}};
}
json Flash() {
    return {{"type", "Brimvale::UI::DamageIndicator"},
            {"_duration1", 0.1},
            {"_duration2", 0.3},
            {"_ease1", "OutQuad"},
            {"_ease2", "InQuad"},
            {"_image", "#a"}};
}
}  // namespace

TEST(HudSettings, BadValuesNameTheirField) {
    // Each lambda is called on the spot and returns its own changed copy, so no case affects
    // another.
    struct Case {
        json component;
        const char* field;  // empty: loads
    } cases[] = {
        {Hud(), ""},
        {[] {
             json c = Hud();
             c["_levels"] = {"#a", "#b", "#c", "#d"};
             return c;
         }(),
         "_levels"},
        {[] {
             json c = Hud();
             // Object t exists but carries a Text, so this tests the component type and not a
             // missing object.
             c["_levels"][2] = "#t";
             return c;
         }(),
         "_levels"},
        {[] {
             json c = Hud();
             c["_settings"] = {"setting_0"};
             return c;
         }(),
         "_settings"},
        {[] {
             json c = Hud();
             c.erase("_lockedSprite");
             return c;
         }(),
         "_lockedSprite"},
        {[] {
             json c = Hud();
             c.erase("_coinText");
             return c;
         }(),
         "_coinText"},
        {SuperPower(), ""},
        {[] {
             json c = SuperPower();
             // Zero is refused as well as a negative duration, which the flash case further down
             // covers.
             c["_tweenDuration"] = 0;
             return c;
         }(),
         "_tweenDuration"},
        {[] {
             json c = SuperPower();
             // Object a has an Image but no Button.
             c["_button"] = "#a";
             return c;
         }(),
         "_button"},
        {Flash(), ""},
        {[] {
             json c = Flash();
             c["_ease2"] = "Bouncy";
             return c;
         }(),
         "_ease2"},
        {[] {
             json c = Flash();
             c["_duration1"] = -1;
             return c;
         }(),
         "_duration1"},
        {{{"type", "Brimvale::UI::HealthBarView"}, {"_fill", "#t"}}, "_fill"},
    };
    for (const Case& c : cases) {
        const std::string what = c.component.dump();
        // A new manager for each case, so a load that failed halfway leaves nothing behind for the
        // next.
        Engine::SceneManager sm;
        try {
            sm.LoadSceneFromData("Interface", SceneWith(c.component), "scenes/Interface.json");
            // Reached only when loading did not throw, so it fails for a case that names a field.
            EXPECT_STREQ(c.field, "") << "loaded: " << what;
        } catch (const Engine::SceneDataError& e) {
            // The name is searched together with its quotes, so _fill would not match a longer
            // name that merely contains it.
            EXPECT_NE(std::string(e.what()).find("field '" + std::string(c.field) + "'"), std::string::npos)
                << e.what() << "\n"
                << what;
            // Reports a valid component that was refused, where the expected field is empty.
            EXPECT_NE(std::string(c.field), "") << e.what();
        }
        sm.UnloadAll();
    }
}
