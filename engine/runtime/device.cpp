#include "engine/runtime/device.h"

namespace eng {

bool isOpenableUrl(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market://"})
        if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size()) {
            for (char c : url)
                if (static_cast<unsigned char>(c) < 0x20 || c == ' ') return false;
            return true;
        }
    return false;
}

}  // namespace eng
