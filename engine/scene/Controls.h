#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

// A call that content binds to a control, written
//   {"target": "#menu", "call": "MainMenuManager.SelectMission", "arg": 2}
// It calls the reflected operation on the target's component of that type. Without "arg" a
// control that has a value of its own (a toggle's bool) passes that value if the operation wants
// one of that kind.
struct BoundCall {
    Ref<GameObject> target;
    std::string call;            // "Type.Operation"
    OperationArgument argument;  // monostate: none fixed
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
};

// The argument in the form the operation takes (an int serves where a float is wanted), or
// nothing when it does not fit.
std::optional<OperationArgument> FitArgument(ArgumentKind wanted, const OperationArgument& given);
std::string_view ArgumentKindName(ArgumentKind kind);

// Reads and checks one binding against the component registry and the target's components;
// `valueKind` is the kind of value the control passes itself (None for a button). Throws
// ContentError naming what does not fit.
BoundCall ReadBoundCall(const nlohmann::json& j, ReferenceResolver& resolver, ArgumentKind valueKind);
nlohmann::json WriteBoundCall(const BoundCall& call);
// Does nothing when the target has been destroyed.
void InvokeBoundCall(const BoundCall& call, const OperationArgument& controlValue);

// Presses the button on the first active object with that name, as a player would: only when it
// is interactable (a toggle there is flipped). Unknown names are logged as errors. Returns whether
// the press happened.
bool PressButton(std::string_view objectName);

// Calls "Type.Operation" on the first active, enabled component of that type. Unknown names, a
// missing component or an argument that does not fit are logged as errors and return false.
bool CallOperation(std::string_view typeAndOperation, const OperationArgument& argument = {});

}  // namespace engine
