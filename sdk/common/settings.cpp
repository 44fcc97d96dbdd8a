/*
 * Keeps one table that ties dotted field names to the members of a StandInSettings, and drives
 * reading JSON, setting a single field, writing JSON and listing names from it. The table is
 * rebuilt for each call, and its closures hold references into the settings object it was built
 * from, so it must not outlive that object. A setter checks its value before it assigns and
 * returns the reason for a refusal as text; the callers add the source and the field name. A
 * setting added as one row of the table is therefore picked up by reading, writing and listing
 * alike.
 */
#include "sdk/common/settings.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/base/json_text.h"
#include "engine/base/log.h"

namespace sdk {

namespace {

using Json = nlohmann::ordered_json;

// Both closures reach the same member by reference, so a copy of a Field still reads and writes
// the settings object it was made for.
struct Field {
    std::string name;
    std::function<std::string(const Json&)> set;  ///< empty string on success, else the reason
    std::function<Json()> get;
};

std::string shown(const Json& value) {
    return eng::describeJsonValue(value);
}

// Expects an integer value; the caller tests that first. Large unsigned values need their own
// branch: 18446744073709551615 read as a signed 64-bit number would become -1 and seem to fit an
// int.
template <typename Int>
bool fits(const Json& v) {
    if (v.is_number_unsigned())
        return v.template get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    const auto n = v.template get<std::int64_t>();
    // The upper bound is compared as unsigned, and only for values that are not negative, so the
    // test also holds for a 64-bit unsigned Int. For an unsigned Int the minimum is 0, so -1
    // already fails the first half.
    return n >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
           (n < 0 || static_cast<std::uint64_t>(n) <=
                         static_cast<std::uint64_t>(std::numeric_limits<Int>::max()));
}

class FieldList {
  public:
    // Strict about the type: the number 1 and the string "true" are both refused.
    void boolean(std::string name, bool& target) {
        add(
            std::move(name),
            [&target](const Json& v) -> std::string {
                if (!v.is_boolean()) return "expected true or false, got " + shown(v);
                target = v.get<bool>();
                return {};
            },
            [&target] { return Json(target); });
    }
    // The minimum itself is allowed. With a minimum of 0, the values 0 and 5 pass (5 is stored as
    // 5.0) and -0.5 is refused with the target unchanged.
    void number(std::string name, double& target, double min) {
        add(
            std::move(name),
            [&target, min](const Json& v) -> std::string {
                // The type test has to come first, because reading a double from a string or an
                // object throws.
                if (!v.is_number() || v.get<double>() < min) {
                    std::ostringstream why;
                    why << "expected a number of at least " << min << ", got " << shown(v);
                    return why.str();
                }
                target = v.get<double>();
                return {};
            },
            [&target] { return Json(target); });
    }
    // The limits come from the target's own type, so changing a member from int to a wider type
    // changes both the check and the message. A value written as 3.0 is a floating-point number in
    // JSON and is refused.
    template <typename Int>
    void integer(std::string name, Int& target) {
        add(
            std::move(name),
            [&target](const Json& v) -> std::string {
                if (!v.is_number_integer() || !fits<Int>(v))
                    return "expected a whole number from " +
                           std::to_string(std::numeric_limits<Int>::min()) + " to " +
                           std::to_string(std::numeric_limits<Int>::max()) + ", got " + shown(v);
                target = v.get<Int>();
                return {};
            },
            [&target] { return Json(target); });
    }
    void text(std::string name, std::string& target) {
        add(
            std::move(name),
            [&target](const Json& v) -> std::string {
                if (!v.is_string()) return "expected a string, got " + shown(v);
                target = v.get<std::string>();
                return {};
            },
            [&target] { return Json(target); });
    }
    // Maps words to enum values and back. The comparison is exact, including case, and the refusal
    // lists the accepted words, as in: expected one of "notRequired", "required".
    template <typename E>
    void choice(std::string name, E& target, std::vector<std::pair<std::string, E>> choices) {
        // Shared so that the setter, the getter and their copies use one list, which lives as long
        // as any of them.
        auto list = std::make_shared<std::vector<std::pair<std::string, E>>>(std::move(choices));
        add(
            std::move(name),
            [&target, list](const Json& v) -> std::string {
                if (v.is_string()) {
                    for (auto& [word, value] : *list) {
                        if (v.get<std::string>() == word) {
                            target = value;
                            return {};
                        }
                    }
                }
                std::string why = "expected one of";
                for (std::size_t i = 0; i < list->size(); ++i) {
                    why += (i == 0 ? " \"" : ", \"") + (*list)[i].first + "\"";
                }
                return why + ", got " + shown(v);
            },
            [&target, list] {
                for (auto& [word, value] : *list) {
                    if (value == target) return Json(word);
                }
                // An enum value without a word in the list is written as null, which the setter
                // would refuse when read back.
                return Json();
            });
    }
    // Replaces the whole map and does not merge: an object with one placement drops all the ids
    // held before, and an empty object leaves none.
    void placements(std::string name, std::map<std::string, std::string>& target) {
        add(
            std::move(name),
            [&target](const Json& v) -> std::string {
                const std::string why =
                    "expected an object of placement id to \"interstitial\" or \"rewarded\"";
                if (!v.is_object()) return why + ", got " + shown(v);
                // Filled on the side and moved into the target only after every entry has passed,
                // so one bad kind leaves the old placements intact.
                std::map<std::string, std::string> result;
                for (auto& [id, kind] : v.items()) {
                    if (!kind.is_string() || (kind != "interstitial" && kind != "rewarded")) {
                        return why + "; \"" + id + "\" is " + shown(kind);
                    }
                    result[id] = kind.get<std::string>();
                }
                target = std::move(result);
                return {};
            },
            [&target] { return Json(target); });
    }
    void load(const std::string& prefix, LoadBehaviour& b) {
        boolean(prefix + ".fill", b.fill);
        number(prefix + ".latency", b.latency, 0);
        integer(prefix + ".errorCode", b.errorCode);
        text(prefix + ".errorMessage", b.errorMessage);
    }
    // The load fields share the prefix of the ad itself, with no level of their own: the name is
    // "mobileAds.interstitial.fill", although the member is interstitial.load.fill.
    void fullScreen(const std::string& prefix, FullScreenBehaviour& b) {
        load(prefix, b.load);
        boolean(prefix + ".failToOpen", b.failToOpen);
        integer(prefix + ".openErrorCode", b.openErrorCode);
        text(prefix + ".openErrorMessage", b.openErrorMessage);
        number(prefix + ".expirySeconds", b.expirySeconds, 0);
    }
    void secondary(const std::string& prefix, SecondaryLoadBehaviour& b) {
        boolean(prefix + ".fill", b.fill);
        number(prefix + ".latency", b.latency, 0);
        text(prefix + ".errorMessage", b.errorMessage);
        boolean(prefix + ".failToShow", b.failToShow);
        text(prefix + ".showErrorMessage", b.showErrorMessage);
    }

