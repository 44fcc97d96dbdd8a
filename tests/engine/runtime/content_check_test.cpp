// The content check at scene load: each rule a field's registry entry states, broken once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/content_check.h"
#include "engine/runtime/runtime.h"

namespace eng {
namespace {

// Builds a small scene in which the registry rules of Route and its Leg records hold, spoils one
// thing in it, loads it, and compares the logged errors with an expected text. Each reflect()
// states the rules, buildGood() makes the content that meets them, and a Fault pairs a spoiling
// function with its message. The fixture's load() registers the scene and loads it, while a memory
// sink collects the log for errors() to filter. The sink has to be attached before the load,
// because the faults are told during it.
class Marker : public Behaviour<Marker> {};

// Carries the list that Route::row points into. The rule finds it by the text "Table.rows", so the
// type name and the field name given here have to match that text.
class Table : public Behaviour<Table> {
  public:
    std::vector<Ref<GameObject>> rows;
    static void reflect(Reflect<Table>& r) { r.field("rows", &Table::rows); }
};

struct Leg {
    int place = 0;
    Ref<GameObject> goal;
    static void reflect(FieldList<Leg>& l) {
        // An isPlace field must equal the element's own index in its list: legs[1].place set to 3
        // is reported as "is 3, not its place 1".
        l.field("place", &Leg::place).rules.isPlace = true;
        // The third argument names a component the referenced object must carry, so a goal that is
        // set but has no Marker is still a fault.
        l.required("goal", &Leg::goal, "Marker");
    }
};

class Route : public Behaviour<Route> {
  public:
    Ref<GameObject> start;
    Ref<Marker> finish;
    std::vector<Ref<GameObject>> stops;
    int row = 0;
    std::vector<Leg> legs;
    std::vector<std::string> lines, replies;
    static void reflect(Reflect<Route>& r) {
        r.required("start", &Route::start);
        r.required("finish", &Route::finish);
        // On a list, required covers the elements as well as the length: a null second stop is
        // reported as "stops[1]", and a single stop as too few.
        r.required("stops", &Route::stops).rules.minCount = 2;
        r.index("row", &Route::row, "Table.rows");
        r.field("legs", &Route::legs);
        r.field("lines", &Route::lines);
        r.field("replies", &Route::replies).rules.check = [](const void* self) -> std::string {
            // The pointer arrives untyped, so it is turned back into a Component first and only
            // then cast down to Route. An empty result means the rule holds; other text is put
            // after the field's name in the error.
            const auto& route = static_cast<const Route&>(*static_cast<const Component*>(self));
            return route.replies.size() < route.lines.size() ? "answers too few lines" : "";
        };
    }
};

/// A scene every rule is happy with; `breakIt` then spoils one thing.
void buildGood(Runtime& rt, const std::function<void(Route&, Table&)>& breakIt) {
    GameObject& goal = rt.createObject("Goal");
    goal.addComponent<Marker>();
    Table& table = rt.createObject("Table").addComponent<Table>();
    table.rows = {&rt.createObject("Row0"), &rt.createObject("Row1")};
    GameObject& holder = rt.createObject("Trip");
    GameObject& child = rt.createObject("Route");
    // Parenting is what makes the reported path "Trip/Route" rather than "Route".
    child.transform().setParent(&holder.transform(), false);
    Route& route = child.addComponent<Route>();
    route.start = &goal;
    route.finish = goal.getComponent<Marker>();
    route.stops = {table.rows[0], &goal};
    // The last valid index of the two rows, so 2 in the fault list is the first value past the
    // end.
    route.row = 1;
    route.legs = {{0, &goal}, {1, &goal}};
    route.lines = {"a"};
    route.replies = {"b"};
    // load(nullptr) yields an empty function, and calling that would throw.
    if (breakIt) breakIt(route, table);
}

// One way to spoil the good scene. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct Fault {
    const char* name;
    std::function<void(Route&, Table&)> breakIt;
    const char* line;  ///< the error expected after "trip.cpp: Route on \"Trip/Route\": "
};

std::string printName(const ::testing::TestParamInfo<Fault>& info) {
    return info.param.name;
}

class ContentCheck : public ::testing::TestWithParam<Fault> {
  protected:
    void SetUp() override { log::addSink(sink); }
    void TearDown() override { log::removeSink(sink); }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : sink->lines)
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    void load(std::function<void(Route&, Table&)> breakIt) {
        rt.addScene(
            0, "Trip", [breakIt](Runtime& r, Scene&) { buildGood(r, breakIt); }, "trip.cpp");
        rt.loadSceneNow(0);
    }
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    Runtime rt;
};

TEST_F(ContentCheck, passes_content_that_keeps_every_rule_without_a_word) {
    load(nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_P(ContentCheck, names_the_file_the_item_and_the_field_of_a_fault) {
    load(GetParam().breakIt);
    const std::vector<std::string> lines = errors();
    // Exactly one error is wanted, so a spoiled field must not upset a second rule. The assert
    // also stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("trip.cpp: Route on \"Trip/Route\": ") + GetParam().line);
    // The load goes on: the scene is there to be played, its faults already told.
    EXPECT_NE(rt.find("Trip/Route"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ContentCheck,
    ::testing::Values(Fault{"empty_reference", [](Route& r, Table&) { r.start = nullptr; },
                            "field \"start\" is not set"},
                      Fault{"empty_component_reference",
                            [](Route& r, Table&) { r.finish = nullptr; },
                            "field \"finish\" is not set"},
                      Fault{"empty_list_element", [](Route& r, Table&) { r.stops[1] = nullptr; },
                            "field \"stops[1]\" is not set"},
                      Fault{"list_too_short", [](Route& r, Table&) { r.stops.pop_back(); },
                            "field \"stops\" has 1 elements, needs at least 2"},
                      Fault{"index_past_the_end", [](Route& r, Table&) { r.row = 2; },
                            "field \"row\" is 2, outside Table.rows (2 elements)"},
                      Fault{"negative_index", [](Route& r, Table&) { r.row = -1; },
                            "field \"row\" is -1, outside Table.rows (2 elements)"},
                      Fault{"record_out_of_place", [](Route& r, Table&) { r.legs[1].place = 3; },
                            "field \"legs[1].place\" is 3, not its place 1"},
                      Fault{"record_reference_without_its_component",
                            [](Route& r, Table& table) { r.legs[0].goal = &table.gameObject(); },
                            "field \"legs[0].goal\" names \"Table\", which has no Marker"},
                      Fault{"rule_of_its_own", [](Route& r, Table&) { r.lines.push_back("c"); },
                            "field \"replies\" answers too few lines"}),
    printName);

// There is no Table here, so row = 7 has nothing to be measured against and is passed over. The
// unset start is the only fault left. As addScene is given no source file, the message opens with
// the scene's name instead.
TEST_F(ContentCheck, judges_no_index_where_the_scene_lacks_its_list_and_names_the_scene) {
    rt.addScene(0, "Alone", [](Runtime& r, Scene&) {
        GameObject& o = r.createObject("Route");
        Route& route = o.addComponent<Route>();
        route.finish = &o.addComponent<Marker>();
        route.stops = {&o, &o};
        route.row = 7;
    });
    rt.loadSceneNow(0);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "scene \"Alone\": Route on \"Route\": field \"start\" is not set"});
}

}  // namespace
}  // namespace eng
