// A player that plays itself: reads the game as a player reads the screen (the character and the
// enemies through the level bridge and the managers, which screens are up, where their buttons
// are) and answers with fingers on the screen, fed into Input as a touch screen would feed them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/autoplay/AutoplaySkill.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine
namespace Brimvale {
class FinishView;
}

namespace Brimvale::Autoplay {

class AutoplayBot {
public:
    /// The finger that steers (joystick) and the one that taps buttons.
    static constexpr int SteerFinger = 1;
    static constexpr int TapFinger = 2;
    /// Distance (m, on the ground) from which a slash reaches an enemy.
    static constexpr float SlashReach = 4.5f;
    /// Distance (m) that a slash's wave carries: enemies cut off from the character are slashed
    /// at from this close.
    static constexpr float WaveReach = 8.5f;
    /// At or below this health the character keeps away from enemies that come close.
    static constexpr int LowHealth = 3;

    /// `seed` seeds the bot's own random source (its aim and hesitation), apart from the game's.
    explicit AutoplayBot(Engine::Runtime& runtime, AutoplaySkill skill = {}, uint32_t seed = 1)
        : _runtime(runtime), _skill(skill), _random(seed) {
        SeeRoomFor(32);
    }

    /// Looks at the game and feeds this frame's pointer events; call before the frame runs.
    void Feed();

    /// Won levels seen so far (win screens that came up).
    int LevelsWon() const { return _levelsWon; }
    /// Real time (s) of the last win, or of the start.
    double LastProgressTime() const { return _lastProgress; }

    /// The joystick drag for a move on the ground: world x goes right on the screen, world z up
    /// (the screen's y grows downwards). Unit length, or zero for a zero move.
    static Engine::Vector2 DragFor(Engine::Vector3 worldMove);

    /// Which way to go on the ground from `from` to reach `to`: towards the first corner of the
    /// path on the level's navigation mesh, or straight there without one. `cutOff` (optional) is
    /// set when the walkable way ends here, short of `to`.
    static Engine::Vector3 WayTowards(Engine::Vector3 from, Engine::Vector3 to, bool* cutOff = nullptr);

private:
    // What the bot has seen of the fighting enemies at one moment: their positions.
    struct Sight {
        double at = -1;
        std::vector<Engine::Vector3> enemies;
    };
    // Looks at the enemies now; returns what it saw `reactionTime` ago (the oldest it has when
    // it has not been looking for that long).
    const Sight& Look(double now);
    // Makes every moment's list hold `enemies` without growing (all at once: one frame's work
    // when more enemies than ever come, not one for each moment as it is overwritten).
    void SeeRoomFor(size_t enemies);
    // Uniform in [0, 1) and a standard normal draw from the bot's own random source.
    double Uniform();
    double Normal();
    // Whether the bot hesitates this frame (holds its finger as it is and decides nothing).
    bool Hesitates(double now);

    // An active object of that name in any loaded scene, or null.
    Engine::GameObject* FindActive(std::string_view name) const;
    // The level's finish area while it waits for the character, or null.
    const FinishView* OpenFinish() const;
    // Taps the named button when it is on screen and pressable; returns whether it did.
    bool TapButton(std::string_view name);
    void Tap(Engine::Vector2 at);
    void Steer(Engine::Vector3 worldMove);
    void Lift();
    // Steers along `way`, stepping aside when the character has not moved for a while.
    void SteerUnstuck(Engine::Vector3 way, Engine::Vector3 me, double now);
    void Play(double now);

    Engine::Runtime& _runtime;
    AutoplaySkill _skill;
    std::mt19937 _random;
    // The last moments seen, oldest overwritten first (enough for two seconds at 60 frames a second).
    std::array<Sight, 128> _sights;
    size_t _sightNext = 0;
    double _lastLook = -1;
    double _hesitateUntil = 0;
    double _lastPlay = -1;
    float _reach = SlashReach;  // distance from which the next slash is judged in reach
    bool _aimDrawn = false;     // the next slash's aim error has been drawn
    float _aimTurn = 0;         // radians the next slash turns away from the enemy
    double _lastSlash = -1e9;   // real time of the last slash
    double _aimSince = 0;       // real time the bot began to aim the next slash
    bool _tapUpNext = false;
    Engine::Vector2 _tapAt{0};
    bool _steering = false;
    int _steerFrames = 0;  // frames the steering finger has been down
    Engine::Vector2 _steerOrigin{0};
    Engine::Vector2 _steerAt{0};
    double _nextAction = 0;  // real time before which no new slash or tap starts
    double _dodgeUntil = 0;
    double _stuckCheckAt = 0;
    Engine::Vector3 _stuckCheckPos{0};
    double _unstickUntil = 0;
    Engine::Vector3 _unstickMove{0};
    bool _sidestepLeft = false;
    bool _winShown = false;
    int _levelsWon = 0;
    double _lastProgress = 0;
};

}  // namespace Brimvale::Autoplay
