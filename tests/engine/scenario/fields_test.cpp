// Fields, events and operations by name; components and objects made by a script.
#include "support/case_name.h"
#include "tests/engine/scenario/fixture.h"

namespace scenario_test {
namespace {

// Scripts handle an enum field by its number: the scene's Calm is expected as 0, and writing 1
// gives Angry.
enum class Mood { Calm, Angry };

/// A record of a list, holding a list of records in turn.
struct Leg {
    int number = 0;
    std::vector<Ref<GameObject>> stops;
    // The strings are the names a script uses in a path, and their order is the order in which a
    // failure lists the fields: "number, stops".
    static void reflect(FieldList<Leg>& l) {
        l.field("number", &Leg::number);
        l.field("stops", &Leg::stops);
    }
};
struct Trip {
    std::string name;
    // Nesting records in a list of records is what makes paths such as trips[0].legs[1].number
    // possible.
    std::vector<Leg> legs;
    static void reflect(FieldList<Trip>& l) {
        l.field("name", &Trip::name);
        l.field("legs", &Trip::legs);
    }
};

/// A component with a field of every kind the registry knows.
class Gauge : public Behaviour<Gauge> {
  public:
    // These initial values are the ones the FieldHolds and FieldFails rows expect, so a change
    // here has to be matched there.
    int count = 3;
    float level = 0.5f;
    bool on = true;
    std::string label = "gauge";
    Mood mood = Mood::Calm;
    Vec3 offset{1, 2, 3};
    Ref<GameObject> target;
    // Refers to a component, not an object: a script writes an object's path and the Gauge on that
    // object is stored. An object without one, such as "Plain", is refused.
    Ref<Gauge> partner;
    std::vector<int> steps{4, 5, 6};
    std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}};
    // A std::array, so its elements can be written but its length cannot; "count 2" is refused
    // here, while steps and points accept a new count.
    std::array<float, 3> angles{30, 150, 270};
    // One trip named "out" with two legs, numbered 0 and 1, neither having stops. Thus
    // trips[0].legs[1].number is 1 and trips[1] lies outside the list.
    std::vector<Trip> trips{{"out", {{0, {}}, {1, {}}}}};
    Event<> tick;
    Event<int> number;
    // Not registered in reflect(), so scripts cannot read these; the tests reach them through
    // gauge() to see what listeners and operations did.
    int ticks = 0, lastNumber = 0, sumA = 0, sumB = 0;
    Connection ticking, numbering;
    // The listeners are attached only when the component starts, so a script that counts their
    // effects runs a frame before it invokes an event.
    void start() override {
        ticking = tick.addListener([this] { ++ticks; });
        numbering = number.addListener([this](int n) { lastNumber = n; });
    }
    // Add and Add2 need separate C++ names so that their addresses are unambiguous below, yet
    // scripts know both as "Add".
    void Add(int a) { sumA += a; }
    void Add2(int a, int b) { sumA += a, sumB += b; }
    // The two parameters differ in kind, which lets a failure name the argument at fault: "1 2" is
    // rejected for argument 2, as 2 is not true or false.
    void Place(float x, bool log) {
        offset.x = x;
        if (log) log::info("placed");
    }
    // Registration order shows in messages: the list of known fields begins with enabled, then
    // count and level. A member left out here cannot be named by a script.
    static void reflect(Reflect<Gauge>& r) {
        r.op("Add", &Gauge::Add);
        // Registered under a name already in use, making an overload chosen by the number of
        // arguments.
        r.op("Add", &Gauge::Add2);
        r.op("Place", &Gauge::Place);
        r.field("count", &Gauge::count);
        r.field("level", &Gauge::level);
        r.field("on", &Gauge::on);
        r.field("label", &Gauge::label);
        r.field("mood", &Gauge::mood);
        r.field("offset", &Gauge::offset);
        r.field("target", &Gauge::target);
        r.field("partner", &Gauge::partner);
        r.field("steps", &Gauge::steps);
        r.field("points", &Gauge::points);
        r.field("angles", &Gauge::angles);
        r.field("trips", &Gauge::trips);
        r.field("tick", &Gauge::tick);
        r.field("number", &Gauge::number);
    }
};

/// Counts how many of its kind are alive, as single-instance rules need to be tested.
class Lonely : public Behaviour<Lonely> {
  public:
    // Shared by all instances and kept from one test to the next, so a test that reads it resets
    // it first.
    static inline int alive = 0;
    Lonely() { ++alive; }
    // The implicit copy constructor would not count the new instance, while the destructor would
    // still subtract it, and the total would drift below the truth.
    Lonely(const Lonely& o) : Behaviour(o) { ++alive; }
    ~Lonely() override { --alive; }
};

