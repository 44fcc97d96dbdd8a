// Fields, events and operations by name: what the registry lists, a scenario reads, writes,
// invokes and calls; and objects and components made on the spot.
#include <cmath>
#include <optional>

#include "engine/runtime/runtime.h"
#include "engine/scenario/builtin.h"

namespace eng {

using scenario::componentList;
using scenario::near;
using scenario::num;
using scenario::quote;

namespace {

/// One step of a field's name: `AllSteps` or `AllSteps[2]`.
struct Segment {
    std::string name;
    // Empty when the name has no brackets, which differs from [0], the first element.
    std::optional<std::size_t> index;
};

/// Component.field[i].field ..., as a script writes it; Record.field has no path. Every
/// segment but the last names a list of records and an element of it.
struct FieldSpec {
    std::string path;  ///< empty: a record
    std::string type;
    std::vector<Segment> segments;
    // Puts the name back together as a script writes it, for messages: type Bag with the segments
    // slots[2] and count gives "Bag.slots[2].count".
    std::string show() const {
        std::string s = type;
        for (const auto& g : segments)
            s += "." + g.name + (g.index ? "[" + std::to_string(*g.index) + "]" : "");
        return s;
    }
};

/// The fields every object has without a component saying so.
const std::vector<Field>& transformFields() {
    // Built on first use and never changed afterwards. That matters because findIn hands out
    // pointers into this vector, and a FieldTarget holds on to them.
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        FieldList<Transform> l(f);
        l.property("position", &Transform::position, &Transform::setPosition);
        l.property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
        l.property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles);
        l.property("localEulerAngles", &Transform::localEulerAngles,
                   &Transform::setLocalEulerAngles);
        l.property("localScale", &Transform::localScale, &Transform::setLocalScale);
        // From here on the properties are given a getter and no setter.
        l.property("lossyScale", &Transform::lossyScale);
        l.property("forward", &Transform::forward);
        l.property("up", &Transform::up);
        l.property("right", &Transform::right);
        l.property("childCount",
                   [](const Transform& t) { return static_cast<int>(t.childCount()); });
        // A root object has no parent and gives an empty reference, which a scenario can expect
        // with the word none.
        l.property("parent", [](const Transform& t) {
            return Ref<GameObject>(t.parent() ? &t.parent()->gameObject() : nullptr);
        });
        return f;
    }();
    return fields;
}

// The fields of the object itself, reached by writing GameObject as the type. Like the transform's
// list, it is built once and stays put, so pointers into it remain valid.
const std::vector<Field>& objectFields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        FieldList<GameObject> l(f);
        l.property("activeSelf", &GameObject::activeSelf, &GameObject::setActive);
        l.property("activeInHierarchy", &GameObject::activeInHierarchy);
        l.property("name", &GameObject::name, &GameObject::setName);
        l.property("tag", &GameObject::tag, &GameObject::setTag);
        l.field("layer", &GameObject::layer);
        return f;
    }();
    return fields;
}

// The one field shared by every component whatever its type lists. It is built through a
// one-element vector because FieldList fills a vector, and the returned reference points into that
// static vector.
const Field& enabledField() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        FieldList<Component> l(f);
        l.property("enabled", &Component::enabled, &Component::setEnabled);
        return f;
    }();
    return fields[0];
}

