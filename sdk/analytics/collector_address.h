#pragma once
// Where the analytics collector listens: "http://host:port[/base]" or "https://...".
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct CollectorAddress {
    std::string origin;    ///< scheme, host and port, e.g. "http://127.0.0.1:8080"
    std::string basePath;  ///< prefix before "/v1/...", empty or starting with '/'
    bool https = false;
};

/// Parses an address; on failure error says why without repeating the text, which may carry
/// credentials somebody pasted into it.
std::optional<CollectorAddress> parseCollectorAddress(std::string_view text, std::string& error);

}  // namespace eng
