#include "engine/core/Log.h"

int main() {
    engine::Log::Info("citydrive");
    return 0;
}
