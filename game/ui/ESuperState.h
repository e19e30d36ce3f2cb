// The super power button's states: locked on the first levels, charging, or ready to launch.
#pragma once

namespace Brimvale::UI {

enum class ESuperState { Locked = 0, Charging = 1, Ready = 2 };

}  // namespace Brimvale::UI
