/*
 * Splits a collector address into an origin and a base path, checking it from left to right. The
 * first rule broken fills error and returns nullopt; on success error is left untouched.
 */
#include "sdk/analytics/collector_address.h"

#include <charconv>

namespace eng {

std::optional<CollectorAddress> parseCollectorAddress(std::string_view text, std::string& error) {
    CollectorAddress out;
    std::string_view rest;
    if (text.starts_with("http://")) {
        rest = text.substr(7);
    } else if (text.starts_with("https://")) {
        rest = text.substr(8);
        out.https = true;
    } else {
        error = "collector address must start with http:// or https://";
        return std::nullopt;
    }
    // For a rest of "host:8080/base/", hostPort becomes "host:8080" and path "/base/", which ends
    // up as "/base". With no slash, substr takes the whole rest and the path is empty.
    std::size_t slash = rest.find('/');
    std::string_view hostPort = rest.substr(0, slash);
    std::string_view path =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (hostPort.find('@') != std::string_view::npos) {
        error = "collector address must not carry credentials; pass them as settings";
        return std::nullopt;
    }
    if (hostPort.empty() || hostPort.front() == ':') {
        error = "collector address has no host";
        return std::nullopt;
    }
    std::size_t colon = hostPort.rfind(':');
    // A bracketed IPv6 host contains colons of its own, so text with a ']' skips the port check.
    if (colon != std::string_view::npos && hostPort.find(']') == std::string_view::npos) {
        std::string_view port = hostPort.substr(colon + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // Comparing end with the end of the text rejects "80x", and ec catches numbers too large
        // for an int.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value <= 0 ||
            value > 65535) {
            error = "collector address has an invalid port";
            return std::nullopt;
        }
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        error = "collector address must not carry a query or fragment";
        return std::nullopt;
    }
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // The part of text before rest is the scheme with its slashes, 7 or 8 characters.
    out.origin = std::string(text.substr(0, text.size() - rest.size())) + std::string(hostPort);
    out.basePath = std::string(path);
    return out;
}

}  // namespace eng
