/*
 * Checks the easing curves as plain functions from progress to value, and the way they are named
 * in data. The first tests evaluate curves at the ends, at known points and where they leave the
 * range 0 to 1. The others turn names into curves, directly and through a scene settings reader
 * that reports bad entries with their file and field.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/EaseSetting.h"

using Engine::Tween::Ease;
using Engine::Tween::EaseName;
using Engine::Tween::Evaluate;
using Engine::Tween::ParseEase;
using Engine::Tween::ReadEase;

namespace {

// Relies on InOutBounce being the last enumerator and on values that run from 0 without gaps; a
// curve added after it would not be covered by the loops.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
    }
}

TEST(Ease, KnownValues) {
    // The values follow from the usual formulas. InOutCubic at 0.75 is 1 - (2 * 0.25)^3 / 2 =
    // 0.9375, InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OutBounce at 1 / 2.75 is where the
    // first bounce touches 1.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289f},  {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f}, {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        // The tolerance is wider than above because some expected values, such as 0.70711, are
        // rounded to five digits.
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4);
    }
}

TEST(Ease, BackAndElasticOvershoot) {
    // The In curves swing below 0 and the Out curves above 1, so users of these curves must accept
    // values outside that range.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1);
    EXPECT_LT(Evaluate(Ease::InElastic, 0.9f), 0);
}

TEST(Ease, ParsesNamesAsWrittenInDataFiles) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    EXPECT_EQ(ParseEase("outquad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("INOUTSINE"), Ease::InOutSine);
    // Case is ignored, but otherwise the whole name must match: extra letters, spaces and empty
    // text give no value.
    EXPECT_FALSE(ParseEase("OutQuadd").has_value());
    EXPECT_FALSE(ParseEase("").has_value());
    EXPECT_FALSE(ParseEase("Out Quad").has_value());
}

TEST(Ease, SceneSettingsNameTheirEasing) {
    const auto data = nlohmann::json::parse(R"({"_ease": "InOutSine", "_typo": "Sideways", "_number": 3})");
    Engine::SettingsReader reader(data, "scenes/T.json", "Pad", "FinishView", nullptr);
    Ease ease = Ease::Linear;
    // A missing field is no error and leaves the variable alone, so the caller's initial value
    // serves as the default.
    ReadEase(reader, "_missing", ease);
    EXPECT_EQ(ease, Ease::Linear);
    ReadEase(reader, "_ease", ease);
    EXPECT_EQ(ease, Ease::InOutSine);
    for (const char* field : {"_typo", "_number"}) {
        try {
            ReadEase(reader, field, ease);
            // Records the failure without leaving the loop, so the second field is still tried.
            ADD_FAILURE() << field << " was accepted";
        } catch (const Engine::SceneDataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("scenes/T.json"), std::string::npos) << message;
            EXPECT_NE(message.find(field), std::string::npos) << message;
        }
    }
    // Neither failed read changed the variable; it keeps the last good value.
    EXPECT_EQ(ease, Ease::InOutSine);
}

}  // namespace