    // The pointer goes into the list's vector: it is valid while the list lives and no further
    // field is added. Null means that no field has exactly this name.
    const Field* find(std::string_view name) const {
        for (const Field& f : fields_) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }
    // A section exists only as the front part of field names, up to a dot. "mobileAds" is one
    // because of "mobileAds.initLatency"; "mobile" is not, since the next character is "A".
    bool isSection(std::string_view name) const {
        for (const Field& f : fields_) {
            // The length test keeps the index below inside the name and stops a full field name
            // from counting as its own section.
            if (f.name.size() > name.size() && f.name.compare(0, name.size(), name) == 0 &&
                f.name[name.size()] == '.') {
                return true;
            }
        }
        return false;
    }
    const std::vector<Field>& all() const { return fields_; }

  private:
    void add(std::string name, std::function<std::string(const Json&)> set,
             std::function<Json()> get) {
        fields_.push_back(Field{std::move(name), std::move(set), std::move(get)});
    }
    std::vector<Field> fields_;
};

// Row order is visible outside: it sets the order of settingNames() and of the keys that
// settingsJson() writes. Renaming a row changes what settings files and setSetting() must use.
FieldList fieldsOf(StandInSettings& s) {
    FieldList f;
    f.boolean("reachable", s.reachable);
    f.boolean("debugLog", s.debugLog);
    f.number("adLengthSeconds", s.adLengthSeconds, 0);
    f.boolean("resumeBeforeClosed", s.resumeBeforeClosed);

    f.number("user.watchSeconds", s.user.watchSeconds, 0);
    f.boolean("user.watchToEnd", s.user.watchToEnd);
    f.boolean("user.clicks", s.user.clicks);

    MobileAdsBehaviour& m = s.mobileAds;
    f.number("mobileAds.initLatency", m.initLatency, 0);
    f.load("mobileAds.banner", m.banner);
    // Listed within the banner section, although the value is stored beside the banner member and
    // not in it.
    f.number("mobileAds.banner.refreshSeconds", m.bannerRefreshSeconds, 0);
    f.fullScreen("mobileAds.interstitial", m.interstitial);
    f.fullScreen("mobileAds.rewarded", m.rewarded);
    f.fullScreen("mobileAds.appOpen", m.appOpen);
    f.text("mobileAds.rewardType", m.rewardType);
    f.integer("mobileAds.rewardAmount", m.rewardAmount);
    f.integer("mobileAds.paidValueMicros", m.paidValueMicros);
    f.text("mobileAds.currencyCode", m.currencyCode);

    ConsentBehaviour& c = s.consent;
    f.choice("consent.status", c.status,
             {{"notRequired", RegionConsent::NotRequired}, {"required", RegionConsent::Required}});
    f.boolean("consent.formAvailable", c.formAvailable);
    f.number("consent.latency", c.latency, 0);
    f.text("consent.updateErrorMessage", c.updateErrorMessage);
    f.text("consent.formLoadErrorMessage", c.formLoadErrorMessage);
    f.integer("consent.formLoadErrorAfter", c.formLoadErrorAfter);
    f.text("consent.formShowErrorMessage", c.formShowErrorMessage);
    f.choice("consent.answer", c.answer,
             {{"consent", ConsentAnswer::Consent}, {"refuse", ConsentAnswer::Refuse}});
    f.number("consent.answerDelay", c.answerDelay, 0);
    f.text("consent.deviceHashedId", c.deviceHashedId);

    SecondaryAdsBehaviour& a = s.secondaryAds;
    f.boolean("secondaryAds.supported", a.supported);
    f.number("secondaryAds.initLatency", a.initLatency, 0);
    f.boolean("secondaryAds.initFails", a.initFails);
    f.text("secondaryAds.initErrorMessage", a.initErrorMessage);
    f.secondary("secondaryAds.interstitial", a.interstitial);
    f.secondary("secondaryAds.rewarded", a.rewarded);
    f.boolean("secondaryAds.reportUnknownCompletion", a.reportUnknownCompletion);
    // One field holding an object. Its keys are placement ids, not setting names, so they are
    // never looked up in this table.
    f.placements("secondaryAds.placements", a.placements);
    return f;
}

std::string problem(std::string_view source, std::string_view field, std::string_view why) {
    std::string line = "SDK stand-in settings: ";
    line += source;
    line += ": field \"";
    line += field;
    line += "\": ";
    line += why;
    return line;
}

// Carries on after a problem, so one pass applies every good field and reports every bad one. It
// descends only into known sections, which bounds the recursion by the depth of the field names.
void walk(const FieldList& fields, const Json& node, const std::string& path,
          std::string_view source, std::vector<std::string>& problems) {
    for (auto& [key, value] : node.items()) {
        // Names are joined before the lookup, so a top-level key "user.clicks" reaches the same
        // field as "clicks" inside "user".
        std::string name = path.empty() ? key : path + "." + key;
        // Fields are tried before sections, so a field whose value is an object, such as the
        // placements, goes whole to its setter.
        if (const Field* field = fields.find(name)) {
            std::string why = field->set(value);
            if (!why.empty()) problems.push_back(problem(source, name, why));
        } else if (fields.isSection(name)) {
            if (value.is_object()) {
                walk(fields, value, name, source, problems);
            } else {
                problems.push_back(
                    problem(source, name, "expected an object, got " + shown(value)));
            }
        } else {
            problems.push_back(problem(source, name, "unknown field"));
        }
    }
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is what helps,
// up to the text it quotes, which can be the whole file.
std::string withoutExceptionTag(const std::string& what) {
    constexpr std::size_t kShown = 120;
    std::string text = what;
    if (!text.empty() && text.front() == '[') {
        // Skips the closing bracket and the space after it. Text that starts with a bracket but
        // has no such end is kept whole.
        auto end = text.find("] ");
        if (end != std::string::npos) text = text.substr(end + 2);
    }
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

}  // namespace

// The checks on the document as a whole come before the first assignment, so a failure in any of
// them returns one problem and leaves the settings as they were.
std::vector<std::string> applySettingsJson(StandInSettings& settings, std::string_view jsonText,
                                           std::string_view source) {
    std::vector<std::string> problems;
    Json root;
    // Done ahead of the parse, so text that fails the depth check never reaches the parser.
    if (!eng::jsonDepthWithin(jsonText)) {
        problems.push_back("SDK stand-in settings: " + std::string(source) + ": " +
                           eng::jsonTooDeep() + "; all defaults kept");
        return problems;
    }
    try {
        root = Json::parse(jsonText);
    } catch (const Json::exception& e) {
        problems.push_back("SDK stand-in settings: " + std::string(source) + ": not valid JSON (" +
                           withoutExceptionTag(e.what()) + "); all defaults kept");
        return problems;
    }
    if (!root.is_object()) {
        problems.push_back("SDK stand-in settings: " + std::string(source) +
                           ": expected a JSON object at the top level; all defaults kept");
        return problems;
    }
    // The empty path makes the top-level keys stand as names without a leading dot.
    walk(fieldsOf(settings), root, "", source, problems);
    return problems;
}

// Does not throw for a file that cannot be opened or parsed; both come back as problems. Logging
// happens here only, so a direct caller of applySettingsJson() has to report the returned problems
// itself.
std::vector<std::string> loadSettingsFile(StandInSettings& settings, const std::string& path) {
    std::vector<std::string> problems;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back("SDK stand-in settings: " + path +
                           ": cannot be read; all defaults kept");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        problems = applySettingsJson(settings, text.str(), path);
    }
    for (const std::string& p : problems) eng::log::error(p);
    return problems;
}

bool setSetting(StandInSettings& settings, std::string_view field, std::string_view value,
                std::string* error) {
    FieldList fields = fieldsOf(settings);
    std::string why;
    if (const Field* f = fields.find(field)) {
        // The last argument turns parse exceptions off; a failure comes back as a discarded value
        // instead.
        Json parsed = Json::parse(value, nullptr, false);
        // Lets a bare word stand for a string: required becomes "required", while false has
        // already parsed as a boolean. A text field that should hold 5 needs the value in JSON
        // quotes, since a plain 5 is a number and is refused.
        if (parsed.is_discarded()) parsed = Json(std::string(value));
        why = f->set(parsed);
    } else if (fields.isSection(field)) {
        why = "is a group of fields; name one of its fields";
    } else {
        why = "unknown field";
    }
    if (why.empty()) return true;
    if (error) *error = problem("set", field, why);
    return false;
}

// Works on a copy because the table needs a settings object it could write to. The copy is
// declared before the table and so outlives the closures that refer to it.
std::string settingsJson(const StandInSettings& settings) {
    StandInSettings copy = settings;
    Json root = Json::object();
    const FieldList fields = fieldsOf(copy);
    for (const Field& f : fields.all()) {
        // Starts again from the root for each field. A pointer kept from the previous field could
        // dangle, since ordered_json stores members in a vector that moves them as it grows.
        Json* node = &root;
        std::string_view rest = f.name;
        // Goes down one level per dot, creating objects on the way: "mobileAds.banner.fill" passes
        // through "mobileAds" and "banner", and "fill" is left as the key to set.
        for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
            node = &(*node)[std::string(rest.substr(0, dot))];
            rest.remove_prefix(dot + 1);
        }
        (*node)[std::string(rest)] = f.get();
    }
    return root.dump(2);
}

std::vector<std::string> settingNames() {
    // Exists only to give the table something to refer to; the names are copied out before it goes
    // away.
    StandInSettings scratch;
    std::vector<std::string> names;
    const FieldList fields = fieldsOf(scratch);
    for (const Field& f : fields.all()) names.push_back(f.name);
    return names;
}

void sdkLog(const StandInSettings& settings, std::string_view text) {
    if (settings.debugLog) eng::log::info(text);
}

}  // namespace sdk
