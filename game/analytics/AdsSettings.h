// The ads account and simulator settings, read from a JSON file under assets (project/ads.json):
//   { "sdkKey": "...", "units": { "interstitial": "...", "rewarded": "...",
//     "rewardedInterstitial": "...", "banner": "...", "mrec": "..." },
//     "simulation": { "initDelay": 0.5, "loadDelay": 1, "loadFailRate": 0.1, ... } }
// A missing or malformed file, or a key that is not an SDK key, leaves the ads off with a warning
// naming file and field; a bad simulation value keeps its default with a warning.
#pragma once

#include <string>
#include <vector>

#include "engine/services/AdsSdk.h"

struct AdsSettings {
    bool valid = false;
    std::string sdkKey;
    std::string interstitialUnit, rewardedUnit, rewardedInterstitialUnit, bannerUnit, mrecUnit;
    Engine::Services::AdsSimulation simulation;
    /// What was wrong, one message per problem (each names the file and the field).
    std::vector<std::string> warnings;

    static AdsSettings Parse(const std::string& text, const std::string& file);
    /// Reads an asset; an unreadable file is a warning too.
    static AdsSettings Load(const std::string& relativePath);
};