struct Record {
    int level = 2;
    bool busy = false;
};
// A plain global that belongs to no object; scripts reach it as TestRecord.level, with no path
// before the name.
Record g_record;

// B's local position is (0, 1, 0) under A, which stands at (10, 0, 0), so B's world position is
// (10, 1, 0). The field and position rows use both. "Plain" has no Gauge and serves the refusals
// and the test that adds a component to it.
void buildFields(Runtime& rt, Scene&) {
    GameObject& a = rt.createObject("A");
    a.addComponent<Gauge>();
    GameObject& b = rt.createObject("B");
    b.addComponent<Gauge>();
    b.transform().setParent(&a.transform(), false);
    b.transform().setLocalPosition({0, 1, 0});
    a.transform().setPosition({10, 0, 0});
    rt.createObject("Plain");
    // The style is set through fontStyle but expected through the strikethrough field, so the row
    // checks that the two agree.
    rt.createObject("Struck").addComponent<StyledText>().fontStyle = FontStyle::Strikethrough;
}

class FieldsTest : public ScenarioRunnerTest {
  protected:
    FieldsTest() {
        rt.addScene(2, "Fields", buildFields);
        RecordInfo r;
        r.name = "TestRecord";
        // Fields added through this list go into r.fields, so they must all be in place before r
        // is moved into the registry.
        FieldList<Record> l(r.fields);
        l.field("level", &Record::level);
        l.field("busy", &Record::busy);
        // Hands out the address of the global, so script writes land in the same object the tests
        // inspect.
        r.instance = [] { return static_cast<void*>(&g_record); };
        addRecord(std::move(r));
        // The record outlives each fixture; without this reset, a test that wrote level 5 would
        // break a later one expecting 2.
        g_record = {};
    }
    ScenarioResult run(const std::string& lines) { return play("start 2\n" + lines); }
    // Neither lookup is checked, so the path must name an object that carries a Gauge. Inactive
    // objects are included because the writing test deactivates A before it reads the component.
    Gauge& gauge(const char* path) {
        return *rt.findIncludingInactive(path)->getComponent<Gauge>();
    }
};

class FieldHolds : public FieldsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FieldHolds, as_the_scene_made_it) {
    ScenarioResult r = run(GetParam());
    EXPECT_EQ(r.exitCode, kScenarioPassed) << transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldHolds,
    ::testing::Values(
        "expect field A Gauge.count 3", "expect field A Gauge.level 0.5",
        "expect field A Gauge.level 0.52 within 0.05", "expect field A Gauge.on true",
        "expect field A Gauge.label \"gauge\"", "expect field A Gauge.mood 0",
        "expect field A Gauge.offset 1 2 3", "expect field A Gauge.target none",
        "expect field A Gauge.partner none", "expect field A Gauge.steps count 3",
        "expect field A Gauge.steps[1] 5", "expect field A Gauge.points[1] 1 0 0",
        "expect field A Gauge.tick wired 0", "expect field A Gauge.tick invoked 0",
        "expect field A Gauge.enabled true", "expect components A Gauge 1",
        "expect components Plain Gauge 0", "expect position A/B at A/B",
        "expect field A/B Transform.localPosition 0 1 0",
        "expect field A/B Transform.position 10 1 0", "expect field A/B Transform.parent A",
        "expect field A/B GameObject.activeSelf true",
        "expect field Struck StyledText.strikethrough true", "expect field A Gauge.angles count 3",
        "expect field A Gauge.angles[2] 270", "expect field A Gauge.trips count 1",
        "expect field A Gauge.trips[0].name \"out\"", "expect field A Gauge.trips[0].legs count 2",
        "expect field A Gauge.trips[0].legs[1].number 1",
        "expect field A Gauge.trips[0].legs[1].stops count 0", "expect field TestRecord.level 2",
        "until field TestRecord.busy false within 1 seconds"),
    testsupport::caseNames([](const char* line) { return std::string(line); }));

