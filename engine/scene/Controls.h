#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

// A call that content binds to a control or an animation event, written
//   {"target": "#menu", "call": "MainMenuManager.SelectMission", "arg": 2}
// It calls the reflected operation on the target's component of that type. "arg" is the one
// argument, or a list of them for an operation with several ("arg": [1, 0.5]); a reference
// argument is written as in a reference field ("clip:Name", "#id") and must exist when the file
// is read. Without "arg" a control that has a value of its own (a toggle's bool) passes that value
// if the operation wants one of that kind.
struct BoundCall {
    Ref<GameObject> target;
    std::string call;                          // "Type.Operation"
    std::vector<OperationArgument> arguments;  // one per parameter; empty when none are fixed
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
};

// The argument in the form the parameter takes (an int serves where a float is wanted), or
// nothing when it does not fit.
std::optional<OperationArgument> FitArgument(const ParameterInfo& wanted, const OperationArgument& given);

// Reads and checks one binding against the component registry and the target's components;
// `valueKind` is the kind of value the control passes itself (None for a button). Throws
// ContentError naming what does not fit.
BoundCall ReadBoundCall(const nlohmann::json& j, ReferenceResolver& resolver, ArgumentKind valueKind);
nlohmann::json WriteBoundCall(const BoundCall& call);
// A control's list of bindings; the calls are replaced only when the whole list reads.
void ReadBoundCalls(std::vector<BoundCall>& calls, const nlohmann::json& j, ReferenceResolver& resolver,
                    ArgumentKind valueKind);
void WriteBoundCalls(const std::vector<BoundCall>& calls, nlohmann::json& out);
// Points the call's target and reference arguments at the copies of a copied hierarchy.
void RemapBoundCall(BoundCall& call, const RemapTable& table);
void VisitBoundCall(const BoundCall& call, const RefVisitor& visitor);
// Does nothing when the target has been destroyed.
void InvokeBoundCall(const BoundCall& call, const OperationArgument& controlValue = {});

// Presses the button on the first active object with that name, as a player would: only when it
// is interactable (a toggle there is flipped) and nothing that catches clicks covers it (an image
// drawn over it that catches them, a full-screen ad). Unknown names and covered controls are
// logged as errors. Returns whether the press happened.
bool PressButton(std::string_view objectName);

// Calls "Type.Operation" on the first active, enabled component of that type, with no argument,
// one, or two. Unknown names, a missing component or arguments that do not fit are logged as
// errors and return false.
bool CallOperation(std::string_view typeAndOperation, const OperationArgument& argument = {});
bool CallOperation(std::string_view typeAndOperation, const OperationArgument& first,
                   const OperationArgument& second);

}  // namespace engine
