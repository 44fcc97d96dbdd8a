#pragma once
// Readable names for the cases of parameterized tests, so that GoogleTest and CTest list a case
// by what it is rather than by its index or its raw bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport {

/// `text` as a test name: letters and digits kept, a minus before a digit spelt "minus", any
/// other run of characters one '_'. A long name is cut and given the case's index, so that it
/// stays unique.
inline std::string testName(std::string_view text, std::size_t index) {
    constexpr std::size_t kLongest = 64;
    std::string out;
    auto gap = [&out] {
        if (!out.empty() && out.back() != '_') out += '_';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else if (c == '-' && i + 1 < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            gap();
            out += "minus_";
        } else {
            gap();
        }
    }
    const bool cut = out.size() > kLongest;
    if (cut) out.resize(kLongest);
    while (!out.empty() && out.back() == '_') out.pop_back();
    if (out.empty()) return "case_" + std::to_string(index);
    if (cut) out += "_" + std::to_string(index);
    return out;
}

/// The shortest text that reads back as `v` (0.3f is "0.3", not "0.300000012").
template <class T>
std::string num(T v) {
    char buf[64];
    if constexpr (std::is_floating_point_v<T>) {
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    } else {
        return std::to_string(v);
    }
}

/// A name generator for INSTANTIATE_TEST_SUITE_P: `describe(case)` made into a test name. Two
/// cases that would share a name (texts differing only in punctuation) keep apart by the later
/// one's index.
template <class F>
auto caseNames(F describe) {
    // GoogleTest builds the generator anew for every name it asks, so the names given so far
    // live with the call site: each use of caseNames has a lambda type of its own.
    return [describe](const auto& info) {
        static std::map<std::size_t, std::string> given;
        if (auto at = given.find(info.index); at != given.end()) return at->second;
        std::string name = testName(describe(info.param), info.index);
        for (const auto& entry : given)
            if (entry.second == name) name += "_" + std::to_string(info.index);
        return given[info.index] = name;
    };
}

}  // namespace testsupport
