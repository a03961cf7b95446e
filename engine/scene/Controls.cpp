/*
 * Turns the JSON form of a control's calls into checked BoundCall values, writes them back, and
 * runs them. Reading resolves "Type.Operation" through the component registry, resolves the target
 * object and fits each argument to its parameter, so a mistake in content throws a ContentError
 * while the file is read. InvokeBoundCall later looks the component up again on the target and
 * passes it the stored arguments or the control's own value. PressButton and CallOperation start
 * from names instead, and log an error and return false when the name or arguments cannot be used.
 * FitArgument is the one rule for which values a parameter takes, shared by reading, invoking and
 * calling by name.
 */
#include "engine/scene/Controls.h"

#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectionJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/InterfaceLayout.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Returns the value to pass, or nothing when it does not fit. The only conversion is from whole
// number to float: 2 becomes 2.0f for a Float parameter, while 2.0f never fits an Int and a bool
// fits neither.
std::optional<OperationArgument> FitArgument(const ParameterInfo& wanted, const OperationArgument& given) {
    switch (wanted.kind) {
        case ArgumentKind::None:
            if (std::holds_alternative<std::monostate>(given)) return given;
            break;
        case ArgumentKind::Int:
            if (const int* i = std::get_if<int>(&given)) {
                // With a valueCount the number must lie in 0 to valueCount - 1: for a count of 3,
                // 2 fits and 3 or -1 does not. Without one, every int fits.
                if (!wanted.valueCount || (*i >= 0 && *i < *wanted.valueCount)) return given;
            }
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
        case ArgumentKind::Reference:
            // An empty reference fits: it is what a destroyed target reads as.
            if (const auto* ref = std::get_if<Ref<Object>>(&given)) {
                const Object* target = ref->get();
                if (!target || wanted.accepts(target)) return given;
            }
            break;
    }
    return std::nullopt;
}

namespace {

// An Int with a valueCount uses its own description, since "a whole number" would hide that only
// some numbers are taken.
std::string ParameterName(const ParameterInfo& p) {
    switch (p.kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Int:
            return p.valueCount ? p.description : "a whole number";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::Bool:
            return "true or false";
        case ArgumentKind::Text:
            return "a text";
        case ArgumentKind::Reference:
            return p.description;
    }
    return "?";
}

// "no argument", "a whole number", "a number and a clip (\"clip:Name\")", ...
std::string DescribeParameters(const std::vector<ParameterInfo>& parameters) {
    if (parameters.empty()) return "no argument";
    std::string out;
    for (const ParameterInfo& p : parameters) {
        if (!out.empty()) out += " and ";
        out += ParameterName(p);
    }
    return out;
}

// Gives the plain value that the JSON holds, knowing nothing of the parameter; FitArgument judges
// it afterwards. Null becomes the empty argument. A reference text such as "#gm" would come out as
// an ordinary string, which is why ReadArgument handles Reference parameters before it gets here.
OperationArgument ArgumentFromJson(const nlohmann::json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    try {
        // The integer test comes first because is_number() is also true for integers; the other
        // way round, 2 would become a float and no longer fit an Int parameter.
        if (j.is_number_integer()) return detail::ReadNumber<int>(j);
        if (j.is_number()) return detail::ReadNumber<float>(j);
    } catch (const ContentError& e) {
        throw ContentError(std::string("\"arg\": ") + e.what());
    }
    if (j.is_string()) return j.get<std::string>();
    throw ContentError("\"arg\": expected a number, true or false, a text or a reference, not " +
                       JsonText(j));
}

// A reference is written in its described form, an empty argument as null and the other kinds as
// the JSON value of the same type.
nlohmann::json ArgumentToJson(const OperationArgument& a) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, Ref<Object>>)
                return DescribeReference(v.get());
            else
                return v;
        },
        a);
}

// The given arguments for a message: "null" for none, else each as JSON.
std::string DescribeArguments(const OperationArgument* given, std::size_t count) {
    if (count == 0) return "null";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += JsonText(ArgumentToJson(given[i]));
    }
    return out;
}

// Reads the argument at `index`, which must be below parameters.size(). The whole parameter list
// is passed so that a message can name everything the call takes, not just the part that failed.
OperationArgument ReadArgument(const std::string& call, const std::vector<ParameterInfo>& parameters,
                               std::size_t index, const nlohmann::json& j, ReferenceResolver& resolver) {
    const ParameterInfo& wanted = parameters[index];
    if (wanted.kind == ArgumentKind::Reference) {
        try {
            return Ref<Object>(ReadExistingReference(j, resolver, wanted.accepts));
        } catch (const ContentError& e) {
            throw ContentError("\"" + call + "\" takes " + DescribeParameters(parameters) + ": " + e.what());
        }
    }
    // Lists and objects skip ArgumentFromJson, which would throw a message without the call's
    // name; as nullopt they end in the fuller error below.
    auto fitted = j.is_structured() ? std::nullopt : FitArgument(wanted, ArgumentFromJson(j));
    if (!fitted)
        throw ContentError("\"" + call + "\" takes " + DescribeParameters(parameters) + ", not " +
                           JsonText(j));
    return *fitted;
}

