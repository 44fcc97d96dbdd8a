#pragma once
// Operation registry: each component type lists the public operations that scene data, delayed
// calls and scenarios call by name, and the fields the inspector shows. Names are resolved once
// (to an Operation) and then called through member pointers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"

namespace eng {

class Component;
class GameObject;

enum class ArgKind { None, Int, Float, Bool, Text, Object };

/// An operation's argument as scene data or a scenario gives it.
struct Value {
    std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>> v;
    Value() = default;
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(bool b) : v(b) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(GameObject* o);  // defined with GameObject, which is incomplete here
    Value(Ref<GameObject> o) : v(o) {}
    ArgKind kind() const { return static_cast<ArgKind>(v.index()); }
    /// Converts to the kind an operation takes; false when it cannot (a text for an int, ...).
    bool convertTo(ArgKind kind, Value& out) const;
    std::string toString() const;
};

struct Operation {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;  ///< the value already has kind `arg`
};

struct Field {
    std::string name;
    std::function<std::string(const Component&)> show;
};

struct TypeInfo {
    std::string name;
    std::vector<Operation> operations;
    std::vector<Field> fields;

    const Operation* findOperation(std::string_view opName) const {
        for (const auto& op : operations)
            if (op.name == opName) return &op;
        return nullptr;
    }
    template <class T>
    static const TypeInfo& of();
};

std::string fieldToString(int v);
std::string fieldToString(float v);
std::string fieldToString(bool v);
std::string fieldToString(const std::string& v);
std::string fieldToString(Vec3 v);
template <class T>
std::string fieldToString(const T&) {
    return "<" + std::string(typeid(T).name()) + ">";
}

/// Handed to a component's static `reflect` to list its operations and fields.
template <class T>
class Reflect {
  public:
    explicit Reflect(TypeInfo& info) : info_(info) {}
    void name(std::string n) { info_.name = std::move(n); }

    void op(std::string opName, void (T::*fn)()) {
        info_.operations.push_back(
            {std::move(opName), ArgKind::None,
             [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    }
    void op(std::string opName, void (T::*fn)(int)) {
        add(std::move(opName), ArgKind::Int,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<int>(v.v)); });
    }
    void op(std::string opName, void (T::*fn)(float)) {
        add(std::move(opName), ArgKind::Float,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<float>(v.v)); });
    }
    void op(std::string opName, void (T::*fn)(bool)) {
        add(std::move(opName), ArgKind::Bool,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<bool>(v.v)); });
    }
    void op(std::string opName, void (T::*fn)(const std::string&)) {
        add(std::move(opName), ArgKind::Text,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<std::string>(v.v)); });
    }
    void op(std::string opName, void (T::*fn)(std::string)) {
        add(std::move(opName), ArgKind::Text,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<std::string>(v.v)); });
    }
    void op(std::string opName, void (T::*fn)(GameObject*)) {
        add(std::move(opName), ArgKind::Object,
            [fn](T& c, const Value& v) { (c.*fn)(std::get<Ref<GameObject>>(v.v).get()); });
    }
    template <class F>
    void field(std::string fieldName, F T::*member) {
        info_.fields.push_back({std::move(fieldName), [member](const Component& c) {
                                    return fieldToString(static_cast<const T&>(c).*member);
                                }});
    }

  private:
    template <class F>
    void add(std::string opName, ArgKind kind, F f) {
        info_.operations.push_back({std::move(opName), kind, [f](Component& c, const Value& v) {
                                        f(static_cast<T&>(c), v);
                                    }});
    }
    TypeInfo& info_;
};

namespace detail {
// Class name without namespaces, from the compiler's signature text.
template <class T>
std::string typeNameOf() {
    std::string_view p = __PRETTY_FUNCTION__;
    auto start = p.find("T = ");
    if (start == std::string_view::npos) return std::string(typeid(T).name());
    start += 4;
    auto end = p.find_first_of(";]", start);
    std::string_view full = p.substr(start, end - start);
    auto colon = full.rfind("::");
    return std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
}
}  // namespace detail

template <class T>
const TypeInfo& TypeInfo::of() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = detail::typeNameOf<T>();
        if constexpr (requires(Reflect<T> & r) { T::reflect(r); }) {
            Reflect<T> r(t);
            T::reflect(r);
        }
        return t;
    }();
    return info;
}

}  // namespace eng