// The result points into the given vector, so it is valid only as long as that vector is neither
// changed nor destroyed. The first field of the name wins; null means there is none.
const Field* findIn(const std::vector<Field>& fields, std::string_view name) {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Lists names for failure messages. withEnabled puts "enabled" in front, since that field is in no
// type's own list.
std::string fieldNames(const std::vector<Field>& fields, bool withEnabled) {
    std::string s = withEnabled ? "enabled" : "";
    for (const auto& f : fields) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
}

/// A field found for a line: what to read or write it through.
struct FieldTarget {
    // Not owned: it points into the field list of a type, a record or a list element.
    const Field* field = nullptr;
    // The owner of the field, not the field's value. Its type is lost here, so it must be exactly
    // what the field's accessors expect: the Transform, the GameObject, the component as a
    // Component, the record's instance or the list element reached.
    void* self = nullptr;
    std::optional<std::size_t> index;  ///< an element of the list `field`
    std::string where;                 ///< "Player Transform.position" for messages
};

/// Follows the segments from the owner's fields down to the last one.
bool walkSegments(ScenarioContext& ctx, const FieldSpec& s, const std::vector<Field>* fields,
                  bool withEnabled, FieldTarget& out) {
    // Needs out.self and out.where filled in by the caller. owner grows with each step, so a
    // message names the place where the walk stopped instead of the whole field name.
    std::string owner = s.type;
    for (std::size_t k = 0; k < s.segments.size(); ++k) {
        const Segment& g = s.segments[k];
        // "enabled" is special only as the first segment after a component. Deeper segments name
        // fields of records, which have it only if their own list says so.
        const Field* f = withEnabled && k == 0 && g.name == "enabled" ? &enabledField()
                                                                      : findIn(*fields, g.name);
        if (!f)
            return ctx.fail(owner + " has no field " + quote(g.name) +
                            "; its fields: " + fieldNames(*fields, withEnabled && k == 0));
        owner += "." + g.name;
        // The walk stops at the owner of the last field. An index on that last segment is copied
        // without a range check, because what it may name depends on the command; elementOf checks
        // it later.
        if (k + 1 == s.segments.size()) {
            out.field = f;
            out.index = g.index;
            return true;
        }
        // Going deeper takes three things: a list, elements that have fields of their own, and an
        // index saying which element. A plain field or a list of numbers cannot have another name
        // after it.
        if (f->kind != FieldKind::List || !f->elementFields || !g.index)
            return ctx.fail(owner + " is not an element of a list of records");
        // The size is asked of the list's owner, so this has to come before out.self moves on to
        // the element.
        std::size_t n = f->sizeAt(out.self);
        if (*g.index >= n)
            return ctx.fail(out.where + ": " + owner + "[" + std::to_string(*g.index) +
                            "] is outside the list (" + std::to_string(n) + " elements)");
        // The owner and its field list must change together, or the next accessor would be applied
        // to the wrong type. For Bag.slots[2].count the first pass moves both to slot 2, and the
        // second finds count there and returns with slot 2 as the owner.
        out.self = f->element(out.self, *g.index);
        fields = f->elementFields.get();
        owner += "[" + std::to_string(*g.index) + "]";
    }
    // Reached only when there are no segments at all, since the last segment returns inside the
    // loop.
    return false;
}

// Turns a parsed name into something that can be read or written, choosing the owner by the form
// of the name: a record when there is no path, the object's own parts, or one of its components.
// The result holds raw pointers, so it is worked out anew each time a line runs and is not kept.
bool resolveField(ScenarioContext& ctx, const FieldSpec& s, FieldTarget& out) {
    // Set before any lookup, because walkSegments uses it in its messages.
    out.where = (s.path.empty() ? "" : quote(s.path) + " ") + s.show();
    if (s.path.empty()) {
        const RecordInfo* r = findRecord(s.type);
        if (!r) return ctx.fail("no record named " + s.type);
        out.self = r->instance();
        return walkSegments(ctx, s, &r->fields, false, out);
    }
    GameObject* o = ctx.object(s.path);
    if (!o) return false;
    // These two names are handled before the components are searched and take their fields from
    // the fixed lists above, without `enabled`.
    if (s.type == "Transform" || s.type == "GameObject") {
        // The cast to void* gives both branches a common type. The address must be that of the
        // Transform itself, as its accessors take it for one.
        out.self = s.type == "Transform" ? static_cast<void*>(&o->transform()) : o;
        return walkSegments(ctx, s, s.type == "Transform" ? &transformFields() : &objectFields(),
                            false, out);
    }
    Component* comp = nullptr;
    // The first component of the type is used; a second one of the same type on the object cannot
    // be reached by name.
    for (const auto& c : o->components())
        if (c->typeInfo().name == s.type) {
            comp = c.get();
            break;
        }
    if (!comp)
        return ctx.fail(quote(s.path) + " has no component " + s.type +
                        " (components: " + componentList(*o) + ")");
    // Reached as a Component, as the registry's accessors expect.
    out.self = static_cast<Component*>(comp);
    return walkSegments(ctx, s, &comp->typeInfo().fields, true, out);
}

/// Reads one segment, `name` or `name[INDEX]`; false when it is malformed.
bool segmentOf(std::string_view text, Segment& out) {
    // Without a bracket, open is npos and the substring below is the whole text.
    auto open = text.find('[');
    out.name = std::string(text.substr(0, open));
    if (out.name.empty()) return false;
    if (open == std::string_view::npos) return true;
    // Requires a closing bracket at the very end and at least one character inside. For "a[]" open
    // is 1 and the size 3, so 3 >= 3 refuses it; "a[2]" has size 4 and goes on.
    if (text.back() != ']' || open + 2 >= text.size()) return false;
    std::size_t i = 0;
    // Runs from after the opening bracket to just before the closing one. For "a[12]" the index
    // becomes 1 and then 12. A sign, a space or a second bracket is not a digit and makes the
    // segment malformed.
    for (std::size_t k = open + 1; k + 1 < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
        i = i * 10 + static_cast<std::size_t>(text[k] - '0');
    }
    out.index = i;
    return true;
}

/// Reads Component.field[i]... (or Record.field) from the line.
FieldSpec fieldSpec(ScenarioArgs& a, bool record) {
    FieldSpec s;
    const char* form = record ? "Record.field" : "Component.field";
    std::string target = a.word(form);
    // word has already recorded the failure, so the empty spec is returned without a second
    // message about its form.
    if (!a.ok()) return s;
    auto dot = target.find('.');
    s.type = target.substr(0, dot);
    // A name without a dot is refused here, and the loop below is then not entered.
    bool good = !s.type.empty() && dot != std::string::npos;
    // Each pass takes the text between one dot and the next. In "Bag.slots[2].count" the dots are
    // at 3 and 12, so the first pass reads the 8 characters of "slots[2]" and the second, with no
    // further dot, reads to the end because substr cuts the length to what is left.
    for (std::size_t at = dot; good && at != std::string::npos;) {
        std::size_t next = target.find('.', at + 1);
        Segment g;
        // A trailing or doubled dot yields an empty segment, which segmentOf refuses, and the loop
        // then ends.
        good = segmentOf(std::string_view(target).substr(at + 1, next - at - 1), g);
        s.segments.push_back(std::move(g));
        at = next;
    }
    if (!good)
        a.fail(std::string("expected ") + form + " (or " + form + "[INDEX].field ...), found " +
               quote(target));
    return s;
}

/// The object path and field of a line; a first word "Record.field" naming a registered
/// record stands without a path.
FieldSpec pathAndField(ScenarioArgs& a) {
    // Only looks at the first word without taking it, since either reader below must still find it
    // there.
    const ScenarioToken* t = a.peek();
    if (t && !t->quoted && !t->object) {
        auto dot = t->text.find('.');
        // A registered record's name wins over an object path that contains a dot. Quoting the
        // path avoids this, as a quoted word is never tried as a record.
        if (dot != std::string::npos && findRecord(t->text.substr(0, dot)))
            return fieldSpec(a, true);
    }
    std::string path = a.word("an object path (or Record.field)");
    // fieldSpec leaves the path empty, and resolveField takes an empty path to mean a record, so
    // the path has to be filled in afterwards.
    FieldSpec s = fieldSpec(a, false);
    s.path = path;
    return s;
}

/// Tokens of a value, read when the line runs, since only then is the field's kind known.
using Tokens = std::vector<ScenarioToken>;

// Copies the remaining tokens into a list the action can own, and marks them as read. The last
// `keep` tokens are left for the caller, who must make sure that many remain.
Tokens restTokens(ScenarioArgs& a, std::size_t keep = 0) {
    auto rest = a.rest();
    Tokens t(rest.begin(), rest.end() - static_cast<std::ptrdiff_t>(keep));
    a.skip(t.size());
    return t;
}

/// Converts a line's tokens to a value of `kind`; false with a failure.
bool valueOf(ScenarioContext& ctx, FieldKind kind, const Tokens& tokens, Value& out,
             const std::string& where) {
    // The tokens go through the same readers as a script line, so a value follows the same rules
    // everywhere. Their errors collect in this reader and become one failure at the end. The
    // output may have been assigned even when false is returned, so callers may use it only after
    // true.
    ScenarioArgs a(tokens, "value");
    switch (kind) {
        case FieldKind::Int:
            out = Value(a.integer("a whole number"));
            break;
        case FieldKind::Float:
            // Narrowed to float because same compares as numbers only when both values hold a
            // float.
            out = Value(static_cast<float>(a.number("a number")));
            break;
        case FieldKind::Bool:
            out = Value(a.flag("true or false"));
            break;
        case FieldKind::Text:
            out = Value(a.word("a text"));
            break;
        case FieldKind::Vector: {
            Vec3 v;
            v.x = static_cast<float>(a.number("x"));
            v.y = static_cast<float>(a.number("y"));
            // z may be left out, as for a position in the plane; it then keeps the value a new
            // Vec3 has.
            if (!a.atEnd()) v.z = static_cast<float>(a.number("z"));
            out = Value(v);
            break;
        }
        case FieldKind::Object:
        case FieldKind::Component: {
            const ScenarioToken* t = a.peek();
            // Only the bare word means no object. A quoted "none" is read as the path of an object
            // with that name.
            if (t && !t->quoted && !t->object && t->text == "none") {
                a.skip();
                out = Value(Ref<GameObject>());
                break;
            }
            // An object token is passed over and its text used as the path; any other token is
            // read as a plain word, which fails when the line has nothing left.
            std::string path = t && t->object ? (a.skip(), t->text) : a.word("an object path");
            // Leaves the switch instead of returning, so that the common report below words the
            // error.
            if (!a.ok()) break;
            GameObject* o = ctx.object(path);
            if (!o) return false;
            out = Value(o);
            break;
        }
        // Lists and events, among others, end up here: they have no single value that tokens could
        // express.
        default:
            return ctx.fail(where + " is " + describeKind(kind) + ": it has no value to give");
    }
    // Refuses left-over tokens, so "3 4" for a whole number is an error and not 3. The check for
    // an earlier error keeps the first message from being replaced.
    if (a.ok() && !a.atEnd())
        a.fail("expected the end of the value, found " + quote(a.peek()->text));
    if (!a.ok()) return ctx.fail(where + " takes " + describeKind(kind) + ": " + a.error());
    return true;
}

/// Checks that the target's index names an element of a list of values.
bool elementOf(ScenarioContext& ctx, const FieldTarget& t) {
    // Callers must have made sure that the index is present, as it is read here without a test.
    const Field& f = *t.field;
    if (f.kind != FieldKind::List) return ctx.fail(t.where + " is not a list");
    std::size_t n = f.sizeAt(t.self);
    if (*t.index >= n)
        return ctx.fail(t.where + " is outside the list (" + std::to_string(n) + " elements)");
    // An element that is a record has no single value to compare or write, so Bag.slots[2] alone
    // is refused and the message lists the fields that may follow it.
    if (f.elementFields)
        return ctx.fail(t.where + " is a record: name one of its fields (" +
                        fieldNames(*f.elementFields, false) + ")");
    return true;
}

// The tolerance applies to floats and vectors only; for other kinds it has no effect.
bool same(const Value& got, const Value& want, std::optional<double> within) {
    if (auto* g = std::get_if<float>(&got.v); g && std::holds_alternative<float>(want.v)) {
        double w = std::get<float>(want.v);
        return within ? std::fabs(*g - w) <= *within : near(*g, w);
    }
    if (auto* g = std::get_if<Vec3>(&got.v); g && std::holds_alternative<Vec3>(want.v)) {
        Vec3 w = std::get<Vec3>(want.v);
        // The tolerance is a distance, not a limit for each axis. A difference of (0.3, 0.4, 0)
        // has length 0.5, so a tolerance of 0.45 fails although each axis differs by less.
        if (within) return (*g - w).length() <= *within;
        return near(g->x, w.x) && near(g->y, w.y) && near(g->z, w.z);
    }
    // Objects are equal when they are the same object, not when they look alike, and two empty
    // references are equal. The wanted value must hold a reference too, or std::get throws;
    // valueOf produces one for object and component kinds.
    if (auto* g = std::get_if<Ref<GameObject>>(&got.v))
        return g->get() == std::get<Ref<GameObject>>(want.v).get();
    // Values of different types are unequal here even if they read the same, such as the number 1
    // and the text "1".
    return got.v == want.v;
}

// Text is quoted so that empty text and spaces show up in a message, and floats are written the
// way the other messages write them.
std::string shown(const Value& v) {
    if (v.kind() == ArgKind::Text) return quote(v.toString());
    if (auto* f = std::get_if<float>(&v.v)) return num(*f);
    if (auto* p = std::get_if<Vec3>(&v.v)) return num(p->x) + " " + num(p->y) + " " + num(p->z);
    return v.toString();
}

// The line is split while it is read, but its value stays as tokens until it runs. Only then is
// the field found, and with it the form to expect: a count, a number of listeners or invocations,
// an element or a plain value.
ScenarioAction expectField(ScenarioArgs& a) {
    FieldSpec spec = pathAndField(a);
    // ... VALUE [within TOLERANCE] | count N
    std::optional<double> within;
    auto rest = a.rest();
    // The tolerance is recognised from the end of the line: "1.5 within 0.1" has three tokens, the
    // last but one being the bare word. At least one token must come before it, and a quoted
    // "within" stays part of the value.
    if (rest.size() >= 3 && !rest[rest.size() - 2].quoted &&
        rest[rest.size() - 2].text == "within") {
        // The last two tokens are read by a reader of their own, because the main one still stands
        // at the start of the value. An error is carried over to the main reader, which the runner
        // sees.
        Tokens tail(rest.end() - 2, rest.end());
        ScenarioArgs t(tail, "within");
        t.skip();
        within = t.number("a tolerance");
        if (!t.ok()) a.fail(t.error());
    }
    // The value stops short of the tolerance, whose two tokens are then passed over so that the
    // line counts as fully read.
    Tokens value = restTokens(a, within ? 2 : 0);
    a.skip(within ? 2 : 0);
    if (a.ok() && value.empty()) a.fail("expected the value the field should have");
    return [spec, value, within](ScenarioContext& ctx) {
        FieldTarget t;
        if (!resolveField(ctx, spec, t)) return false;
        const Field& f = *t.field;
        // A list without an index can only be counted. With an index it goes on to the element
        // branch further down.
        if (f.kind == FieldKind::List && !t.index) {
            // count N
            ScenarioArgs c(value, "count");
            c.keyword("count");
            int n = c.integer("a number of elements");
            // One test covers a missing "count" and a missing number, since both leave the reader
            // in error.
            if (!c.ok())
                return ctx.fail(t.where + " is a list: expect its \"count N\" or an element [i]");
            std::size_t got = f.sizeAt(t.self);
            return got == static_cast<std::size_t>(n) ||
                   ctx.fail(t.where + " has " + std::to_string(got) + " elements, expected " +
                            std::to_string(n) + ": " + f.showAt(t.self));
        }
        if (f.kind == FieldKind::Event) {
            // wired N | invoked N
            ScenarioArgs c(value, "listeners");
            // choice gives the word's position, so "invoked" is 1.
            const bool invoked = c.choice("wired or invoked", {"wired", "invoked"}) == 1;
            int n = c.integer(invoked ? "a number of invocations" : "a number of wired listeners");
            if (!c.ok())
                return ctx.fail(t.where + " is an event: expect its \"wired N\" or \"invoked N\"");
            if (invoked) {
                std::size_t got = f.invokedAt(t.self);
                return got == static_cast<std::size_t>(n) ||
                       ctx.fail(t.where + " was invoked " + std::to_string(got) +
                                " times, expected " + std::to_string(n));
            }
            std::string s = f.showAt(t.self);
            // The wired count is taken from the event's own description, which must begin with the
            // number and " wired". Searching at position 0 only keeps "2 wired" from matching "12
            // wired". Changing how events describe themselves would break this check.
            return s.rfind(std::to_string(n) + " wired", 0) == 0 ||
                   ctx.fail(t.where + " has " + s + ", expected " + std::to_string(n) + " wired");
        }
        Value got;
        FieldKind kind = f.kind;
        if (t.index) {
            // The range is checked before the element is read, and from here on the value is
            // parsed by the kind of the elements, as the field's own kind is a list.
            if (!elementOf(ctx, t)) return false;
            if (!f.item) return ctx.fail(t.where + ": the elements are shown only");
            got = f.item(t.self, *t.index);
            kind = f.elementKind;
        } else if (f.kind == FieldKind::Other) {
            // Shown only: compared as the inspector writes it.
            Value want;
            // The expected text is read as one word, so a description with spaces has to be quoted
            // in the script. The comparison is exact and ends here, without going through same.
            if (!valueOf(ctx, FieldKind::Text, value, want, t.where)) return false;
            std::string s = f.showAt(t.self);
            return s == want.toString() ||
                   ctx.fail(t.where + " is " + quote(s) + ", expected " + shown(want));
        } else {
            got = f.getAt(t.self);
        }
        Value want;
        // The tokens become a value only now, because the kind comes from the field or its
        // elements. This lets the same "1" be a whole number for one field and text for another.
        if (!valueOf(ctx, kind, value, want, t.where)) return false;
        if (same(got, want, within)) return true;
        return ctx.fail(t.where + " is " + shown(got) + ", expected " + shown(want) +
                        (within ? " within " + num(*within) : ""));
    };
}

// Works like expectField: the name and raw tokens are kept, and the field's kind decides at run
// time how they are read. No value at all is an error while reading, so writing empty text takes a
// quoted empty word.
ScenarioAction setField(ScenarioArgs& a) {
    FieldSpec spec = pathAndField(a);
    Tokens value = restTokens(a);
    if (a.ok() && value.empty()) a.fail("expected the value to write");
    return [spec, value](ScenarioContext& ctx) {
        FieldTarget t;
        if (!resolveField(ctx, spec, t)) return false;
        const Field& f = *t.field;
        std::string error;
        Value v;
        // Elements come first because an indexed field is a list as well; the count branch below
        // would otherwise catch every write to an element.
        if (t.index) {
            if (!elementOf(ctx, t)) return false;
            if (!f.setItem) return ctx.fail(t.where + ": the elements cannot be written");
            if (!valueOf(ctx, f.elementKind, value, v, t.where)) return false;
            // The setter may still refuse a value of the right kind; it then returns false and its
            // reason goes into the failure.
            return f.setItem(t.self, *t.index, v, error) || ctx.fail(t.where + ": " + error);
        }
        if (f.kind == FieldKind::List) {
            // count N: shortened, or lengthened with default elements
            ScenarioArgs c(value, "count");
            c.keyword("count");
            int n = c.integer("a number of elements");
            // A negative number must be stopped before the cast, which would turn -1 into an
            // enormous length.
            if (!c.ok() || n < 0)
                return ctx.fail(t.where + " is a list: write its \"count N\" or an element [i]");
            if (!f.resizeAt) return ctx.fail(t.where + " has a fixed length");
            f.resizeAt(t.self, static_cast<std::size_t>(n));
            return true;
        }
        // Tested before the value is parsed, so a read-only field is reported as such even when
        // the value given is malformed too.
        if (!f.setAt)
            return ctx.fail(t.where + " is " + describeKind(f.kind) + " that cannot be written");
        if (!valueOf(ctx, f.kind, value, v, t.where)) return false;
        return f.setAt(t.self, v, error) || ctx.fail(t.where + ": " + error);
    };
}

// The path is always required here, unlike for reading and writing a field, so an event of a
// record cannot be named. The rest of the line is the argument, which may be absent.
ScenarioAction invokeEvent(ScenarioArgs& a) {
    std::string path = a.word("an object path");
    FieldSpec spec = fieldSpec(a, false);
    spec.path = path;
    Tokens value = restTokens(a);
    return [spec, value](ScenarioContext& ctx) {
        FieldTarget t;
        if (!resolveField(ctx, spec, t)) return false;
        const Field& f = *t.field;
        if (f.kind != FieldKind::Event)
            return ctx.fail(t.where + " is " + describeKind(f.kind) + ", not a wired event");
        Value v;
        // Events describe their argument as an ArgKind while valueOf reads by FieldKind, hence the
        // translation. A kind not named in the chain is read as an object, so a new ArgKind needs
        // its own line.
        if (f.eventArg != ArgKind::None) {
            FieldKind k = f.eventArg == ArgKind::Int     ? FieldKind::Int
                          : f.eventArg == ArgKind::Float ? FieldKind::Float
                          : f.eventArg == ArgKind::Bool  ? FieldKind::Bool
                          : f.eventArg == ArgKind::Text  ? FieldKind::Text
                          : f.eventArg == ArgKind::Vec3  ? FieldKind::Vector
                                                         : FieldKind::Object;
            // Checked ahead of valueOf so that the message says the argument is missing instead of
            // complaining about its form.
            if (value.empty())
                return ctx.fail(t.where + " takes " + describeKind(f.eventArg) + ", none given");
            if (!valueOf(ctx, k, value, v, t.where)) return false;
        } else if (!value.empty()) {
            // A surplus argument is an error, not ignored, so a script cannot seem to pass
            // something the event never receives.
            return ctx.fail(t.where + " takes no argument, given " + quote(value[0].text));
        }
        std::string error;
        return f.invoke(t.self, v, error) || ctx.fail(t.where + ": " + error);
    };
}

/// Finds the component of this type on the object, or fails listing the object's components.
Component* componentOfType(ScenarioContext& ctx, const std::string& path, const std::string& type) {
    GameObject* o = ctx.object(path);
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (c->typeInfo().name == type) return c.get();
    // The failure is recorded here and null returned, so callers only need to return false.
    ctx.fail(quote(path) + " has no component " + type + " (components: " + componentList(*o) +
             ")");
    return nullptr;
}

// wire PATH Component.event PATH Component.Operation [ARG]: a listener as scene data adds one
ScenarioAction wireEvent(ScenarioArgs& a) {
    std::string path = a.word("an object path");
    FieldSpec spec = fieldSpec(a, false);
    spec.path = path;
    std::string targetPath = a.word("the listening object's path");
    std::string target = a.word("Component.Operation");
    auto dot = target.find('.');
    // The dot may be neither missing, first nor last, so both names are non-empty. An error from
    // an earlier word is kept, because this test runs only while there is none.
    if (a.ok() && (dot == std::string::npos || dot == 0 || dot + 1 == target.size()))
        a.fail("expected Component.Operation, found " + quote(target));
    std::optional<ScenarioArgument> arg;
    if (a.ok() && !a.atEnd()) arg = a.argument("an argument");
    // Without a dot, dot + 1 wraps to 0 and substr would return the whole text as the operation,
    // hence the test for the second name. The line has already failed by then.
    std::string type = target.substr(0, dot),
                opName = dot == std::string::npos ? "" : target.substr(dot + 1);
    return [spec, targetPath, type, opName, arg](ScenarioContext& ctx) {
        FieldTarget t;
        if (!resolveField(ctx, spec, t)) return false;
        const Field& f = *t.field;
        if (f.kind != FieldKind::Event || !f.wireAt)
            return ctx.fail(t.where + " is " + describeKind(f.kind) + ", not a wired event");
        Component* comp = componentOfType(ctx, targetPath, type);
        if (!comp) return false;
        // The event calls the first operation of the name, as content wiring does.
        const Operation* op = comp->typeInfo().findOperation(opName);
        const std::string name = type + "." + opName;
        if (!op) return ctx.fail(type + " has no operation " + quote(opName));
        // More than one argument cannot be stored with a listener, so such an operation is refused
        // before the argument is looked at.
        if (op->args.size() > 1)
            return ctx.fail(name + " takes " + std::to_string(op->args.size()) +
                            " arguments; an event passes at most one");
        // Stays a default value when the operation takes no argument, and is handed to the event
        // like that.
        Value v;
        if (op->args.size() == 1) {
            if (!arg)
                return ctx.fail(name + " takes " + describeKind(op->args[0]) + ", none given");
            // The argument was read with the line, but an object in it is only a path at that
            // point. It is looked up now, when the object exists, and the reference takes the
            // place of the read value.
            Value given = arg->value;
            if (arg->isObject()) {
                GameObject* ref = ctx.object(arg->objectPath);
                if (!ref) return false;
                given = Value(ref);
            }
            // The argument is fitted to the operation's type at wiring time, so a mismatch fails
            // on this line and not later when the event fires.
            if (!given.convertTo(op->args[0], v))
                return ctx.fail(name + " takes " + describeKind(op->args[0]) + ", not " +
                                quote(given.toString()));
        } else if (arg) {
            return ctx.fail(name + " takes no argument, given " + quote(arg->value.toString()));
        }
        return f.wireAt(t.self, *comp, opName, v) || ctx.fail("could not wire " + name);
    };
}

// Writes an operation as its name and the kinds of its arguments, which lets messages tell
// overloads apart.
std::string signature(const Operation& op) {
    std::string s = op.name + "(";
    for (std::size_t i = 0; i < op.args.size(); ++i)
        s += (i ? ", " : "") + std::string(describeKind(op.args[i]));
    return s + ")";
}

ScenarioAction call(ScenarioArgs& a) {
    std::string path = a.word("an object path");
    std::string target = a.word("Component.Operation");
    auto dot = target.find('.');
    if (a.ok() && (dot == std::string::npos || dot == 0 || dot + 1 == target.size()))
        a.fail("expected Component.Operation, found " + quote(target));
    // Takes as many arguments as the line has. Whether that number fits is decided at run time,
    // when the operation is known.
    std::vector<ScenarioArgument> args;
    while (a.ok() && !a.atEnd()) args.push_back(a.argument("an argument"));
    std::string type = target.substr(0, dot),
                opName = dot == std::string::npos ? "" : target.substr(dot + 1);
    return [path, type, opName, args](ScenarioContext& ctx) {
        GameObject* o = ctx.object(path);
        if (!o) return false;
        Component* comp = nullptr;
        for (const auto& c : o->components())
            if (c->typeInfo().name == type) comp = c.get();
        if (!comp)
            return ctx.fail(quote(path) + " has no component " + type +
                            " (components: " + componentList(*o) + ")");
        const TypeInfo& info = comp->typeInfo();
        // Overloads share a name: the one taking as many arguments as given.
        const Operation* op = nullptr;
        std::string ops;
        for (const auto& x : info.operations) {
            ops += (ops.empty() ? "" : ", ") + signature(x);
            // The first operation of the name is kept as a fallback and replaced by one with the
            // right number of arguments. Given one argument, Open() is taken first and then gives
            // way to Open(int). If no count fits, the fallback remains and the checks below report
            // how many arguments it takes.
            if (x.name == opName && (!op || x.args.size() == args.size())) op = &x;
        }
        if (!op)
            return ctx.fail(type + " has no operation " + quote(opName) +
                            "; its operations: " + (ops.empty() ? "none" : ops));
        std::vector<Value> given;
        for (const auto& arg : args) {
            given.push_back(arg.value);
            // Object arguments are turned from paths into references here, before conversion, so
            // that the checks and messages below deal with plain values.
            if (arg.isObject()) {
                GameObject* ref = ctx.object(arg.objectPath);
                if (!ref) return false;
                given.back() = Value(ref);
            }
        }
        const std::string name = type + "." + opName;
        // The first two tests only give the common cases a clearer message; the third catches
        // every other difference. After it both lists have the same length, which the indexing
        // below relies on.
        if (op->args.empty() && !given.empty())
            return ctx.fail(name + " takes no argument, given " + quote(given[0].toString()));
        if (op->args.size() == 1 && given.empty())
            return ctx.fail(name + " takes " + describeKind(op->args[0]) + ", none given");
        if (op->args.size() != given.size())
            return ctx.fail(name + " takes " + std::to_string(op->args.size()) + " arguments (" +
                            signature(*op) + "), given " + std::to_string(given.size()));
        // All arguments are converted before the call is made, so a bad third argument does not
        // leave the operation half done: either it runs with every value fitted or it does not
        // run.
        std::vector<Value> converted(given.size());
        for (std::size_t i = 0; i < given.size(); ++i)
            if (!given[i].convertTo(op->args[i], converted[i]))
                return ctx.fail(name + " takes " + describeKind(op->args[i]) +
                                (given.size() > 1 ? " as argument " + std::to_string(i + 1) : "") +
                                ", not " + quote(given[i].toString()));
        // The line succeeds once the operation has been called; what it did has to be checked by
        // later lines.
        op->callWith(*comp, converted);
        return true;
    };
}

}  // namespace

