/*
 * Checks the device facts a game can ask for: network reachability, memory size and processor
 * count. Each service can report either the system's values or ones set by hand, and the tests
 * switch between the two.
 */
#include <gtest/gtest.h>

#include "engine/platform/Network.h"
#include "engine/platform/SystemInfo.h"

namespace engine {
namespace {

TEST(NetworkTest, ASetReachabilityIsReportedUntilChanged) {
    Network network;
    // A new Network reports a local network before anything is set.
    EXPECT_EQ(network.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    for (const auto value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        network.SetReachability(value);
        EXPECT_EQ(network.internetReachability(), value);
    }
}

TEST(NetworkTest, SystemModeReportsTheInterfacesAndASetValueLeavesIt) {
    Network network;
    network.UseSystemInterfaces();
    EXPECT_TRUE(network.usesSystemInterfaces());
    // Compared with a direct reading, so the test holds whatever network the machine has.
    EXPECT_EQ(network.internetReachability(), Network::ReadSystemInterfaces());
    network.SetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(network.usesSystemInterfaces());
    EXPECT_EQ(network.internetReachability(), NetworkReachability::NotReachable);
}

TEST(NetworkTest, CellularModemNamesCountAsCarrierData) {
    for (const char* name : {"wwan0", "rmnet_data0", "ccmni1", "ppp0"})
        EXPECT_TRUE(Network::IsCarrierInterfaceName(name)) << name;
    // The last name contains ppp but does not start with it, so a match anywhere in the name would
    // be wrong.
    for (const char* name : {"eth0", "wlan0", "enp3s0", "lo", "br-ppp"})
        EXPECT_FALSE(Network::IsCarrierInterfaceName(name)) << name;
}

TEST(SystemInfoTest, ReadsTheSystemUnlessOverridden) {
    SystemInfo info;
    EXPECT_GT(info.systemMemorySize(), 0);
    EXPECT_GT(info.processorCount(), 0);

    info.SetSystemMemorySize(3000);
    info.SetProcessorCount(8);
    EXPECT_EQ(info.systemMemorySize(), 3000);
    EXPECT_EQ(info.processorCount(), 8);

    info.UseSystemValues();
    // A fresh instance supplies the expected count, since it differs between machines.
    EXPECT_EQ(info.processorCount(), SystemInfo().processorCount());
}

}  // namespace
}  // namespace engine
