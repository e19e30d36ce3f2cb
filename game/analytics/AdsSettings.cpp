/*
 * Turns the JSON text of the ads settings into an AdsSettings value and collects the problems it
 * finds as warnings. Load reads the asset and hands its text to Parse, which checks in stages:
 * syntax, field names, SDK key, ad units, simulation. A failure up to the shape of "units" returns
 * early with `valid` still false; a later one costs just the unit or number it concerns. Callers
 * therefore look at `valid` before using the rest, and may find warnings in either case.
 */
#include "game/analytics/AdsSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

using Engine::Services::AdsSdk;

namespace {

// The first key of `object` not in `known`, with `prefix` before it; empty when all are known.
std::string UnknownField(const nlohmann::json& object, std::initializer_list<const char*> known,
                         const std::string& prefix) {
    // nlohmann::json keeps object keys sorted, so of several unknown fields the alphabetically
    // first is the one named.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            return prefix + key;
    }
    return "";
}

void Number(const nlohmann::json& sim, const char* field, double& out, double min, double max, AdsSettings& s,
            const std::string& file) {
    if (!sim.contains(field)) return;
    const auto& v = sim[field];
    // The type test has to come first: get<double>() throws on a text or an object.
    if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
        // std::to_string prints six decimals, so the range reads "from 0.000000 to 60.000000".
        s.warnings.push_back(file + ": \"simulation." + field + "\" must be a number from " +
                             std::to_string(min) + " to " + std::to_string(max) + ": the default is used");
        return;
    }
    out = v.get<double>();
}

}  // namespace

AdsSettings AdsSettings::Parse(const std::string& text, const std::string& file) {
    AdsSettings s;
    nlohmann::json j;
    std::string error;
    if (!Engine::Json::TryParse(text, j, error)) {
        s.warnings.push_back(file + ", " + error + ": ads stay off");
        return s;
    }
    // Valid JSON can still be an array or a bare number, and it.key() in UnknownField throws for
    // those.
    if (!j.is_object()) {
        s.warnings.push_back(file + ": not a JSON object: ads stay off");
        return s;
    }
    // A misspelt field would quietly keep its default: the settings are not taken at all.
    std::string unknown = UnknownField(j, {"sdkKey", "units", "simulation"}, "");
    // Nested objects are searched only while nothing was found, so one name is reported:
    // "units.baner" for a misspelt banner. A "units" or "simulation" of the wrong type is left to
    // the checks further down.
    if (unknown.empty() && j.contains("units") && j["units"].is_object())
        unknown = UnknownField(
            j["units"], {"interstitial", "rewarded", "rewardedInterstitial", "banner", "mrec"}, "units.");
    if (unknown.empty() && j.contains("simulation") && j["simulation"].is_object())
        unknown = UnknownField(j["simulation"],
                               {"initDelay", "loadDelay", "loadFailRate", "interstitialSeconds",
                                "rewardedSeconds", "autoCloseSeconds", "revenue", "seed"},
                               "simulation.");
    if (!unknown.empty()) {
        s.warnings.push_back(file + ": unknown field \"" + unknown + "\": ads stay off");
        return s;
    }
    if (!j.contains("sdkKey") || !j["sdkKey"].is_string() || !AdsSdk::IsValidSdkKey(j["sdkKey"])) {
        s.warnings.push_back(
            file + ": \"sdkKey\" must be an SDK key (86 letters, digits, '-' or '_'): ads stay off");
        return s;
    }
    s.sdkKey = j["sdkKey"];
    // Without "units" this is an empty object: the two live units get their warnings and the
    // settings still become valid.
    const nlohmann::json units = j.value("units", nlohmann::json::object());
    if (!units.is_object()) {
        s.warnings.push_back(file + ": \"units\" must be an object: ads stay off");
        return s;
    }
    // `live` marks the units whose absence or malformed id is worth a warning; for the others just
    // a value that is not a text is reported. A malformed id is stored all the same.
    auto unit = [&](const char* field, std::string& out, bool live) {
        if (!units.contains(field)) {
            if (live)
                s.warnings.push_back(file + ": \"units." + field + "\" is missing: that unit never loads");
            return;
        }
        if (!units[field].is_string()) {
            s.warnings.push_back(file + ": \"units." + field + "\" must be a text: that unit never loads");
            return;
        }
        out = units[field];
        if (live && !AdsSdk::IsValidAdUnitId(out))
            s.warnings.push_back(
                file + ": \"units." + field +
                "\" is not an ad unit id (16 lowercase hexadecimal digits): that unit never loads");
    };
    unit("interstitial", s.interstitialUnit, true);
    unit("rewarded", s.rewardedUnit, true);
    unit("rewardedInterstitial", s.rewardedInterstitialUnit, false);
    unit("banner", s.bannerUnit, false);
    unit("mrec", s.mrecUnit, false);

    if (j.contains("simulation")) {
        const auto& sim = j["simulation"];
        if (!sim.is_object()) {
            s.warnings.push_back(file + ": \"simulation\" must be an object: the defaults are used");
        } else {
            Engine::Services::AdsSimulation& m = s.simulation;
            Number(sim, "initDelay", m.initDelay, 0, 60, s, file);
            Number(sim, "loadDelay", m.loadDelay, 0, 60, s, file);
            Number(sim, "loadFailRate", m.loadFailRate, 0, 1, s, file);
            Number(sim, "interstitialSeconds", m.interstitialSeconds, 0, 120, s, file);
            Number(sim, "rewardedSeconds", m.rewardedSeconds, 0, 120, s, file);
            Number(sim, "autoCloseSeconds", m.autoCloseSeconds, -1, 600, s, file);
            Number(sim, "revenue", m.revenue, 0, 1000, s, file);
            // Number writes doubles, and a double holds every 32-bit whole number exactly.
            double seed = m.seed;
            // The upper limit is 2^32 - 1, the largest uint32_t, which keeps the cast below in
            // range.
            Number(sim, "seed", seed, 0, 4294967295.0, s, file);
            // 3.5 differs from its floor 3, so the seed goes back to m.seed, which still holds the
            // default here.
            if (seed != std::floor(seed)) {
                s.warnings.push_back(file +
                                     ": \"simulation.seed\" must be a whole number: the default is used");
                seed = m.seed;
            }
            m.seed = static_cast<uint32_t>(seed);
        }
    }
    // Set last, so that no early return above can hand out settings marked valid.
    s.valid = true;
    return s;
}

AdsSettings AdsSettings::Load(const std::string& relativePath) {
    std::string text;
    // A failed read becomes a warning that opens with the exception's own text, and the caller
    // gets settings with `valid` false.
    try {
        text = Engine::Assets::ReadText(relativePath);
    } catch (const std::exception& e) {
        AdsSettings s;
        s.warnings.push_back(std::string(e.what()) + ": ads stay off");
        return s;
    }
    return Parse(text, relativePath);
}
