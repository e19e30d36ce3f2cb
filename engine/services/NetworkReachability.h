// Whether the device reports any internet reachability: on this machine, whether a network
// interface other than the loopback is up and has an address. Cheap enough to ask per event.
#pragma once

namespace Engine::Services {

class NetworkReachability {
public:
    static bool IsReachable();
};

}  // namespace Engine::Services
