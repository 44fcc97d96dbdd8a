#pragma once
// Operation and field registry: each component type lists the public operations that scene
// data, delayed calls and scenarios call by name, and its fields, typed and writable, which the
// inspector shows, scenarios read and write, and the content check follows. Names are resolved
// once (to an Operation or a Field) and then used through member pointers.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"

namespace eng {

class Component;
class GameObject;
template <class... Args>
class Event;

/// `Many` is an operation taking several arguments; no Value has that kind.
enum class ArgKind { None, Int, Float, Bool, Text, Object, Vec3, Many };

/// An operation's argument or a field's value as scene data or a scenario gives it.
struct Value {
    std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Vec3> v;
    Value() = default;
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(bool b) : v(b) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(GameObject* o);  // defined with GameObject, which is incomplete here
    Value(Ref<GameObject> o) : v(o) {}
    Value(Vec3 p) : v(p) {}
    ArgKind kind() const { return static_cast<ArgKind>(v.index()); }
    /// Converts to the kind an operation takes; false when it cannot (a text for an int, ...).
    bool convertTo(ArgKind kind, Value& out) const;
    std::string toString() const;
};

/// What an argument kind reads as in messages: "a whole number", "an object (@PATH)".
const char* describeKind(ArgKind kind);

struct Operation {
    std::string name;
    ArgKind arg = ArgKind::None;  ///< Many: see `args`
    /// Calls with at most one argument, which already has kind `arg`; null for `Many`.
    std::function<void(Component&, const Value&)> call;
    /// Every argument's kind, in order (empty without arguments).
    std::vector<ArgKind> args;
    /// Calls with one value per entry of `args`, each already of its kind.
    std::function<void(Component&, std::span<const Value>)> callWith;
};

/// `Record` is the kind of a list's elements that have fields of their own.
enum class FieldKind {
    Int,
    Float,
    Bool,
    Text,
    Vector,
    Object,
    Component,
    List,
    Event,
    Record,
    Other
};

struct Field;
/// What the content check asks of a field, besides its kind.
struct FieldRules {
    /// A reference the content must set; on a list of references, every element.
    bool required = false;
    /// The referenced objects (or a list's) must carry a component of this type.
    std::string carries;
    /// A whole number that indexes a list of a component of the scene: "LevelManager.Enviroments".
    std::string indexOf;
    /// A list needs at least this many elements.
    std::size_t minCount = 0;
    /// A record's whole number that must equal the record's place in its list.
    bool isPlace = false;
    /// Any other rule: the problem ("needs ..."), or empty when the field is fine.
    std::function<std::string(const void* self)> check;
};

/// One field of a component or of a record. `self` is the owner: the component as a
/// `const Component*`, or the record itself. Accessors a kind has no use for are empty.
struct Field {
    std::string name;
    FieldKind kind = FieldKind::Other;
    /// List: the elements' kind. Component: the component type a reference names.
    FieldKind elementKind = FieldKind::Other;
    std::string referenceType;
    FieldRules rules;
    /// Lists of records: each element's fields, reached through `element`.
    std::shared_ptr<const std::vector<Field>> elementFields;
    std::function<void*(void* self, std::size_t)> element;

    std::function<std::string(const void* self)> showAt;
    std::function<Value(const void* self)> getAt;  ///< scalars, vectors, references
    /// Writes a value of the field's kind; false with the reason when it does not fit. Empty
    /// when the field is read only.
    std::function<bool(void* self, const Value&, std::string& error)> setAt;
    std::function<std::size_t(const void* self)> sizeAt;       ///< lists
    std::function<Value(const void* self, std::size_t)> item;  ///< lists
    std::function<bool(void* self, std::size_t, const Value&, std::string&)> setItem;
    /// Lists that can grow and shrink: new elements are default-made. Empty for fixed arrays.
    std::function<void(void* self, std::size_t)> resizeAt;
    /// Events: invokes with an argument (None for an event without one).
    std::function<bool(void* self, const Value&, std::string& error)> invoke;
    ArgKind eventArg = ArgKind::None;
    /// Events: how often it was invoked since it was made.
    std::function<std::size_t(const void* self)> invokedAt;
    /// Events: adds a scene-data listener calling `op` on `target` with a fixed argument (as
    /// content wires one); false when the type has no such operation.
    std::function<bool(void* self, Component& target, std::string_view op, const Value& arg)>
        wireAt;

