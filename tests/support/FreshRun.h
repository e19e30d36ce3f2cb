// The one way a test starts from a fresh run of the engine: a FreshRun is a run of its own (clock,
// input, routines, streams, tweens, physics and entity worlds, instance lists, held pointers, camera
// rig; Engine::RunState), current from its construction to its end, after which the run before it
// is current again. Declare it before whatever lives in the run (scene managers, scenes,
// components, worlds), so that it outlives them: as a fixture's first member, or a test's first
// line. A test that makes an Engine::Runtime gets a fresh run from it and needs none.
#pragma once

#include "engine/runtime/RunState.h"

namespace TestSupport {

using FreshRun = Engine::RunState;

}  // namespace TestSupport
