// The object data format's side of the converter: its limits, tag names, the single-precision
// model that the library will read, and the text of the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mesh.h"

namespace pvimport {

// What one object may hold: the renderer's per-object arrays, the reader's material range,
// and the values of the one tag that holds the whole object.
inline constexpr size_t kMaxVertices = 5000;
inline constexpr size_t kMaxPolygons = 5000;
inline constexpr size_t kMaxMaterials = 500;
inline constexpr size_t kMaxTagValues = 16000;
// A tag marker is one token of at most 79 characters, the '*' included.
inline constexpr size_t kMaxTagName = 78;

// Values of the object's tag: the three counts, four per material, three per vertex, and per
// polygon its corner count, its corners and its material.
size_t ValueCount(const PolygonMesh &mesh);

// Whether mesh is within every limit above (and has at least one polygon).
bool FitsFormat(const PolygonMesh &mesh);

// A tag name made from a file's stem: letters, digits, '_' and '-' kept, anything else '_',
// at most 64 characters, "model" when nothing is left.
std::string TagNameFrom(std::string_view stem);

// Empty when name can stand after the '*' of a marker; otherwise why not.
std::string TagNameProblem(std::string_view name);

// The model as the library will hold it: coordinates rounded to single precision, each
// polygon's corners started where the first three give its normal most reliably (the library
// takes the normal from them), and polygons that rounding has flattened or turned over
// dropped, with the vertices only they used.
PolygonMesh ToSinglePrecision(const PolygonMesh &mesh, size_t &dropped);

// The text of a file holding the object as tag name; source names the input in a comment.
std::string ObjectText(const PolygonMesh &mesh, const std::string &name, const std::string &source);

// Writes text to path; false with the reason in error.
bool WriteTextFile(const std::string &path, const std::string &text, std::string &error);

}  // namespace pvimport
