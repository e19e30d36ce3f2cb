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
    reader.Field("_duration1", _duration1);
    reader.Field("_duration2", _duration2);
    if (_duration1 < 0) reader.Fail("_duration1", "must not be negative");
    if (_duration2 < 0) reader.Fail("_duration2", "must not be negative");
    Tween::ReadEase(reader, "_ease1", _ease1);
    Tween::ReadEase(reader, "_ease2", _ease2);
    reader.Reference("_image", _image);
}

void DamageIndicator::SetParts(const Parts& p) {
    _duration1 = p.duration1;
    _duration2 = p.duration2;
    _ease1 = p.ease1;
    _ease2 = p.ease2;
    _image = p.image;
    _bridge = p.bridge;
}

void DamageIndicator::Inject(Engine::Di::Container& container) {
    _bridge = &container.Resolve<LevelScenesBridge>();
}

void DamageIndicator::Start() {
    if (GameController* game = GameController::Instance())
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void DamageIndicator::OnDestroy() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    _lifetimeDisposables.Clear();
    _levelDisposables.Clear();
}

void DamageIndicator::OnLevelLoaded() {
    _levelDisposables.Clear();
    Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr;
    if (!player) return;
    _healthPrev = player->HealthCur.Value();
    // Called at once with the current health, which is no drop.
    _levelDisposables += player->HealthCur.Subscribe([this](int health) { OnHealthChanged(health); });
}

void DamageIndicator::OnHealthChanged(int health) {
    const int prev = _healthPrev;
    _healthPrev = health;
    if (health >= prev) return;
    // A new drop cuts a running flash off where it is; the new one ends with the image disabled.
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    Engine::WeakRef<Engine::Ui::Image> image = _image;
    auto alpha = [image] {
        Engine::Ui::Image* i = image.Get();
        return i ? i->GetColor().a : 0.0f;
    };
    auto setAlpha = [image](float a) {
        if (Engine::Ui::Image* i = image.Get()) i->SetAlpha(a);
    };
    auto fadeIn = Tween::To<float>(alpha, setAlpha, 1.0f, _duration1).From(0.0f, true).SetEase(_ease1);
    fadeIn.OnStart([image] {
        if (Engine::Ui::Image* i = image.Get()) i->SetEnabled(true);
    });
    auto fadeOut = Tween::To<float>(alpha, setAlpha, 0.0f, _duration2).SetEase(_ease2);
    Tween::Sequence sequence = Tween::NewSequence();
    sequence.Append(fadeIn).Append(fadeOut).SetLink(gameObject());
    sequence.OnComplete([this, image] {
        if (Engine::Ui::Image* i = image.Get()) i->SetEnabled(false);
        _sequence.reset();
    });
    _sequence = sequence;
}

}  // namespace Brimvale::UI