    std::string show(const Component& c) const { return showAt(&c); }
    Value get(const Component& c) const { return getAt(&c); }
};

/// What a field kind reads as in messages.
const char* describeKind(FieldKind kind);

struct TypeInfo {
    std::string name;
    std::vector<Operation> operations;
    std::vector<Field> fields;
    /// Adds a component of this type to an object; empty for types that cannot be made bare.
    std::function<Component*(GameObject&)> create;

    const Operation* findOperation(std::string_view opName) const {
        for (const auto& op : operations)
            if (op.name == opName) return &op;
        return nullptr;
    }
    const Field* findField(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
    template <class T>
    static const TypeInfo& of();
    /// A component type by name among those linked into the program; null when unknown.
    static const TypeInfo* find(std::string_view typeName);
    /// Every component type linked into the program, in no particular order.
    static std::span<const TypeInfo* const> all();
    static void enrol(const TypeInfo& info);
};

/// A plain object outside every scene (the game state record) whose fields scenarios and the
/// inspector reach by the record's name.
struct RecordInfo {
    std::string name;
    std::vector<Field> fields;
    std::function<void*()> instance;
    const Field* findField(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};
/// Registers or replaces a record; null when there is none of that name.
void addRecord(RecordInfo record);
const RecordInfo* findRecord(std::string_view name);

std::string fieldToString(int v);
std::string fieldToString(float v);
std::string fieldToString(bool v);
std::string fieldToString(const std::string& v);
std::string fieldToString(Vec3 v);
std::string fieldToString(Vec2 v);
std::string fieldToString(const Ref<GameObject>& v);
std::string referenceToString(const Component* c);
template <class T>
std::string fieldToString(const T&) {
    return "<" + std::string(typeid(T).name()) + ">";
}

template <class Self, class Via>
class FieldList;

/// A plain record whose fields are listed by `static void reflect(FieldList<R, R>&)`.
template <class R>
concept ReflectedRecord = requires(FieldList<R, R>& l) {
    R::reflect(l);
};

/// The fields of a record, as a table-of-cases line or the inspector shows them.
std::string showRecord(const std::vector<Field>& fields, const void* self);

namespace detail {

template <class T>
std::string typeNameOf();

template <class F>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class E, std::size_t N>
struct IsVector<std::array<E, N>> : std::true_type {};
template <class F>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class F>
struct RefTarget {
    using type = void;
};
template <class C>
struct RefTarget<Ref<C>> {
    using type = C;
};
template <class C>
struct RefTarget<C*> {
    using type = C;
};

template <class F>
constexpr FieldKind kindOf() {
    using R = typename RefTarget<F>::type;
    if constexpr (std::is_same_v<F, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, int> || std::is_enum_v<F>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<F, std::string>)
        return FieldKind::Text;
    else if constexpr (std::is_same_v<F, Vec3> || std::is_same_v<F, Vec2>)
        return FieldKind::Vector;
    else if constexpr (std::is_same_v<R, GameObject>)
        return FieldKind::Object;
    else if constexpr (!std::is_void_v<R> && std::is_class_v<R>)
        return FieldKind::Component;  // checked to be one when instantiated
    else if constexpr (IsVector<F>::value)
        return FieldKind::List;
    else if constexpr (IsEvent<F>::value)
        return FieldKind::Event;
    else if constexpr (ReflectedRecord<F>)
        return FieldKind::Record;
    else
        return FieldKind::Other;
}

constexpr bool isValueKind(FieldKind k) {
    return k != FieldKind::List && k != FieldKind::Event && k != FieldKind::Record &&
           k != FieldKind::Other;
}

template <class F>
std::string showValue(const F& f) {
    constexpr FieldKind k = kindOf<F>();
    if constexpr (k == FieldKind::Int && std::is_enum_v<F>)
        return fieldToString(static_cast<int>(f));
    else if constexpr (k == FieldKind::Float)
        return fieldToString(static_cast<float>(f));
    else if constexpr (k == FieldKind::Object)
        return fieldToString(Ref<GameObject>(f));
    else if constexpr (k == FieldKind::Component) {
        using C = typename RefTarget<F>::type;
        const C* c = Ref<C>(f).get();
        return referenceToString(c);
    } else if constexpr (k == FieldKind::List) {
        std::string s = "[";
        for (std::size_t i = 0; i < f.size(); ++i) {
            using E = typename F::value_type;
            s += (i ? ", " : "") + showValue<E>(f[i]);
        }
        return s + "]";
    } else if constexpr (k == FieldKind::Record) {
        static const std::vector<Field> fields = [] {
            std::vector<Field> out;
            FieldList<F, F> l(out);
            F::reflect(l);
            return out;
        }();
        return showRecord(fields, &f);
    } else if constexpr (k == FieldKind::Event) {
        return std::to_string(f.persistentCount()) + " wired, " + std::to_string(f.runtimeCount()) +
               " added listeners";
    } else {
        return fieldToString(f);
    }
}

template <class F>
Value getValue(const F& f) {
    constexpr FieldKind k = kindOf<F>();
    if constexpr (k == FieldKind::Int)
        return Value(static_cast<int>(f));
    else if constexpr (k == FieldKind::Float)
        return Value(static_cast<float>(f));
    else if constexpr (k == FieldKind::Bool || k == FieldKind::Text)
        return Value(f);
    else if constexpr (std::is_same_v<F, Vec2>)
        return Value(Vec3{f.x, f.y, 0});
    else if constexpr (k == FieldKind::Vector)
        return Value(f);
    else if constexpr (k == FieldKind::Object)
        return Value(Ref<GameObject>(f));
    else if constexpr (k == FieldKind::Component) {
        using C = typename RefTarget<F>::type;
        C* c = Ref<C>(f).get();
        return c ? Value(&c->gameObject()) : Value(Ref<GameObject>());
    } else {
        return Value();
    }
}

constexpr ArgKind argKindOf(FieldKind k) {
    switch (k) {
        case FieldKind::Int:
            return ArgKind::Int;
        case FieldKind::Float:
            return ArgKind::Float;
        case FieldKind::Bool:
            return ArgKind::Bool;
        case FieldKind::Text:
            return ArgKind::Text;
        case FieldKind::Vector:
            return ArgKind::Vec3;
        case FieldKind::Object:
        case FieldKind::Component:
            return ArgKind::Object;
        default:
            return ArgKind::None;
    }
}

std::string cannotTake(FieldKind k, const Value& v);
// Deduced, so that GameObject need only be complete where a field is listed.
template <class C, class O>
C* componentOf(O* o) {
    return o->template getComponent<C>();
}
std::string lacksComponent(const GameObject& o, std::string_view type);

template <class F>
bool setValue(F& f, const Value& given, std::string& error) {
    constexpr FieldKind k = kindOf<F>();
    Value v;
    if (!given.convertTo(argKindOf(k), v)) {
        error = cannotTake(k, given);
        return false;
    }
    if constexpr (k == FieldKind::Int)
        f = static_cast<F>(std::get<int>(v.v));
    else if constexpr (k == FieldKind::Float)
        f = static_cast<F>(std::get<float>(v.v));
    else if constexpr (k == FieldKind::Bool)
        f = std::get<bool>(v.v);
    else if constexpr (k == FieldKind::Text)
        f = std::get<std::string>(v.v);
    else if constexpr (std::is_same_v<F, Vec2>) {
        Vec3 p = std::get<Vec3>(v.v);
        f = Vec2{p.x, p.y};
    } else if constexpr (k == FieldKind::Vector)
        f = std::get<Vec3>(v.v);
    else if constexpr (k == FieldKind::Object)
        f = std::get<Ref<GameObject>>(v.v).get();
    else if constexpr (k == FieldKind::Component) {
        using C = typename RefTarget<F>::type;
        static_assert(std::is_base_of_v<Component, C>, "references name objects or components");
        auto* o = std::get<Ref<GameObject>>(v.v).get();
        C* c = o ? componentOf<C>(o) : nullptr;
        if (o && !c) {
            error = lacksComponent(*o, TypeInfo::of<C>().name);
            return false;
        }
        f = c;
    } else {
        error = cannotTake(k, given);
        return false;
    }
    return true;
}

template <class... A>
bool invokeEvent(Event<A...>& e, const Value& given, std::string& error) {
    if constexpr (sizeof...(A) == 0) {
        if (given.kind() != ArgKind::None) {
            error = "the event takes no argument, given \"" + given.toString() + "\"";
            return false;
        }
        e.invoke();
        return true;
    } else if constexpr (sizeof...(A) == 1) {
        using T = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        T arg{};
        if constexpr (kindOf<T>() == FieldKind::Other) {
            error = "an event with this argument cannot be invoked by name";
            return false;
        } else {
            if (!setValue(arg, given, error)) return false;
            e.invoke(arg);
            return true;
        }
    } else {
        error = "an event with several arguments cannot be invoked by name";
        return false;
    }
}

template <class F>
struct EventArg {
    static constexpr ArgKind kind = ArgKind::None;
};
template <class A>
struct EventArg<Event<A>> {
    static constexpr ArgKind kind = argKindOf(kindOf<std::decay_t<A>>());
};

/// Fills a field's accessors for a value reached through `ref(self)`.
template <class F, class RefFn>
void bindMember(Field& fd, RefFn ref) {
    fd.kind = kindOf<F>();
    fd.showAt = [ref](const void* s) { return showValue<F>(ref(const_cast<void*>(s))); };
    if constexpr (isValueKind(kindOf<F>())) {
        fd.getAt = [ref](const void* s) { return getValue<F>(ref(const_cast<void*>(s))); };
        fd.setAt = [ref](void* s, const Value& v, std::string& e) {
            return setValue(ref(s), v, e);
        };
        if constexpr (kindOf<F>() == FieldKind::Component)
            // By its class name: the registry entry may be the one being built.
            fd.referenceType = typeNameOf<typename RefTarget<F>::type>();
    } else if constexpr (kindOf<F>() == FieldKind::List) {
        using E = typename F::value_type;
        fd.elementKind = kindOf<E>();
        fd.sizeAt = [ref](const void* s) { return ref(const_cast<void*>(s)).size(); };
        if constexpr (requires(F & list) { list.resize(std::size_t{}); })
            fd.resizeAt = [ref](void* s, std::size_t n) { ref(s).resize(n); };
        if constexpr (kindOf<E>() == FieldKind::Record) {
            auto fields = std::make_shared<std::vector<Field>>();
            FieldList<E, E> l(*fields);
            E::reflect(l);
            fd.elementFields = std::move(fields);
            fd.element = [ref](void* s, std::size_t i) -> void* { return &ref(s)[i]; };
        } else if constexpr (isValueKind(kindOf<E>())) {
            fd.item = [ref](const void* s, std::size_t i) {
                return getValue<E>(E(ref(const_cast<void*>(s))[i]));
            };
            if constexpr (!std::is_same_v<E, bool>)
                fd.setItem = [ref](void* s, std::size_t i, const Value& v, std::string& e) {
                    return setValue(ref(s)[i], v, e);
                };
        }
    } else if constexpr (kindOf<F>() == FieldKind::Event) {
        fd.eventArg = EventArg<F>::kind;
        fd.invoke = [ref](void* s, const Value& v, std::string& e) {
            return invokeEvent(ref(s), v, e);
        };
        fd.invokedAt = [ref](const void* s) -> std::size_t {
            return ref(const_cast<void*>(s)).invocationCount();
        };
        fd.wireAt = [ref](void* s, Component& target, std::string_view op, const Value& arg) {
            return ref(s).addPersistent(target, op, arg);
        };
    }
}

/// Fills a field's accessors for a getter and an optional setter (null: read only).
template <class Self, class Via, class G, class S>
void bindProperty(Field& fd, G getter, S setter) {
    using F = std::decay_t<std::invoke_result_t<G, const Self&>>;
    static_assert(isValueKind(kindOf<F>()), "properties are values");
    auto self = [](const void* s) -> const Self& {
        return static_cast<const Self&>(*static_cast<const Via*>(s));
    };
    fd.kind = kindOf<F>();
    fd.showAt = [getter, self](const void* s) {
        return showValue<F>(std::invoke(getter, self(s)));
    };
    fd.getAt = [getter, self](const void* s) { return getValue<F>(std::invoke(getter, self(s))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
        fd.setAt = [setter](void* s, const Value& v, std::string& e) {
            F value{};
            if (!setValue(value, v, e)) return false;
            std::invoke(setter, static_cast<Self&>(*static_cast<Via*>(s)), value);
            return true;
        };
}

}  // namespace detail

/// Lists fields of `Self`, an object reached as a `Via*` (a component's fields are reached
/// through `Component`, a record's through itself).
template <class Self, class Via = Self>
class FieldList {
  public:
    explicit FieldList(std::vector<Field>& out) : out_(out) {}

    /// A public member: int, float, bool, text, enum, Vec2/Vec3, object or component reference
    /// (Ref or pointer), vector of those, wired event; anything else is shown only.
    template <class F, class B>
    requires std::is_base_of_v<B, Self> Field& field(std::string fieldName, F B::*member) {
        Field& fd = add(std::move(fieldName));
        detail::bindMember<F>(fd, [member](void* s) -> F& {
            return static_cast<Self&>(*static_cast<Via*>(s)).*member;
        });
        return fd;
    }
    /// A value reached through `get(Self&)`, which returns a reference to it (a member's
    /// member): any kind `field` takes.
    template <class G>
    Field& fieldVia(std::string fieldName, G get) {
        using F = std::remove_reference_t<std::invoke_result_t<G, Self&>>;
        Field& fd = add(std::move(fieldName));
        detail::bindMember<F>(
            fd, [get](void* s) -> F& { return get(static_cast<Self&>(*static_cast<Via*>(s))); });
        return fd;
    }
    /// A value behind a getter and a setter (member functions or callables on Self; a null
    /// setter makes it read only).
    template <class G, class S = std::nullptr_t>
    Field& property(std::string fieldName, G getter, S setter = nullptr) {
        Field& fd = add(std::move(fieldName));
        detail::bindProperty<Self, Via>(fd, getter, setter);
        return fd;
    }
    /// A static member: one value shared by every instance, reached through any of them.
    template <class F>
    Field& staticField(std::string fieldName, F* variable) {
        Field& fd = add(std::move(fieldName));
        detail::bindMember<F>(fd, [variable](void*) -> F& { return *variable; });
        return fd;
    }
    /// A reference the content must set (on a list, every element): the content check
    /// reports it when empty, and, with `carries`, when its object lacks that component.
    template <class F, class B>
    requires std::is_base_of_v<B, Self> Field& required(std::string fieldName, F B::*member,
                                                        std::string carries = {}) {
        Field& fd = field(std::move(fieldName), member);
        fd.rules.required = true;
        fd.rules.carries = std::move(carries);
        return fd;
    }
    /// A whole number that indexes `list` ("Type.field" of a component in the scene).
    template <class F, class B>
    requires std::is_base_of_v<B, Self> Field& index(std::string fieldName, F B::*member,
                                                     std::string list) {
        Field& fd = field(std::move(fieldName), member);
        fd.rules.indexOf = std::move(list);
        return fd;
    }

  private:
    Field& add(std::string fieldName) {
        out_.push_back({});
        out_.back().name = std::move(fieldName);
        return out_.back();
    }
    std::vector<Field>& out_;
};

namespace detail {
template <class A>
constexpr ArgKind argOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else if constexpr (std::is_same_v<D, Vec3>)
        return ArgKind::Vec3;
    else
        static_assert(sizeof(A) == 0, "operations take int, float, bool, text, Vec3 or an object");
}
template <class A>
decltype(auto) argFrom(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, GameObject*>)
        return std::get<Ref<GameObject>>(v.v).get();
    else
        return std::get<D>(v.v);
}
}  // namespace detail

/// Handed to a component's static `reflect` to list its operations and fields.
template <class T>
class Reflect : public FieldList<T, Component> {
  public:
    explicit Reflect(TypeInfo& info) : FieldList<T, Component>(info.fields), info_(info) {}
    void name(std::string n) { info_.name = std::move(n); }

    /// An operation with any number of arguments of the kinds above.
    template <class B, class... A>
    requires std::is_base_of_v<B, T>
    void op(std::string opName, void (B::*fn)(A...)) {
        Operation o;
        o.name = std::move(opName);
        o.args = {detail::argOf<A>()...};
        o.callWith = [fn](Component& c, std::span<const Value> v) {
            call(static_cast<T&>(c), fn, v, std::index_sequence_for<A...>{});
        };
        if constexpr (sizeof...(A) == 0) {
            o.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        } else if constexpr (sizeof...(A) == 1) {
            o.arg = o.args[0];
            o.call = [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(detail::argFrom<A...>(v));
            };
        } else {
            o.arg = ArgKind::Many;
        }
        info_.operations.push_back(std::move(o));
    }

  private:
    template <class B, class... A, std::size_t... I>
    static void call(T& c, void (B::*fn)(A...), std::span<const Value> v,
                     std::index_sequence<I...>) {
        (void)v;
        (c.*fn)(detail::argFrom<A>(v[I])...);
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
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [](auto& object) -> Component* {
                return &object.template addComponent<T>();
            };
        return t;
    }();
    static const bool enrolled = (enrol(info), true);
    (void)enrolled;
    return info;
}

}  // namespace eng
