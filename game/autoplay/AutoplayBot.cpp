#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"
#include "game/finish/FinishView.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/SuperPowerView.h"
#include "game/ui/WinScreenView.h"

namespace Brimvale::Autoplay {

namespace {

using Engine::PointerPhase;
using Engine::Vector2;
using Engine::Vector3;

// Real time between the taps of the tap-fast meter (two frames at 60 frames a second).
constexpr double TapFastInterval = 1.0 / 30.0;
// Real time after the super power's tap before the next finger goes down.
constexpr double SlashPause = 0.3;
// Real time after a screen's button is tapped before the bot taps again (the screen fades).
constexpr double ScreenPause = 0.5;
// How long a dodge runs away before the bot turns back to fight.
constexpr double DodgeTime = 0.5;
// A character that moved less than this (m) in this long (s of real time) while steering is stuck.
constexpr float StuckDistance = 0.3f;
constexpr double StuckCheckTime = 1.0;
// How long (s) a sidestep out of a stuck place lasts.
constexpr double SidestepTime = 0.5;
// An enemy this close (m) is one to dodge when the health is low.
constexpr float DodgeDistance = 2.0f;

// Resident memory of this process in KiB, or -1 where the system does not tell.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Vector2 Centre(const Engine::Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

Vector2 AutoplayBot::DragFor(Vector3 worldMove) {
    Vector2 d{worldMove.x, -worldMove.z};
    float len = glm::length(d);
    return len > 1e-6f ? d / len : Vector2(0);
}

Vector3 AutoplayBot::WayTowards(Vector3 from, Vector3 to, bool* cutOff) {
    if (cutOff) *cutOff = false;
    Vector3 direct = to - from;
    direct.y = 0;
    const Engine::Nav::NavMesh* mesh = nullptr;
    for (const Engine::Nav::NavMeshSurface* surface : Engine::Nav::Navigation::Surfaces())
        if (surface->Mesh()) {
            mesh = surface->Mesh();
            break;
        }
    if (!mesh) return direct;
    const Engine::Nav::NavPath path = mesh->FindPath(from, to);
    // The first of the next few corners that is not where the character stands.
    for (int i = 0; i < std::min(path.cornerCount, 4); ++i) {
        Vector3 d = path.corners[static_cast<size_t>(i)] - from;
        d.y = 0;
        if (glm::length(d) > 0.3f) return d;
    }
    if (path.cornerCount > 0 && !path.complete && cutOff) *cutOff = true;
    return direct;
}

double AutoplayBot::Uniform() {
    return static_cast<double>(_random() >> 8) / 16777216.0;
}

double AutoplayBot::Normal() {
    // Box-Muller: the same numbers on every standard library, for reproducible runs.
    const double u = 1.0 - Uniform(), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

const AutoplayBot::Sight& AutoplayBot::Look(double now) {
    // Back from a screen or a menu: what was seen before it is of another moment of play.
    if (now - _lastLook > 0.5)
        for (Sight& old : _sights) old.at = -1;
    _lastLook = now;
    Sight& sight = _sights[_sightNext];
    _sightNext = (_sightNext + 1) % _sights.size();
    sight.at = now;
    sight.enemies.clear();
    if (const Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance()) {
        if (enemies->EnemiesAlive().size() > sight.enemies.capacity())
            SeeRoomFor(std::max(2 * sight.enemies.capacity(), enemies->EnemiesAlive().size()));
        for (const Enemies::EnemyView* e : enemies->EnemiesAlive())
            // The finish area's enemies wait on the landing platform for the final wave.
            if (!e->IsFinishDude()) sight.enemies.push_back(e->transform().Position());
    }
    if (_skill.reactionTime <= 0) return sight;
    // The newest moment at least the reaction time old, else the oldest one there is.
    const Sight* seen = &sight;
    for (size_t back = 1; back < _sights.size(); ++back) {
        const Sight& older = _sights[(_sightNext + _sights.size() - 1 - back) % _sights.size()];
        if (older.at < 0) break;
        seen = &older;
        if (older.at <= now - _skill.reactionTime) break;
    }
    return *seen;
}

void AutoplayBot::SeeRoomFor(size_t enemies) {
    for (Sight& s : _sights) s.enemies.reserve(enemies);
}

bool AutoplayBot::Hesitates(double now) {
    const double since = _lastPlay < 0 ? 0 : now - _lastPlay;
    _lastPlay = now;
    if (_skill.hesitation <= 0) return false;
    if (now < _hesitateUntil) return true;
    if (Uniform() >= _skill.hesitation * since) return false;
    _hesitateUntil = now + _skill.hesitationMin + Uniform() * (_skill.hesitationMax - _skill.hesitationMin);
    return true;
}

Engine::GameObject* AutoplayBot::FindActive(std::string_view name) const {
    Engine::SceneManager& scenes = _runtime.Scenes();
    Engine::GameObject* found = nullptr;
    auto look = [&](const Engine::Scene& scene) {
        if (found) return;
        if (Engine::GameObject* go = scene.Find(name); go && go->ActiveInHierarchy()) found = go;
    };
    scenes.ForEachLoadedScene(look);
    look(scenes.DontDestroyOnLoadScene());
    return found;
}

const FinishView* AutoplayBot::OpenFinish() const {
    const FinishView* open = nullptr;
    _runtime.Scenes().ForEachLoadedScene([&](const Engine::Scene& scene) {
        if (open) return;
        if (const FinishView* finish = scene.FindObjectOfType<FinishView>();
            finish && finish->IsFinishSceneOpened() && !finish->IsFinishSceneStarted())
            open = finish;
    });
    return open;
}

bool AutoplayBot::TapButton(std::string_view name) {
    Engine::GameObject* go = FindActive(name);
    if (!go) return false;
    auto* button = go->GetComponent<Engine::Ui::Button>();
    auto* rect = go->GetComponent<Engine::Ui::RectTransform>();
    if (!button || !rect || !button->Enabled() || !button->Interactable()) return false;
    Tap(Centre(rect->ScreenRect()));
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("autoplay_tap", {{"button", std::string(name)}});
    return true;
}

void AutoplayBot::Tap(Vector2 at) {
    Engine::Input::FeedPointer({TapFinger, PointerPhase::Down, at});
    _tapUpNext = true;
    _tapAt = at;
}

void AutoplayBot::Steer(Vector3 worldMove) {
    Engine::GameObject* area = FindActive("Joystick");
    if (!area) return;
    if (!_steering) {
        auto* rect = area->GetComponent<Engine::Ui::RectTransform>();
        if (!rect) return;
        _steerOrigin = Centre(rect->ScreenRect());
        _steerAt = _steerOrigin;
        Engine::Input::FeedPointer({SteerFinger, PointerPhase::Down, _steerOrigin});
        _steering = true;
        _steerFrames = 0;
        return;
    }
    const float reach =
        0.12f * static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
    _steerAt = _steerOrigin + DragFor(worldMove) * reach;
    Engine::Input::FeedPointer({SteerFinger, PointerPhase::Move, _steerAt});
    ++_steerFrames;
}

void AutoplayBot::SteerUnstuck(Vector3 way, Vector3 me, double now) {
    if (now < _unstickUntil) {
        Steer(_unstickMove);
        return;
    }
    if (!_steering || now >= _stuckCheckAt + StuckCheckTime) {
        Vector3 moved = me - _stuckCheckPos;
        moved.y = 0;
        const bool stuck = _steering && glm::length(moved) < StuckDistance;
        _stuckCheckAt = now;
        _stuckCheckPos = me;
        if (stuck) {
            // Held up by something the way does not know (a prop, a raised cube, a corner): a slash
            // clears props away, then a sidestep, to alternate sides.
            Lift();
            _sidestepLeft = !_sidestepLeft;
            _unstickMove =
                Vector3(_sidestepLeft ? -way.z : way.z, 0, _sidestepLeft ? way.x : -way.x) - way * 0.3f;
            _unstickUntil = now + SidestepTime;
            return;
        }
    }
    Steer(way);
}

void AutoplayBot::Lift() {
    if (!_steering) return;
    Engine::Input::FeedPointer({SteerFinger, PointerPhase::Up, _steerAt});
    _steering = false;
    _steerFrames = 0;
}

void AutoplayBot::Feed() {
    const double now = Engine::Time::unscaledTime();
    // A tap lifts on the frame after it went down, as a finger would.
    if (_tapUpNext) {
        Engine::Input::FeedPointer({TapFinger, PointerPhase::Up, _tapAt});
        _tapUpNext = false;
        return;
    }
    // An advertisement covers everything: close it when it lets itself be closed, else wait.
    if (FindActive("Ad Panel")) {
        Lift();
        if (now >= _nextAction && TapButton("Ad Close")) _nextAction = now + ScreenPause;
        return;
    }
    const UI::WinScreenView* win = UI::WinScreenView::Instance();
    const bool winShown = win && win->IsShown();
    if (winShown && !_winShown) {
        ++_levelsWon;
        _lastProgress = now;
        const GameController* game = GameController::Instance();
        Engine::Trace::Emit("autoplay_level_won", {{"level", game ? game->LevelNumber.Value() : -1},
                                                   {"won", _levelsWon},
                                                   {"residentKiB", ResidentKiB()}});
    }
    _winShown = winShown;
    if (now < _nextAction) return;
    // The main menu's button covers the screen while the menu waits for its tap.
    const Engine::GameObject* menu = FindActive("Main Menu");
    const UI::MainMenuView* menuView = menu ? menu->GetComponent<UI::MainMenuView>() : nullptr;
    const bool menuShown = menuView && menuView->IsShown();
    for (const char* screenButton : {"Restart Button", "Continue Button", "Main Menu Button"}) {
        if (std::string_view(screenButton) == "Main Menu Button" && !menuShown) continue;
        if (TapButton(screenButton)) {
            Lift();
            _nextAction = now + ScreenPause;
            return;
        }
    }
    if (FindActive("Tap Fast Button")) {
        Lift();
        if (TapButton("Tap Fast Button")) _nextAction = now + TapFastInterval;
        return;
    }
    Play(now);
}

void AutoplayBot::Play(double now) {
    auto* bridge = _runtime.Containers().Project().TryResolve<LevelScenesBridge>();
    Player::IPlayerController* player = bridge ? bridge->PlayerController : nullptr;
    if (!player || player->IsDead() || player->IsFinish()) {
        Lift();
        return;
    }
    const UI::SuperPowerView* super = UI::SuperPowerView::Instance();
    if (super && super->State() == UI::ESuperState::Ready && !super->Hidden() &&
        player->CanStartSuperPowerJump()) {
        Lift();
        if (TapButton("Super Power Button")) {
            _nextAction = now + SlashPause;
            return;
        }
    }
    const Sight& sight = Look(now);
    if (Hesitates(now)) return;
    const Vector3 me = player->Position();
    const Vector3* target = nullptr;
    float best = std::numeric_limits<float>::max();
    Vector3 toTarget{0};
    for (const Vector3& e : sight.enemies) {
        Vector3 d = e - me;
        d.y = 0;
        const float dist = glm::length(d);
        if (dist < best) {
            best = dist;
            target = &e;
            toTarget = d;
        }
    }
    if (!target) {
        // The level is cleared: an opened finish area is run into (its jump pad starts the run).
        if (const FinishView* finish = OpenFinish()) {
            SteerUnstuck(WayTowards(me, finish->transform().Position()), me, now);
        } else {
            Lift();
        }
        return;
    }
    if (_skill.dodge && player->HealthCur.Value() <= LowHealth && best < DodgeDistance && now >= _dodgeUntil)
        _dodgeUntil = now + DodgeTime;
    if (now < _dodgeUntil) {
        Steer(-toTarget);
        return;
    }
    // Too soon after the last slash for the next one: run on towards the enemy.
    const bool tooSoon = now < _lastSlash + _skill.slashInterval;
    if (best > _reach || tooSoon) {
        bool cutOff = false;
        const Vector3 way = WayTowards(me, *target, &cutOff);
        // An enemy that cannot be walked to is slashed at from the nearest spot: the wave's
        // rising floor crosses the gap.
        if (!cutOff || best > WaveReach || tooSoon) {
            SteerUnstuck(way, me, now);
            return;
        }
    }
    // In reach: aim at the enemy (give or take the aim error) for a couple of frames, then lift to
    // slash towards it.
    if (!_aimDrawn) {
        _aimDrawn = true;
        _aimSince = now;
        _aimTurn = _skill.aimError > 0 ? static_cast<float>(glm::radians(_skill.aimError * Normal())) : 0.0f;
    }
    const Vector3 aim = _aimTurn == 0.0f
                            ? toTarget
                            : Vector3(toTarget.x * std::cos(_aimTurn) - toTarget.z * std::sin(_aimTurn), 0,
                                      toTarget.x * std::sin(_aimTurn) + toTarget.z * std::cos(_aimTurn));
    if (_steering && _steerFrames >= 2 && now - _aimSince >= _skill.aimTime) {
        Steer(aim);
        Lift();
        _nextAction = now + _skill.slashPause;
        _lastSlash = now;
        _aimDrawn = false;
        if (_skill.reachError > 0)
            _reach = SlashReach + static_cast<float>((Uniform() * 2 - 1) * _skill.reachError);
        return;
    }
    Steer(aim);
}

}  // namespace Brimvale::Autoplay
