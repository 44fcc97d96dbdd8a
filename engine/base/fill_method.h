#pragma once

namespace eng {

/// How an image shows a partial fill amount: from the left (Horizontal), from the bottom
/// (Vertical) or clockwise from the top (Radial360).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

}  // namespace eng