TEST_F(FieldsTest, set_field_writes_every_kind_and_expect_field_reads_it_back) {
    // Two vector numbers leave z at 0, not at its former 3. Moving A/B to the world origin gives
    // the local position (-10, 0, 0), since its parent stands at x = 10. A is deactivated late,
    // which makes A/B inactive too.
    ScenarioResult r = run(
        "set field A Gauge.count 7\nexpect field A Gauge.count 7\n"
        "set field A Gauge.level 2\nexpect field A Gauge.level 2.0\n"
        "set field A Gauge.on off\nexpect field A Gauge.on false\n"
        "set field A Gauge.label \"new name\"\nexpect field A Gauge.label \"new name\"\n"
        "set field A Gauge.mood 1\n"
        "set field A Gauge.offset 4 5\nexpect field A Gauge.offset 4 5 0\n"
        "set field A Gauge.target @Plain\nexpect field A Gauge.target Plain\n"
        "set field A Gauge.partner A/B\nexpect field A Gauge.partner A/B\n"
        "set field A Gauge.steps[0] 9\nexpect field A Gauge.steps[0] 9\n"
        "set field A Gauge.steps count 5\nexpect field A Gauge.steps[4] 0\n"
        "set field A Gauge.points count 1\nexpect field A Gauge.points count 1\n"
        "set field A Gauge.angles[0] 45\n"
        "set field A Gauge.trips[0].legs[1].number 7\n"
        "set field A Gauge.enabled false\n"
        "set field A/B Transform.position 0 0 0\nexpect field A/B Transform.localPosition -10 0 0\n"
        "set field A GameObject.activeSelf false\nexpect inactive A/B\n"
        "set field TestRecord.level 5\nset field TestRecord.busy true\n");
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    Gauge& g = gauge("A");
    // The mood, the first angle, the leg's number, enabled and the record are written without
    // being read back by the script, so they are checked here.
    EXPECT_EQ(g.mood, Mood::Angry);
    // Comparing addresses shows that the reference holds the Gauge on A/B itself, not an equal one
    // elsewhere.
    EXPECT_EQ(g.partner.get(), &gauge("A/B"));
    // From {4, 5, 6}, writing element 0 gives {9, 5, 6}; growing to five keeps those and appends
    // zeros.
    EXPECT_EQ(g.steps, (std::vector<int>{9, 5, 6, 0, 0}));
    EXPECT_EQ(g.points.size(), 1u);
    EXPECT_FLOAT_EQ(g.angles[0], 45);
    EXPECT_EQ(g.trips[0].legs[1].number, 7);
    EXPECT_FALSE(g.enabled());
    EXPECT_EQ(g_record.level, 5);
    EXPECT_TRUE(g_record.busy);
}

// The unnamed namespace keeps this apart from the struct of the same name in
// engine_expect_test.cpp.
struct Bad {
    const char* line;
    const char* failure;
};
class FieldFails : public FieldsTest, public ::testing::WithParamInterface<Bad> {};

TEST_P(FieldFails, with_what_was_found) {
    ScenarioResult r = run(GetParam().line);
    // Values of the wrong kind, such as "many" for a whole number, also count as a failed run and
    // not as a bad script.
    EXPECT_EQ(r.exitCode, kScenarioFailed) << transcript();
    EXPECT_NE(r.message.find(GetParam().failure), std::string::npos) << r.message;
}

// The rows cover wrong values, unknown names, paths of the wrong shape and writes that are
// refused. For instance, 0.5 against 0.6 is off by 0.1, more than the 0.05 allowed, and steps[3]
// is one past the last index of a list of three.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldFails,
    ::testing::Values(
        Bad{"expect field A Gauge.count 4", "\"A\" Gauge.count is 3, expected 4"},
        Bad{"expect field A Gauge.level 0.6 within 0.05", "is 0.5, expected 0.6 within 0.05"},
        Bad{"expect field A Gauge.offset 1 2 4", "is 1 2 3, expected 1 2 4"},
        Bad{"expect field A Gauge.steps count 2", "has 3 elements, expected 2: [4, 5, 6]"},
        Bad{"expect field A Gauge.steps[3] 1", "is outside the list (3 elements)"},
        Bad{"expect field A Gauge.speed 1",
            "Gauge has no field \"speed\"; its fields: enabled, count, level"},
        Bad{"expect field A Meter.count 1", "\"A\" has no component Meter"},
        Bad{"expect field A Gauge.count many", "takes a whole number: expected a whole number"},
        Bad{"set field A Gauge.partner Plain", "\"Plain\" has no Gauge"},
        Bad{"set field A Gauge.target Nowhere", "no object at \"Nowhere\""},
        Bad{"set field A Gauge.tick 1", "is a wired event that cannot be written"},
        Bad{"set field A Gauge.angles count 2", "Gauge.angles has a fixed length"},
        Bad{"set field A Gauge.steps 2", "is a list: write its \"count N\" or an element [i]"},
        Bad{"expect field A Gauge.tick invoked 1", "Gauge.tick was invoked 0 times, expected 1"},
        Bad{"expect field A Gauge.tick 1", "expect its \"wired N\" or \"invoked N\""},
        Bad{"expect components A Gauge 2", "\"A\" carries 1 Gauge, expected 2 (components: "},
        Bad{"expect position A at A/B", "expected (10, 1, 0), where \"A/B\" stands"},
        Bad{"set field A/B Transform.lossyScale 1 1 1", "cannot be written"},
        Bad{"expect field TestRecord.level 3", "TestRecord.level is 2, expected 3"},
        Bad{"invoke A Gauge.count", "is a whole number, not a wired event"},
        Bad{"invoke A Gauge.number", "takes a whole number, none given"},
        Bad{"invoke A Gauge.tick 3", "takes no argument, given \"3\""},
        Bad{"call A Gauge.Place 1",
            "Gauge.Place takes 2 arguments (Place(a number, true or "
            "false)), given 1"},
        Bad{"call A Gauge.Place 1 2", "takes true or false as argument 2, not \"2\""},
        Bad{"add component A Nothing", "no component type is named \"Nothing\""},
        Bad{"expect field A Gauge.trips[1].name \"x\"",
            "Gauge.trips[1] is outside the list (1 elements)"},
        Bad{"expect field A Gauge.trips[0] 1", "is a record: name one of its fields (name, legs)"},
        Bad{"expect field A Gauge.trips[0].legs[0].speed 1",
            "Gauge.trips[0].legs[0] has no field \"speed\"; its fields: number, stops"},
        Bad{"expect field A Gauge.steps[0].x 1",
            "Gauge.steps is not an element of a list of records"},
        Bad{"expect field A Gauge.trips[0].legs[1].number 2",
            "Gauge.trips[0].legs[1].number is 1, expected 2"}),
    testsupport::caseNames([](const Bad& c) { return std::string(c.line); }));

