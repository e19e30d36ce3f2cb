// State shared by the whole run, through the project container: the signals by which a level's
// objects tell the long-lived screens, the analytics and the input what happened, and the one value
// the character shows of the interface (the super power's charge). Nothing here depends on who
// listens: a level plays the same with no screen or reporter attached.
#pragma once

#include "engine/rx/ObservableValue.h"
#include "engine/rx/Signal.h"

namespace Brimvale {

class RuntimeGameState {
public:
    /// The main menu: the player started the level.
    Engine::Signal<> OnLevelStarted;
    /// The level's last enemy died: the level is won (odd levels go on to the finish run first).
    Engine::Signal<> OnLevelWon;
    /// The character's health ran out: the level is lost. Raised before it enters Dead.
    Engine::Signal<> OnLevelLost;
    /// The character reached the jump pad: the finish run takes over.
    Engine::Signal<> OnFinishRunStarted;
    /// Two seconds of game time after a won level completed: the win screen's moment.
    Engine::Signal<> OnWinScreenDue;
    /// Two seconds of game time after the character died: the fail screen's moment.
    Engine::Signal<> OnFailScreenDue;
    /// True exactly while the super power button is ready; the character shows its charge effect.
    Engine::ObservableValue<bool> IsSuperPowerCharged{false};
};

}  // namespace Brimvale
