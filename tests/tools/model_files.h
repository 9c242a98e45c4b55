// Object data files that the tools' tests write into their working folder.
#pragma once

#include <string>

namespace pvtest {

// "cube": a cube of side 100 about the origin, top, bottom and two sides in one material,
// the other two sides in a second one, fronts outward.
extern const char kCubeObject[];
// "pyramid": a square pyramid on the plane z = 0, one material.
extern const char kPyramidObject[];
// "slab": a flat box longer along y, two materials.
extern const char kSlabObject[];
// "broken": a triangle that names vertex 3 of three.
extern const char kBrokenObject[];

// Writes the texts one after another into a file named path.
void WriteModelFile(const std::string &path, const std::string &text);

}  // namespace pvtest