TEST_F(FieldsTest, invoke_runs_the_events_listeners_with_its_argument) {
    // A/B has an event of its own, so its count must stay at 0 while the one on A reaches 2.
    ASSERT_EQ(run("frames 1\ninvoke A Gauge.tick\ninvoke A Gauge.tick\ninvoke A Gauge.number 12\n"
                  "expect field A Gauge.tick invoked 2\nexpect field A Gauge.number invoked 1\n"
                  "expect field A/B Gauge.tick invoked 0")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    EXPECT_EQ(gauge("A").ticks, 2);
    // Shows that the argument reached the listener; the invoked count alone would not.
    EXPECT_EQ(gauge("A").lastNumber, 12);
}

TEST_F(FieldsTest, call_picks_the_overload_taking_as_many_arguments_as_given) {
    ASSERT_EQ(run("call A Gauge.Add 1\ncall A Gauge.Add 2 3\ncall A Gauge.Place 7 true\n"
                  "expect log \"placed\"")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    // The first call adds 1 to sumA; the second adds 2 to sumA and 3 to sumB. Both totals are
    // therefore 3 only if each call went to its own overload.
    EXPECT_EQ(gauge("A").sumA, 3);
    EXPECT_EQ(gauge("A").sumB, 3);
    EXPECT_FLOAT_EQ(gauge("A").offset.x, 7);
}

TEST_F(FieldsTest, add_component_and_copy_object_make_second_instances) {
    Lonely::alive = 0;
    ASSERT_EQ(run("add component Plain Lonely\nexpect field Plain Lonely.enabled true\n"
                  "copy object Plain\nexpect active Plain(Clone)\n"
                  "expect field Plain(Clone) Lonely.enabled true")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    // One instance from the added component and one from the copy. A leftover temporary or an
    // uncounted clone would give another number.
    EXPECT_EQ(Lonely::alive, 2);
    EXPECT_NE(transcript().find("> copied \"Plain\" as \"Plain(Clone)\""), std::string::npos);
}

TEST_F(FieldsTest, every_linked_component_type_is_known_by_name_before_one_is_made) {
    // Lonely is made by no scene; linking it is enough.
    const TypeInfo* t = TypeInfo::find("Lonely");
    // An ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(static_cast<bool>(t->create));
    const Field* f = TypeInfo::of<Gauge>().findField("partner");
    ASSERT_NE(f, nullptr);
    // The Ref<Gauge> member is recorded as a component reference along with the type it accepts,
    // by which an object without a Gauge can be refused.
    EXPECT_EQ(f->kind, FieldKind::Component);
    EXPECT_EQ(f->referenceType, "Gauge");
    // A list also records what its elements are, so points[1] can be read as three numbers.
    EXPECT_EQ(TypeInfo::of<Gauge>().findField("points")->elementKind, FieldKind::Vector);
}

}  // namespace
}  // namespace scenario_test
