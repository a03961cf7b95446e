/*
 * Reports a set reachability or derives one from the interface list, which is read afresh on each
 * query and not cached.
 */
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

NetworkReachability Network::internetReachability() const {
    return fromSystem_ ? ReadSystemInterfaces() : reachability_;
}

// Only the start of the name counts: "rmnet_data0" matches, "wlan0" does not.
bool Network::IsCarrierInterfaceName(std::string_view name) {
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni", "ppp"})
        if (name.starts_with(prefix)) return true;
    return false;
}

NetworkReachability Network::ReadSystemInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool carrier = false;
    bool local = false;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr can be null, so it is tested before the family is read.
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        const int family = entry->ifa_addr->sa_family;
        // Link-layer entries are skipped; an interface counts only through an IPv4 or IPv6
        // address.
        if (family != AF_INET && family != AF_INET6) continue;
        if (IsCarrierInterfaceName(entry->ifa_name))
            carrier = true;
        else
            local = true;
    }
    ::freeifaddrs(list);
    // Local is tested first, so it wins when both kinds are up.
    if (local) return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::NotReachable;
}

}  // namespace engine