// An empty `error` means that both pointers are set. When the operation is unknown, `type` is set
// but `error` is not empty, so test `error` and not `type`.
struct Resolved {
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
    std::string error;
};

// Splits at the first dot: in "GameManager.StartMission" it is at index 11, giving "GameManager"
// and "StartMission". Any later dot stays in the operation name. Failures are returned as text
// because ReadBoundCall throws them while CallWith logs them.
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

// `valueKind` is the kind of value the control itself supplies when it fires. Any key other than
// the three known ones is refused, so a misspelt "arg" is reported instead of being ignored.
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
    // The cast gives null both for a null reference and for something that is not a GameObject,
    // such as a component, so one test refuses both.
    auto* object = dynamic_cast<GameObject*>(target);
    if (!object) throw ContentError("the target of \"" + c.call + "\" must be an object");
    if (!object->FindComponentOfType(*c.type))
        throw ContentError("target \"" + object->name + "\" has no " + c.type->name);
    c.target = object;

    const std::vector<ParameterInfo>& parameters = c.operation->parameters;
    // A null "arg" counts as left out only when the operation has no parameters; otherwise it goes
    // on to be read as a value. Returning with `arguments` empty although there is one parameter
    // is the mark by which InvokeBoundCall knows to pass the control's value.
    if (!j.contains("arg") || (parameters.empty() && j["arg"].is_null())) {
        if (parameters.empty() || (parameters.size() == 1 && parameters[0].kind == valueKind)) return c;
        throw ContentError("\"" + c.call + "\" needs an \"arg\": " + DescribeParameters(parameters));
    }
    // One argument stands as it is, several are a list.
    const nlohmann::json& arg = j["arg"];
    // For two parameters, [1, 0.5] gives two entries, while a bare 1 gives one and fails the count
    // below. With a single parameter a list is not taken apart but handed on whole. The pointers
    // lead into `j`, which outlives them.
    std::vector<const nlohmann::json*> given;
    if (parameters.size() > 1 && arg.is_array())
        for (const nlohmann::json& a : arg) given.push_back(&a);
    else
        given.push_back(&arg);
    if (given.size() != parameters.size())
        throw ContentError("\"" + c.call + "\" takes " + DescribeParameters(parameters) + ", not " +
                           JsonText(arg));
    for (std::size_t i = 0; i < given.size(); ++i)
        c.arguments.push_back(ReadArgument(c.call, parameters, i, *given[i], resolver));
    return c;
}

// The reverse of ReadBoundCall: one argument is written bare, several as a list. With none the
// "arg" key is left out, which reads back as a call without arguments or one that takes the
// control's value.
nlohmann::json WriteBoundCall(const BoundCall& c) {
    nlohmann::json out = {{"target", DescribeReference(c.target.get())}, {"call", c.call}};
    if (c.arguments.size() == 1) {
        out["arg"] = ArgumentToJson(c.arguments[0]);
    } else if (!c.arguments.empty()) {
        out["arg"] = nlohmann::json::array();
        for (const OperationArgument& a : c.arguments) out["arg"].push_back(ArgumentToJson(a));
    }
    return out;
}

// The list is built aside and moved in at the end, so a ContentError leaves `calls` as it was. The
// prefix gives the position counted from 0: a fault in the second call starts with "[1]: ".
void ReadBoundCalls(std::vector<BoundCall>& calls, const nlohmann::json& j, ReferenceResolver& resolver,
                    ArgumentKind valueKind) {
    if (!j.is_array()) throw ContentError("expected a list of bound calls");
    std::vector<BoundCall> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            out.push_back(ReadBoundCall(j[i], resolver, valueKind));
        } catch (const ContentError& error) {
            throw ContentError("[" + std::to_string(i) + "]: " + error.what());
        }
    }
    calls = std::move(out);
}

void WriteBoundCalls(const std::vector<BoundCall>& calls, nlohmann::json& out) {
    out = nlohmann::json::array();
    for (const BoundCall& c : calls) out.push_back(WriteBoundCall(c));
}

// The target and the reference arguments are the only object references a call holds; `type` and
// `operation` come from the registry and stay the same for a copy. VisitBoundCall must cover the
// same references, so change both together.
void RemapBoundCall(BoundCall& c, const RemapTable& table) {
    FieldTraits<Ref<GameObject>>::Remap(c.target, table);
    for (OperationArgument& a : c.arguments)
        if (auto* ref = std::get_if<Ref<Object>>(&a)) FieldTraits<Ref<Object>>::Remap(*ref, table);
}

