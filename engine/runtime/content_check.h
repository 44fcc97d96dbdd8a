#pragma once
// The content check: as a scene loads, every component's fields are held to what the registry
// says they need (references set, carrying the right component, indices inside their list,
// lists long enough), so a fault in scene data is one error line naming the file, the item and
// the field rather than undefined behaviour later.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Scene;

/// One line per problem: `SOURCE: Type on "path": field "name" problem`. `source` names the
/// content the scene was built from.
std::vector<std::string> checkContent(const Scene& scene, std::string_view source);

}  // namespace eng
