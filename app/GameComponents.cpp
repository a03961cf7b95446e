#include "app/GameComponents.h"

#include "app/DemoComponents.h"

namespace citydrive_app {

void RegisterGameComponents() {
    RegisterDemoComponents();
}

}  // namespace citydrive_app
