/*
 * Stands in for the SDK by logging and tracing each call, and keeps the visibility callback from
 * Init for SetGameShown to use. Before Init, or after Reset, SetGameShown is still logged but
 * calls nobody.
 */
#include "engine/services/SocialSdk.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Engine::Services {
namespace {

struct State {
    bool initialized = false;
    SocialSdk::VisibilityCallback onHideGame;
};
State& S() {
    static State s;
    return s;
}

void Logged(const std::string& call, nlohmann::json fields = nlohmann::json::object()) {
    std::string text = "social SDK: " + call;
    // Built before "call" joins the fields, so the log line does not repeat the name. dump()
    // leaves quotes around texts, as in name="start".
    for (auto& [k, v] : fields.items()) text += " " + k + "=" + v.dump();
    Log::Info(text);
    fields["call"] = call;
    Trace::Emit("social_sdk", std::move(fields));
}

}  // namespace

bool SocialSdk::IsInitialized() {
    return S().initialized;
}

void SocialSdk::Init(InitCallback onInitComplete, VisibilityCallback onHideGame) {
    State& s = S();
    s.onHideGame = std::move(onHideGame);
    Logged("init");
    // Set before the callback runs, so code inside it already sees the SDK as initialised.
    s.initialized = true;
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    Logged("activate_app");
}

void SocialSdk::LogAppEvent(std::string_view name) {
    Logged("app_event", {{"name", name}});
}

void SocialSdk::SetGameShown(bool shown) {
    Logged("game_shown", {{"shown", shown}});
    // A copy: the callback may call Init again and replace itself.
    VisibilityCallback callback = S().onHideGame;
    if (callback) callback(shown);
}

void SocialSdk::Reset() {
    S() = State{};
}

}  // namespace Engine::Services
