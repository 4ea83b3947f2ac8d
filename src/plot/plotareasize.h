#pragma once

namespace linfunc {

// Picture1's frame in every plot window, in twips; the drawing area is this
// less the picture box's border.
inline constexpr int kPlotAreaWidthTwips = 8775;
inline constexpr int kPlotAreaHeightTwips = 8415;

} // namespace linfunc
