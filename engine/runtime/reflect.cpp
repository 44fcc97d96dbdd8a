/*
 * Keeps two process-wide lists, one of component types and one of named records, and turns kinds
 * and values into text for messages and display. TypeInfo::of enrols a type the first time it is
 * called for that type, and find and all see only what has been enrolled by then. Records are
 * stored by value and searched by name. Nothing here locks, so callers must not change a list
 * while another thread reads it.
 */
#include "engine/runtime/reflect.h"

#include <algorithm>

#include "engine/runtime/object.h"

namespace eng {

namespace {
// Built on first call, so enrolling works even during another source file's static initialisation.
std::vector<const TypeInfo*>& types() {
    static std::vector<const TypeInfo*> t;
    return t;
}
std::vector<RecordInfo>& records() {
    static std::vector<RecordInfo> r;
    return r;
}
}  // namespace

void TypeInfo::enrol(const TypeInfo& info) {
    auto& t = types();
    // Compares addresses, not names: two infos with the same name would both stay, and find would
    // return the earlier one.
    if (std::find(t.begin(), t.end(), &info) == t.end()) t.push_back(&info);
}

const TypeInfo* TypeInfo::find(std::string_view typeName) {
    for (const TypeInfo* t : types())
        if (t->name == typeName) return t;
    return nullptr;
}

// The span views the live vector, so a later enrol that makes it grow leaves the span dangling.
std::span<const TypeInfo* const> TypeInfo::all() {
    return types();
}

void addRecord(RecordInfo record) {
    for (auto& r : records())
        if (r.name == record.name) {
            // Overwrites in place, so a pointer from findRecord then sees the new contents.
            r = std::move(record);
            return;
        }
    // Growth may move the records, which invalidates pointers findRecord returned earlier.
    records().push_back(std::move(record));
}

const RecordInfo* findRecord(std::string_view name) {
    for (const auto& r : records())
        if (r.name == name) return &r;
    return nullptr;
}

const char* describeKind(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Text:
            return "a text";
        case ArgKind::Object:
            return "an object (@PATH)";
        case ArgKind::Vec3:
            return "a vector (X Y Z)";
        case ArgKind::Many:
            return "several arguments";
    }
    return "?";
}

const char* describeKind(FieldKind k) {
    switch (k) {
        case FieldKind::Int:
            return "a whole number";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Text:
            return "a text";
        case FieldKind::Vector:
            return "a vector (X Y Z)";
        case FieldKind::Object:
            return "an object (PATH or none)";
        case FieldKind::Component:
            return "a component (the PATH of its object, or none)";
        case FieldKind::List:
            return "a list";
        case FieldKind::Event:
            return "a wired event";
        case FieldKind::Record:
            return "a record";
        // bindMember gives this kind showAt but no getAt or setAt.
        case FieldKind::Other:
            return "a value shown only";
    }
    return "?";
}

std::string showRecord(const std::vector<Field>& fields, const void* self) {
    std::string s = "{";
    // The size exceeds 1 once a field follows the brace, so two fields give "{a = 1, b = 2}".
    for (const Field& f : fields) s += (s.size() > 1 ? ", " : "") + f.name + " = " + f.showAt(self);
    return s + "}";
}

std::string fieldToString(Vec2 v) {
    return "(" + fieldToString(v.x) + ", " + fieldToString(v.y) + ")";
}

std::string fieldToString(const Ref<GameObject>& v) {
    const GameObject* o = v.get();
    return o ? o->path() : "none";
}

std::string referenceToString(const Component* c) {
    return c ? c->gameObject().path() : "none";
}

namespace detail {

std::string cannotTake(FieldKind k, const Value& v) {
    return std::string("expected ") + describeKind(k) + ", not \"" + v.toString() + "\"";
}

std::string lacksComponent(const GameObject& o, std::string_view type) {
    return "\"" + o.path() + "\" has no " + std::string(type);
}

}  // namespace detail

}  // namespace eng
