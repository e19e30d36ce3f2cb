// Animates a tutorial hint: moves a hand image along a smooth path through waypoints, on real
// time, forever. Hiding the hint rewinds the path, so it starts again from its first point.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Handle.h"
#include "engine/ui/RectTransform.h"

namespace Brimvale::UI {

class TutorialStep1 : public Engine::Component {
public:
    /// Settings: "_speed" (canvas units a second, default 5, above 0), "_waypoints" (at least two
    /// interface objects), "_hand" (the interface object moved).
    void Read(Engine::SettingsReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Builds and starts the path animation.
    void Tween();
    /// Rewinds and kills the running animation, then builds it again.
    void RestartTween();

    const std::vector<Engine::Vector3>& PathPoints() const { return _pathPoints; }
    Engine::Tween::Handle CurrentTween() const { return _tween; }

private:
    float _speed = 5.0f;
    std::vector<Engine::WeakRef<Engine::Ui::RectTransform>> _waypoints;
    Engine::WeakRef<Engine::Ui::RectTransform> _hand;
    std::vector<Engine::Vector3> _pathPoints;
    Engine::Tween::Handle _tween;
};

}  // namespace Brimvale::UI