void VisitBoundCall(const BoundCall& c, const RefVisitor& visitor) {
    FieldTraits<Ref<GameObject>>::Visit(c.target, visitor);
    for (const OperationArgument& a : c.arguments)
        if (const auto* ref = std::get_if<Ref<Object>>(&a)) FieldTraits<Ref<Object>>::Visit(*ref, visitor);
}

// Does nothing when the target is gone or no longer has the component, as both may have changed
// since the call was read.
void InvokeBoundCall(const BoundCall& c, const OperationArgument& controlValue) {
    GameObject* object = c.target.get();
    if (!object || !c.type || !c.operation) return;
    Component* component = object->FindComponentOfType(*c.type);
    if (!component) return;
    void* self = component->type().Self(*component);
    const std::vector<ParameterInfo>& parameters = c.operation->parameters;
    // Stored arguments win over the control's value and are passed without being fitted again, so
    // a reference argument may have become empty by now. Past this block there is at least one
    // parameter, which makes parameters[0] valid.
    if (!c.arguments.empty() || parameters.empty()) {
        c.operation->call(self, c.arguments.data());
        return;
    }
    const std::optional<OperationArgument> fitted = FitArgument(parameters[0], controlValue);
    if (fitted) c.operation->call(self, &*fitted);
}

// Returns what Press() returns, and a false from there is not logged here. On an object with both
// controls the button is pressed and the toggle is left alone.
bool PressButton(std::string_view objectName) {
    GameObject* object = GameObject::Find(objectName);
    if (!object) {
        Log::Error("PressButton: no active object named \"" + std::string(objectName) + "\"");
        return false;
    }
    auto* button = object->GetComponent<Button>();
    auto* toggle = object->GetComponent<Toggle>();
    if (!button && !toggle) {
        Log::Error("PressButton: \"" + std::string(objectName) + "\" has no button");
        return false;
    }
    // A player's finger meets what is drawn over the control first.
    const Screen& screen = Engine::Current().platform().screen;
    if (const std::string cover = CoveringName(*object, screen.width, screen.height); !cover.empty()) {
        Log::Error("PressButton: \"" + std::string(objectName) + "\" is covered by \"" + cover + "\"");
        return false;
    }
    return button ? button->Press() : toggle->Press();
}

namespace {

// `given` must point to at least `count` arguments. Everything is checked before the operation
// runs, so a false return means it was not called.
bool CallWith(std::string_view typeAndOperation, const OperationArgument* given, std::size_t count) {
    Resolved r = ResolveCall(typeAndOperation);
    if (!r.error.empty()) {
        Log::Error("CallOperation: " + r.error);
        return false;
    }
    const std::vector<ParameterInfo>& parameters = r.operation->parameters;
    std::vector<OperationArgument> arguments;
    // Stopping at the shorter of the two lists keeps parameters[i] in range when too many
    // arguments are given.
    for (std::size_t i = 0; i < count && i < parameters.size(); ++i) {
        std::optional<OperationArgument> fitted = FitArgument(parameters[i], given[i]);
        if (!fitted) break;
        arguments.push_back(std::move(*fitted));
    }
    // Both tests are needed. One argument for two parameters fits and gives arguments.size() ==
    // count, so only the first test catches it; two arguments of which the second does not fit
    // leave one entry, which only the second test catches.
    if (count != parameters.size() || arguments.size() != count) {
        Log::Error("CallOperation: \"" + std::string(typeAndOperation) + "\" takes " +
                   DescribeParameters(parameters) + ", not " + DescribeArguments(given, count));
        return false;
    }
    Component* target = nullptr;
    ForEachGameObject([&](GameObject& o) {
        Component* c = o.FindComponentOfType(*r.type);
        // A component that is not a Behaviour has no enabled state to ask for and is taken as it
        // is; a disabled Behaviour is passed over.
        const Behaviour* b = c ? c->AsBehaviour() : nullptr;
        if (c && (!b || b->enabled())) target = c;
        // True only while nothing has been found, so the first match ends the walk.
        return target == nullptr;
    });
    if (!target) {
        Log::Error("CallOperation: no active " + r.type->name + " for \"" + std::string(typeAndOperation) +
                   "\"");
        return false;
    }
    r.operation->call(target->type().Self(*target), arguments.data());
    return true;
}

}  // namespace

// An empty argument stands for "no argument", so it is passed with a count of 0. In the overload
// for two arguments the count is always 2, even if one of them is empty.
bool CallOperation(std::string_view typeAndOperation, const OperationArgument& argument) {
    const bool none = std::holds_alternative<std::monostate>(argument);
    return CallWith(typeAndOperation, &argument, none ? 0 : 1);
}

bool CallOperation(std::string_view typeAndOperation, const OperationArgument& first,
                   const OperationArgument& second) {
    const OperationArgument both[] = {first, second};
    return CallWith(typeAndOperation, both, 2);
}

}  // namespace engine