// Registers the commands that work by name. The first five have functions of their own above; the
// rest are short enough to stand here. All follow the same split: arguments are read with the
// line, while objects and types are looked up when it runs.
void addFieldCommands(ScenarioRunner& runner) {
    runner.addCommand("call", call);
    runner.addCommand("expect field", expectField);
    runner.addCommand("set field", setField);
    runner.addCommand("invoke", invokeEvent);
    runner.addCommand("wire", wireEvent);
    runner.addCommand("add component", [](ScenarioArgs& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        std::string type = a.word("a component type");
        return [path, type](ScenarioContext& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            const TypeInfo* info = TypeInfo::find(type);
            if (!info) return ctx.fail("no component type is named " + quote(type));
            // A type without a create function is known to the registry but cannot be made from
            // its name alone, so the two failures have separate messages.
            if (!info->create) return ctx.fail(type + " cannot be added without scene data");
            info->create(*o);
            return true;
        };
    });
    // expect components PATH Type N: single-instance rules remove a second one
    runner.addCommand("expect components", [](ScenarioArgs& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        std::string type = a.word("a component type");
        int n = a.integer("a number of components");
        return [path, type, n](ScenarioContext& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            // Counts by exact type name. Finding none is not an error in itself, so an N of 0
            // checks that the object has no such component.
            int got = 0;
            for (const auto& c : o->components())
                if (c->typeInfo().name == type) ++got;
            return got == n || ctx.fail(quote(path) + " carries " + std::to_string(got) + " " +
                                        type + ", expected " + std::to_string(n) +
                                        " (components: " + componentList(*o) + ")");
        };
    });
    // expect routines PATH Component N: timed routines that have not ended, where nothing else
    // shows a routine's end
    runner.addCommand("expect routines", [](ScenarioArgs& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        std::string type = a.word("a component type");
        int n = a.integer("a number of routines");
        return [path, type, n](ScenarioContext& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            // The first component of the type decides the result, and later ones of the same type
            // are not added in. If there is none the line fails even for N 0, so a misspelt type
            // cannot pass as one without routines.
            for (const auto& c : o->components()) {
                if (c->typeInfo().name != type) continue;
                int got = c->runningRoutines();
                return got == n ||
                       ctx.fail(quote(path) + " " + type + " runs " + std::to_string(got) +
                                " routines, expected " + std::to_string(n));
            }
            return ctx.fail(quote(path) + " carries no " + type +
                            " (components: " + componentList(*o) + ")");
        };
    });
    runner.addCommand("copy object", [](ScenarioArgs& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        return [path](ScenarioContext& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            // The copy is placed under the original's parent. Its path is printed because later
            // lines need it to address the copy, and it is not known from the script alone.
            GameObject& copy = ctx.runtime().instantiate(*o, o->parent());
            ctx.print("> copied " + quote(path) + " as " + quote(copy.path()));
            return true;
        };
    });
}

}  // namespace eng
