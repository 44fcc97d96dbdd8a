#pragma once
// Guards for every JSON file or answer the game reads: a nesting limit checked on the text
// before a parser sees it, and wrong values described in a few words, never dumped whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// Deeper than any file of ours: settings, missions and configuration are a few levels deep.
inline constexpr int kMaxJsonDepth = 32;

/// True when no array or object in `text` nests deeper than `limit` (brackets inside strings do
/// not count). Linear, without recursion, whatever the text.
inline bool jsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

/// "nested deeper than 32 levels", for messages that name the file.
inline std::string jsonTooDeep() {
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

/// A wrong value in a few words: its type, and for a scalar its text cut to a short prefix.
/// `Json` is nlohmann::json or ordered_json (this header does not depend on the library).
template <class Json>
std::string describeJsonValue(const Json& value) {
    constexpr std::size_t kShown = 40;
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    if (value.is_null()) return "null";
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    if (value.is_string()) return "the text " + text;
    if (value.is_boolean()) return text;
    return "the number " + text;
}

}  // namespace eng
