/*
 * Renders responses and errors as brace-delimited, JSON-like text for log lines, with both error
 * types sharing one field list.
 */
#include "sdk/mobileads/mobile_ads.h"

#include <string>

namespace sdk {

namespace {
// Escapes double quotes and backslashes only, so a name such as a\b comes out as "a\\b"; a line
// break passes through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string errorFields(const AdError& e) {
    return "\"Code\": " + std::to_string(e.code) + ", \"Message\": " + quoted(e.message) +
           ", \"Domain\": " + quoted(e.domain) + ", \"Cause\": \"null\"";
}
}  // namespace

std::string ResponseInfo::toString() const {
    return "{ \"Response ID\": " + quoted(responseId) +
           ", \"Mediation Adapter Class Name\": " + quoted(adapterClassName) + " }";
}

std::string AdError::toString() const {
    return "{ " + errorFields(*this) + " }";
}

std::string LoadAdError::toString() const {
    return "{ " + errorFields(*this) + ", \"Response Info\": " + responseInfo.toString() + " }";
}

}  // namespace sdk
