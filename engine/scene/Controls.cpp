#include "engine/scene/Controls.h"

#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::optional<OperationArgument> FitArgument(ArgumentKind wanted, const OperationArgument& given) {
    switch (wanted) {
        case ArgumentKind::None:
            if (std::holds_alternative<std::monostate>(given)) return given;
            break;
        case ArgumentKind::Int:
            if (std::holds_alternative<int>(given)) return given;
            break;
        case ArgumentKind::Float:
            if (std::holds_alternative<float>(given)) return given;
            if (const int* i = std::get_if<int>(&given)) return static_cast<float>(*i);
            break;
        case ArgumentKind::Bool:
            if (std::holds_alternative<bool>(given)) return given;
            break;
        case ArgumentKind::Text:
            if (std::holds_alternative<std::string>(given)) return given;
            break;
    }
    return std::nullopt;
}

std::string_view ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Int:
            return "a whole number";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::Bool:
            return "true or false";
        case ArgumentKind::Text:
            return "a text";
    }
    return "?";
}

namespace {

OperationArgument ArgumentFromJson(const nlohmann::json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    try {
        if (j.is_number_integer()) return detail::ReadNumber<int>(j);
        if (j.is_number()) return detail::ReadNumber<float>(j);
    } catch (const ContentError& e) {
        throw ContentError(std::string("\"arg\": ") + e.what());
    }
    if (j.is_string()) return j.get<std::string>();
    throw ContentError("\"arg\": expected a number, true or false, or a text");
}

nlohmann::json ArgumentToJson(const OperationArgument& a) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return v;
        },
        a);
}

struct Resolved {
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
    std::string error;
};

Resolved ResolveCall(std::string_view call) {
    Resolved r;
    const auto dot = call.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) {
        r.error = "\"" + std::string(call) + "\" is not of the form \"Type.Operation\"";
        return r;
    }
    const std::string_view typeName = call.substr(0, dot);
    const std::string_view opName = call.substr(dot + 1);
    r.type = Components().FindType(typeName);
    if (!r.type) {
        r.error = "unknown component type \"" + std::string(typeName) + "\"";
        return r;
    }
    r.operation = r.type->reflection->FindOperation(opName);
    if (!r.operation) r.error = "no operation \"" + std::string(opName) + "\" on " + std::string(typeName);
    return r;
}

}  // namespace

BoundCall ReadBoundCall(const nlohmann::json& j, ReferenceResolver& resolver, ArgumentKind valueKind) {
    if (!j.is_object()) throw ContentError("expected {\"target\": ..., \"call\": \"Type.Operation\"}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
            throw ContentError("unknown key \"" + it.key() + "\" in a bound call");
    }
    if (!j.contains("target")) throw ContentError("a bound call needs a \"target\"");
    if (!j.contains("call") || !j["call"].is_string())
        throw ContentError("a bound call needs a \"call\" text \"Type.Operation\"");

    BoundCall c;
    c.call = j["call"].get<std::string>();
    Resolved r = ResolveCall(c.call);
    if (!r.error.empty()) throw ContentError(r.error);
    c.type = r.type;
    c.operation = r.operation;

    Object* target = resolver.ResolveReference(j["target"]);
    auto* object = dynamic_cast<GameObject*>(target);
    if (!object) throw ContentError("the target of \"" + c.call + "\" must be an object");
    if (!object->FindComponentOfType(*c.type))
        throw ContentError("target \"" + object->name + "\" has no " + c.type->name);
    c.target = object;

    const OperationArgument given = j.contains("arg") ? ArgumentFromJson(j["arg"]) : OperationArgument{};
    if (std::holds_alternative<std::monostate>(given) && c.operation->argument != ArgumentKind::None) {
        if (c.operation->argument == valueKind) return c;
        throw ContentError("\"" + c.call +
                           "\" needs an \"arg\": " + std::string(ArgumentKindName(c.operation->argument)));
    }
    auto fitted = FitArgument(c.operation->argument, given);
    if (!fitted)
        throw ContentError("\"" + c.call + "\" takes " +
                           std::string(ArgumentKindName(c.operation->argument)) + ", not " +
                           JsonText(ArgumentToJson(given)));
    c.argument = *fitted;
    return c;
}

nlohmann::json WriteBoundCall(const BoundCall& c) {
    nlohmann::json out = {{"target", DescribeReference(c.target.get())}, {"call", c.call}};
    if (!std::holds_alternative<std::monostate>(c.argument)) out["arg"] = ArgumentToJson(c.argument);
    return out;
}

void InvokeBoundCall(const BoundCall& c, const OperationArgument& controlValue) {
    GameObject* object = c.target.get();
    if (!object || !c.type || !c.operation) return;
    Component* component = object->FindComponentOfType(*c.type);
    if (!component) return;
    OperationArgument argument = c.argument;
    if (std::holds_alternative<std::monostate>(argument) && c.operation->argument != ArgumentKind::None) {
        auto fitted = FitArgument(c.operation->argument, controlValue);
        if (!fitted) return;
        argument = *fitted;
    }
    c.operation->call(component->type().Self(*component), argument);
}

bool PressButton(std::string_view objectName) {
    GameObject* object = GameObject::Find(objectName);
    if (!object) {
        Log::Error("PressButton: no active object named \"" + std::string(objectName) + "\"");
        return false;
    }
    if (auto* button = object->GetComponent<Button>()) return button->Press();
    if (auto* toggle = object->GetComponent<Toggle>()) return toggle->Press();
    Log::Error("PressButton: \"" + std::string(objectName) + "\" has no button");
    return false;
}

bool CallOperation(std::string_view typeAndOperation, const OperationArgument& argument) {
    Resolved r = ResolveCall(typeAndOperation);
    if (!r.error.empty()) {
        Log::Error("CallOperation: " + r.error);
        return false;
    }
    auto fitted = FitArgument(r.operation->argument, argument);
    if (!fitted) {
        Log::Error("CallOperation: \"" + std::string(typeAndOperation) + "\" takes " +
                   std::string(ArgumentKindName(r.operation->argument)) + ", not " +
                   JsonText(ArgumentToJson(argument)));
        return false;
    }
    Component* target = nullptr;
    ForEachGameObject([&](GameObject& o) {
        Component* c = o.FindComponentOfType(*r.type);
        auto* b = dynamic_cast<Behaviour*>(c);
        if (c && (!b || b->enabled())) target = c;
        return target == nullptr;
    });
    if (!target) {
        Log::Error("CallOperation: no active " + r.type->name + " for \"" + std::string(typeAndOperation) +
                   "\"");
        return false;
    }
    r.operation->call(target->type().Self(*target), *fitted);
    return true;
}

}  // namespace engine
