/*
 * Gathers a scene's components once, then walks the reflected fields of each, going down into list
 * elements, and collects one text line per broken rule. The constructor fills the component list,
 * which both run() and listLength() read. run() sets the item label before each field walk,
 * because report() puts it into every line.
 */
#include "engine/runtime/content_check.h"

#include "engine/runtime/object.h"
#include "engine/runtime/reflect.h"
#include "engine/runtime/runtime.h"

namespace eng {

namespace {

// Compares the exact type name, so a component of a type derived from the wanted one does not
// count as carrying it.
bool carriesType(const GameObject& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->typeInfo().name == type) return true;
    return false;
}

// Holds raw component pointers and a view of the source name, so the scene and that text must
// outlive it. Good for one run, since run() moves the result out.
class Checker {
  public:
    Checker(const Scene& scene, std::string_view source) : source_(source) {
        // Depth first, parent before children: this order decides which component listLength()
        // takes as the first of its type.
        for (GameObject* root : scene.roots) collect(root->transform());
    }

    std::vector<std::string> run() {
        for (Component* c : components_) {
            item_ = c->typeInfo().name + " on \"" + c->gameObject().path() + "\"";
            // The field accessors take an untyped address, so it is made from the Component base,
            // as in listLength().
            checkFields(c->typeInfo().fields, static_cast<const Component*>(c), "");
        }
        return std::move(lines_);
    }

  private:
    void collect(Transform& t) {
        for (const auto& c : t.gameObject().components()) components_.push_back(c.get());
        for (std::size_t i = 0; i < t.childCount(); ++i) collect(t.child(i));
    }

    void report(const std::string& field, const std::string& problem) {
        lines_.push_back(std::string(source_) + ": " + item_ + ": field \"" + field + "\" " +
                         problem);
    }

    /// The length of the list named "Type.field" on the scene's first such component; -1 when
    /// the scene has none, so an index into it is not judged.
    long listLength(const std::string& list) const {
        // "Path.points" splits into type "Path" and field "points".
        auto dot = list.find('.');
        std::string_view type = std::string_view(list).substr(0, dot);
        std::string_view field = std::string_view(list).substr(dot + 1);
        for (const Component* c : components_)
            if (c->typeInfo().name == type) {
                // The first component of the type settles the answer, even when the field is
                // unknown or has no size; later ones are not tried.
                const Field* f = c->typeInfo().findField(field);
                return f && f->sizeAt ? static_cast<long>(f->sizeAt(c)) : -1;
            }
        return -1;
    }

    /// A set reference, with the component it must carry; `name` as the line names it.
    void checkReference(const Value& v, const FieldRules& rules, const std::string& name) {
        // Reads null both for a reference never set and for one whose target is gone. An optional
        // empty reference passes without a line.
        const GameObject* o = std::get<Ref<GameObject>>(v.v).get();
        if (!o) {
            if (rules.required) report(name, "is not set");
        } else if (!rules.carries.empty() && !carriesType(*o, rules.carries)) {
            report(name, "names \"" + o->path() + "\", which has no " + rules.carries);
        }
    }

    // Calls itself for lists of structs: element 2 of "waves" is walked with prefix "waves[2]."
    // and place 2, giving names such as "waves[2].count". A component's own fields have place -1,
    // which turns the place rule off.
    void checkFields(const std::vector<Field>& fields, const void* self, const std::string& prefix,
                     long place = -1) {
        for (const Field& f : fields) {
            const std::string name = prefix + f.name;
            const FieldRules& rules = f.rules;
            if (f.kind == FieldKind::Object || f.kind == FieldKind::Component) {
                checkReference(f.getAt(self), rules, name);
            } else if (f.kind == FieldKind::Int && (!rules.indexOf.empty() || rules.isPlace)) {
                const int v = std::get<int>(f.getAt(self).v);
                const long n = rules.indexOf.empty() ? -1 : listLength(rules.indexOf);
                // With 3 elements, 0 to 2 pass and 3 is reported; with an empty list every index
                // is reported.
                if (n >= 0 && (v < 0 || v >= n))
                    report(name, "is " + std::to_string(v) + ", outside " + rules.indexOf + " (" +
                                     std::to_string(n) + " elements)");
                if (rules.isPlace && place >= 0 && v != place)
                    report(name,
                           "is " + std::to_string(v) + ", not its place " + std::to_string(place));
            } else if (f.kind == FieldKind::List) {
                const std::size_t n = f.sizeAt(self);
                if (n < rules.minCount)
                    report(name, "has " + std::to_string(n) + " elements, needs at least " +
                                     std::to_string(rules.minCount));
                // Elements are checked even when the list is too short, so one pass reports both
                // kinds of problem.
                for (std::size_t i = 0; i < n; ++i) {
                    const std::string at = name + "[" + std::to_string(i) + "]";
                    if (f.elementFields)
                        checkFields(*f.elementFields, f.element(const_cast<void*>(self), i),
                                    at + ".", static_cast<long>(i));
                    else if ((f.elementKind == FieldKind::Object ||
                              f.elementKind == FieldKind::Component) &&
                             f.item)
                        checkReference(f.item(self, i), rules, at);
                }
            }
            // Runs for every field kind, on top of the checks above. It gets the enclosing
            // component or element, not the field alone, and an empty answer means no problem.
            if (rules.check)
                if (std::string problem = rules.check(self); !problem.empty())
                    report(name, problem);
        }
    }

    std::string_view source_;
    std::vector<Component*> components_;
    std::string item_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> checkContent(const Scene& scene, std::string_view source) {
    return Checker(scene, source).run();
}

}  // namespace eng
