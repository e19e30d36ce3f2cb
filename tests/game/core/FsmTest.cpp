/*
 * Pins down the order of work in SimpleFsmBase with a small machine that records what happens to
 * it. A Tick first lets StateTransitions change the state and then ticks the state that results,
 * and a transition runs the exit action before the enter action. The None state switches both
 * steps off.
 */
#include "game/core/SimpleFsmBase.h"

#include <gtest/gtest.h>

using Brimvale::Utilities::SimpleFsmBase;

namespace {
enum class EState { None = 0, Idle, Run, Attack };
const char* ToString(EState s) {
    switch (s) {
        case EState::None:
            return "None";
        case EState::Idle:
            return "Idle";
        case EState::Run:
            return "Run";
        case EState::Attack:
            return "Attack";
    }
    return "?";
}

class Machine : public SimpleFsmBase<EState> {
public:
    explicit Machine(EState initial) : _initial(initial) {
        // DefaultState() is virtual and reads _initial, so this call belongs in the body of
        // Machine, where the member is set and the override is in effect.
        InitState();
        AddOnExitAction(EState::Idle,
                        [this] { log.push_back("exit Idle in " + std::string(ToString(State()))); });
        AddOnEnterAction(EState::Run,
                         [this] { log.push_back("enter Run in " + std::string(ToString(State()))); });
    }
    EState DefaultState() const override { return _initial; }
    void StateTransitions() override {
        ++transitions;
        // The check on the current state matters because goRun stays true: without it the next
        // Tick would ask for Run again, which throws.
        if (goRun && State() == EState::Idle) Transition(EState::Run);
    }
    void StateTick() override { ticked.push_back(State()); }

    std::vector<std::string> log;
    std::vector<EState> ticked;
    int transitions = 0;
    bool goRun = false;

private:
    EState _initial;
};
}  // namespace

TEST(SimpleFsm, NoneDoesNothingAndDefaultStateRunsNoAction) {
    Machine off(EState::None);
    off.Tick();
    EXPECT_EQ(off.transitions, 0);
    EXPECT_TRUE(off.ticked.empty());
    Machine idle(EState::Idle);
    EXPECT_EQ(idle.State(), EState::Idle);
    EXPECT_TRUE(idle.log.empty());
}

TEST(SimpleFsm, ExitBeforeEnterAndTickSeesNewState) {
    Machine m(EState::Idle);
    m.goRun = true;
    m.Tick();
    // The recorded states show when the switch happens: the exit action still sees Idle, the enter
    // action already sees Run.
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit Idle in Idle", "enter Run in Run"}));
    EXPECT_EQ(m.ticked, (std::vector<EState>{EState::Run}));
}

TEST(SimpleFsm, TransitionToCurrentStateFails) {
    Machine m(EState::Idle);
    try {
        m.Transition(EState::Idle);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "FSM is already in state: Idle");
    }
    // The refused transition threw before running the exit action of Idle.
    EXPECT_TRUE(m.log.empty());
    // The constructor has already registered an enter action for Run, and a state takes only one.
    EXPECT_THROW(m.AddOnEnterAction(EState::Run, [] {}), std::invalid_argument);
}
