// The ads mediation SDK layer. On this machine it is a simulator with the SDK's shape: initialisation
// and unit loads complete after a delay of real time, loads fail at a configured rate (drawn from a
// generator of its own, seeded by the simulation settings, so runs repeat), and a shown ad covers
// the game until it is closed. The ad is drawn by whatever interface attaches itself as the surface
// (Presenting() tells it what to draw); without one, showing fails to display. Every unit event is
// raised on the main thread from the frame's scheduler tick, never inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rx/Signal.h"

namespace Engine::Services {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner, MRec };

/// What a unit event carries: the unit, the placement of the show (if any), an error, revenue.
struct AdEvent {
    std::string adUnitId;
    std::string placement;
    int errorCode = 0;
    std::string errorMessage;
    double revenue = 0;
};

/// The events of one ad format.
struct AdUnitEvents {
    Signal<AdEvent> OnLoaded, OnLoadFailed, OnDisplayed, OnDisplayFailed, OnClicked, OnDismissed,
        OnRevenuePaid, OnRewardReceived;
};

/// How the simulator behaves. Times are seconds of real time.
struct AdsSimulation {
    double initDelay = 0.5;
    double loadDelay = 1.0;
    /// Chance that a load of a valid unit fails with "no fill" (0 to 1).
    double loadFailRate = 0;
    /// How long an ad plays before it can be closed (interstitial) or earns its reward (rewarded).
    double interstitialSeconds = 5;
    double rewardedSeconds = 8;
    /// A finished ad closes itself after this long when nobody taps close; negative: never.
    double autoCloseSeconds = 2;
    double revenue = 0.002;
    uint32_t seed = 1;
};

/// The ad on screen, for the interface that draws it.
struct AdPresentation {
    AdFormat format;
    // The ad's unit and placement: valid while it is shown.
    std::string_view adUnitId;
    std::string_view placement;
    double secondsLeft;  // of the countdown, real time
    bool finished;       // the countdown is over (a rewarded ad has earned its reward)
    bool closable;       // the close button works now
};

/// Country and mode the SDK reports once initialised.
struct AdsSdkConfiguration {
    std::string countryCode;
    bool testMode = true;
};

class AdsSdk {
public:
    static constexpr int ErrorNoFill = 204;
    static constexpr int ErrorInvalidUnit = -5001;
    static constexpr int ErrorNotInitialized = -5002;
    static constexpr int ErrorNotReady = -5003;
    static constexpr int ErrorNoSurface = -5004;
    static constexpr int ErrorAlreadyShowing = -5005;

    static void Configure(const AdsSimulation& simulation);
    static const AdsSimulation& Simulation();
    /// The account key; an account key is 86 letters, digits, '-' or '_'.
    static void SetSdkKey(std::string key);
    static bool IsValidSdkKey(const std::string& key);
    /// A live ad unit identifier is 16 lowercase hexadecimal digits; others never load.
    static bool IsValidAdUnitId(const std::string& id);
    /// Starts initialisation; OnSdkInitialized follows after the init delay (not with a bad key).
    static void InitializeSdk();
    static Signal<AdsSdkConfiguration>& OnSdkInitialized();
    static bool IsInitialized();
    static AdsSdkConfiguration Configuration();

    static AdUnitEvents& Events(AdFormat format);
    /// Starts loading a unit (nothing while it is loading, ready or showing).
    static void LoadAd(AdFormat format, const std::string& adUnitId);
    static bool IsAdReady(const std::string& adUnitId);
    /// Shows a ready interstitial or rewarded unit over the game.
    static void ShowAd(const std::string& adUnitId, const std::string& placement);
    /// Banners and medium rectangles load on creation; they are never drawn over the game.
    static void CreateBanner(const std::string& adUnitId, uint32_t backgroundRgba);
    static void CreateMRec(const std::string& adUnitId);

    static std::optional<AdPresentation> Presenting();
    /// The close button: ends a finished interstitial, or a rewarded ad at any time (before the end
    /// without its reward).
    static void CloseAd();
    /// A tap on the ad itself.
    static void ClickAd();
    /// An interface able to draw ads registers while it is enabled.
    static void AttachSurface();
    static void DetachSurface();
    /// Called with false when an ad covers the game and with true when it is gone.
    static void SetGameVisibilityCallback(std::function<void(bool isGameShown)> callback);

    /// Back to the uninitialised SDK without units, timers or listeners (the adapter ends, tests).
    static void Shutdown();
};

const char* AdFormatName(AdFormat format);

}  // namespace Engine::Services
