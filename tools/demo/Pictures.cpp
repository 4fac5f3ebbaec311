/*
 * Encodes a canvas as PNG, with alpha if asked, and adds it to the demo tree under a path.
 */
#include "tools/demo/DemoData.h"
#include "tools/support/PngFile.h"

namespace demo {

void addPicture(DemoTree& tree, const std::string& path, const Canvas& canvas, bool withAlpha)
{
    const std::vector<std::uint32_t> argb = canvas.toArgb();
    tree.add(path, toolsupport::encodePng(canvas.width(), canvas.height(), argb.data(), canvas.width(), withAlpha));
}

}  // namespace demo
