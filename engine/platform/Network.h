#pragma once

#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Whether the device has a network. No server is ever contacted: the answer is either a set value
// (headless runs and tests) or read from the system's interfaces.
class Network {
public:
    NetworkReachability internetReachability() const;

    void SetReachability(NetworkReachability reachability) {
        reachability_ = reachability;
        fromSystem_ = false;
    }
    // From now on, report what the system's interfaces show.
    void UseSystemInterfaces() { fromSystem_ = true; }
    bool usesSystemInterfaces() const { return fromSystem_; }

    // Any interface that is up and not loopback counts; one named like a cellular modem (wwan,
    // rmnet, ccmni, ppp) counts as carrier data unless another one gives a local network.
    static NetworkReachability ReadSystemInterfaces();
    static bool IsCarrierInterfaceName(std::string_view name);

private:
    NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool fromSystem_ = false;
};

}  // namespace engine
