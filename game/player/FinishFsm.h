// Takes the character over for the finish run: runs it with the collider off, winds up the jump
// animation at the jump and raises the finish jump and finish wave signals. Idle in None until
// PlayerController::StartFinishScene; the jump point, the landing tween and the level completion
// come from the finish area.
#pragma once

#include "engine/di/Interfaces.h"
#include "game/core/configs/FinishConfig.h"
#include "game/player/FinishFsmBase.h"

namespace Brimvale::Player {

class IPlayerView;
class IPlayerController;

class FinishFsm : public FinishFsmBase, public Engine::Di::IInjectable {
public:
    void Inject(Engine::Di::Container& container) override;
    /// For machines built in code; config may be null (a jump of default timing).
    void Set(IPlayerView& view, IPlayerController& controller, const Configs::FinishConfig* config);

    void OnEnter_GoToJumpPoint() override;
    void OnEnter_Jump() override;
    void OnEnter_Wave() override;

private:
    IPlayerView* _playerView = nullptr;
    IPlayerController* _playerController = nullptr;
    const Configs::FinishConfig* _finishConfig = nullptr;
};

}  // namespace Brimvale::Player
