#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Controls.h"

namespace engine {

template <class... Args>
struct ControlValueKind {
    static constexpr ArgumentKind kind = ArgumentKind::None;
};

template <class A>
struct ControlValueKind<A> {
    static constexpr ArgumentKind kind = std::is_same_v<A, bool>       ? ArgumentKind::Bool
                                         : std::is_integral_v<A>       ? ArgumentKind::Int
                                         : std::is_floating_point_v<A> ? ArgumentKind::Float
                                                                       : ArgumentKind::Text;
};

// What a control does when used: the calls bound in content, then the listeners added by code,
// each given the control's value (none for a button, the new bool for a toggle).
template <class... Args>
class ControlEvent {
    static_assert(sizeof...(Args) <= 1, "a control passes at most one value");

public:
    std::vector<BoundCall> calls;

    ControlEvent() = default;
    // Listeners added by code belong to the object that added them: a copied control starts with
    // the content's calls only.
    ControlEvent(const ControlEvent& other) : calls(other.calls) {}
    ControlEvent& operator=(const ControlEvent& other) {
        calls = other.calls;
        return *this;
    }

    void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... value) const {
        const OperationArgument argument = ToArgument(value...);
        // Copies: a call may add listeners or rebind this control.
        const std::vector<BoundCall> bound = calls;
        for (const BoundCall& c : bound) InvokeBoundCall(c, argument);
        const auto listeners = listeners_;
        for (const auto& l : listeners) l(value...);
    }

    static constexpr ArgumentKind ValueKind() { return ControlValueKind<Args...>::kind; }

private:
    static OperationArgument ToArgument() { return {}; }
    template <class A>
    static OperationArgument ToArgument(const A& a) {
        if constexpr (std::is_same_v<A, bool>)
            return a;
        else if constexpr (std::is_integral_v<A>)
            return static_cast<int>(a);
        else if constexpr (std::is_floating_point_v<A>)
            return static_cast<float>(a);
        else
            return std::string(a);
    }

    std::vector<std::function<void(Args...)>> listeners_;
};

template <class... Args>
struct FieldTraits<ControlEvent<Args...>> {
    static constexpr bool holdsRefs = true;
    static void Remap(ControlEvent<Args...>& e, const RemapTable& table) {
        for (BoundCall& c : e.calls) RemapBoundCall(c, table);
    }
    static void Visit(const ControlEvent<Args...>& e, const RefVisitor& visitor) {
        for (const BoundCall& c : e.calls) VisitBoundCall(c, visitor);
    }
    static ValueType Shape() {
        ValueType t{.kind = ValueKind::Custom};
        t.read = [](void* e, const nlohmann::json& j, ReferenceResolver& resolver) {
            ReadBoundCalls(static_cast<ControlEvent<Args...>*>(e)->calls, j, resolver,
                           ControlEvent<Args...>::ValueKind());
        };
        t.write = [](const void* e, nlohmann::json& out) {
            WriteBoundCalls(static_cast<const ControlEvent<Args...>*>(e)->calls, out);
        };
        return t;
    }
};

}  // namespace engine
