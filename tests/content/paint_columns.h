#pragma once
// Paints the spray wall's face the way a steady hand would: whole columns from the left.
#include "painting/painting.h"

/// Paints the first `columns` of the school's spray wall face (20 columns of 0.2 m, 12 rows).
inline void paintColumns(PaintableSurface& face, int columns) {
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < face.rows; ++r)
            face.paintAt(face.transform().transformPoint(
                             {-face.size.x / 2 + 0.2f * static_cast<float>(c) + 0.1f,
                              -face.size.y / 2 + 0.2f * static_cast<float>(r) + 0.1f, 0}),
                         0.05f);
}
