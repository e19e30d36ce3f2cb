/*
 * Turns drops in the player's health into a short image flash. Start listens for level loads for
 * as long as the component lives, and each load moves the health subscription to the player then
 * found in the bridge. Health changes are compared with the last value seen, and a drop replaces
 * any running sequence with a new fade in and fade out.
 */
#include "game/ui/DamageIndicator.h"

#include "engine/di/Container.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/EaseSetting.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void DamageIndicator::Read(Engine::SettingsReader& reader) {
    reader.Field("_duration1", _parts.duration1);
    reader.Field("_duration2", _parts.duration2);
    if (_parts.duration1 < 0) reader.Fail("_duration1", "must not be negative");
    if (_parts.duration2 < 0) reader.Fail("_duration2", "must not be negative");
    Tween::ReadEase(reader, "_ease1", _parts.ease1);
    Tween::ReadEase(reader, "_ease2", _parts.ease2);
    reader.Reference("_image", _parts.image);
}

void DamageIndicator::Inject(Engine::Di::Container& container) {
    _parts.bridge = &container.Resolve<LevelScenesBridge>();
}

void DamageIndicator::Start() {
    if (GameController* game = GameController::Instance())
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void DamageIndicator::OnDestroy() {
    // The sequence's completion callback captures this component, so a running flash is killed
    // before the component goes.
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    _lifetimeDisposables.Clear();
    _levelDisposables.Clear();
}

void DamageIndicator::OnLevelLoaded() {
    // Cleared before the player check, so a level without a player still ends the subscription to
    // the previous level's health.
    _levelDisposables.Clear();
    Player::IPlayerController* player = _parts.bridge ? _parts.bridge->PlayerController : nullptr;
    if (!player) return;
    // Must come before subscribing: the immediate callback then compares equal values, such as 10
    // with 10, and starts no flash.
    _healthPrev = player->HealthCur.Value();
    // Called at once with the current health, which is no drop.
    _levelDisposables += player->HealthCur.Subscribe([this](int health) { OnHealthChanged(health); });
}

void DamageIndicator::OnHealthChanged(int health) {
    const int prev = _healthPrev;
    // Stored for rises too, so the baseline follows every change: 10 to 7 flashes, 7 to 9 does
    // not, 9 to 8 flashes again.
    _healthPrev = health;
    if (health >= prev) return;
    // A new drop cuts a running flash off where it is; the new one ends with the image disabled.
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    Engine::WeakRef<Engine::Ui::Image> image = _parts.image;
    // The tween callbacks hold the image weakly: once it is destroyed, reads give 0 and writes do
    // nothing.
    auto alpha = [image] {
        Engine::Ui::Image* i = image.Get();
        return i ? i->GetColor().a : 0.0f;
    };
    auto setAlpha = [image](float a) {
        if (Engine::Ui::Image* i = image.Get()) i->SetAlpha(a);
    };
    // Starts from alpha 0 rather than from whatever alpha a cut-off flash left behind.
    auto fadeIn =
        Tween::To<float>(alpha, setAlpha, 1.0f, _parts.duration1).From(0.0f, true).SetEase(_parts.ease1);
    fadeIn.OnStart([image] {
        if (Engine::Ui::Image* i = image.Get()) i->SetEnabled(true);
    });
    auto fadeOut = Tween::To<float>(alpha, setAlpha, 0.0f, _parts.duration2).SetEase(_parts.ease2);
    Tween::Sequence sequence = Tween::NewSequence();
    sequence.Append(fadeIn).Append(fadeOut).SetLink(gameObject());
    sequence.OnComplete([this, image] {
        if (Engine::Ui::Image* i = image.Get()) i->SetEnabled(false);
        // Dropping the handle makes Flashing() false again after a flash that ran to its end.
        _sequence.reset();
    });
    _sequence = sequence;
}

}  // namespace Brimvale::UI
