// Tests of polvex-import: models written into the test's folder are converted by the program
// itself, and what it writes is read back through the library, which must load it without a
// message; then the counts, colours, shapes and facing of the loaded model are checked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "polvex/polvex.h"
#include "support/library_fixture.h"

namespace pvtest {
namespace {

struct Point {
    double x, y, z;
};

Point operator-(const Point &a, const Point &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const Point &a, const Point &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point Cross(const Point &a, const Point &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Point &a) {
    return std::sqrt(Dot(a, a));
}

struct Face {
    std::vector<int> corners;  // 0-based, anticlockwise seen from the front
    int material = 0;
};

struct Model {
    std::vector<Point> points;
    std::vector<Face> faces;
};

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An OBJ file of model; with materials, each face uses the material of its number.
std::string ObjText(const Model &model, const std::vector<std::string> &materials = {},
                    const std::string &library = "") {
    std::ostringstream text;
    text << std::setprecision(9);
    if (!library.empty()) text << "mtllib " << library << "\n";
    for (const Point &p : model.points) text << "v " << p.x << ' ' << p.y << ' ' << p.z << "\n";
    for (const Face &f : model.faces) {
        if (!materials.empty()) text << "usemtl " << materials[f.material] << "\n";
        text << "f";
        for (int v : f.corners) text << ' ' << v + 1;
        text << "\n";
    }
    return text.str();
}

// The unit cube from (0, 0, 0) to (1, 1, 1) as twelve outward triangles: faces 0 and 1 (the
// bottom and the top, four triangles) use material 0, the rest material 1.
Model TriangleCube(Point offset = {0, 0, 0}, double size = 1.0) {
    Model cube;
    for (int k = 0; k < 8; ++k) {
        cube.points.push_back({offset.x + size * (k & 1), offset.y + size * ((k >> 1) & 1),
                               offset.z + size * ((k >> 2) & 1)});
    }
    // Each quad anticlockwise seen from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    for (int q = 0; q < 6; ++q) {
        const int *c = quads[q];
        const int material = q < 2 ? 0 : 1;
        cube.faces.push_back({{c[0], c[1], c[2]}, material});
        cube.faces.push_back({{c[0], c[2], c[3]}, material});
    }
    return cube;
}

Model Reversed(Model model) {
    for (Face &f : model.faces) std::reverse(f.corners.begin(), f.corners.end());
    return model;
}

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1), faces outward.
Model Tetrahedron() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{{0, 2, 1}}, {{0, 1, 3}}, {{0, 3, 2}}, {{1, 2, 3}}}};
}

// A sphere of the given radius about the origin: stacks rings of slices vertices between
// the poles, 2 x slices x stacks triangles, all anticlockwise from outside.
Model Sphere(int slices, int stacks, double radius) {
    const double pi = 3.14159265358979323846;
    Model sphere;
    sphere.points.push_back({0, 0, radius});
    for (int i = 1; i <= stacks; ++i) {
        const double theta = pi * i / (stacks + 1);
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * pi * j / slices;
            sphere.points.push_back({radius * std::sin(theta) * std::cos(phi),
                                     radius * std::sin(theta) * std::sin(phi),
                                     radius * std::cos(theta)});
        }
    }
    sphere.points.push_back({0, 0, -radius});
    const int south = static_cast<int>(sphere.points.size()) - 1;
    auto at = [&](int ring, int j) { return 1 + (ring - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; ++j) sphere.faces.push_back({{0, at(1, j), at(1, j + 1)}});
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            sphere.faces.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
            sphere.faces.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
        }
    }
    for (int j = 0; j < slices; ++j) {
        sphere.faces.push_back({{south, at(stacks, j + 1), at(stacks, j)}});
    }
    return sphere;
}

// A flat n x n grid of unit squares in the plane z = 0, two triangles each, facing +z.
Model FlatGrid(int n) {
    Model grid;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) grid.points.push_back({double(x), double(y), 0});
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            grid.faces.push_back({{a, b, c}});
            grid.faces.push_back({{a, c, d}});
        }
    }
    return grid;
}

// A regular polygon of n corners in the plane z = 0 as a fan of triangles about its centre.
Model Fan(int n) {
    const double pi = 3.14159265358979323846;
    Model fan;
    fan.points.push_back({0, 0, 0});
    for (int k = 0; k < n; ++k) {
        fan.points.push_back({std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0});
    }
    for (int k = 0; k < n; ++k) fan.faces.push_back({{0, 1 + k, 1 + (k + 1) % n}});
    return fan;
}

// Three unit squares in an L in the plane z = 0, six triangles facing +z.
Model LShape() {
    Model l;
    l.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}};
    l.faces = {{{0, 1, 4}}, {{0, 4, 3}}, {{1, 2, 5}}, {{1, 5, 4}}, {{3, 4, 7}}, {{3, 7, 6}}};
    return l;
}

// The unit cube with every face cut into 2 x 2 squares (eight triangles per face): the
// vertices at the middle of the cube's edges are shared by two faces.
Model SubdividedCube() {
    Model cube;
    auto index = [&](int x, int y, int z) {
        const Point p = {x / 2.0, y / 2.0, z / 2.0};
        for (size_t k = 0; k < cube.points.size(); ++k) {
            if (Length(cube.points[k] - p) < 1e-9) return static_cast<int>(k);
        }
        cube.points.push_back(p);
        return static_cast<int>(cube.points.size()) - 1;
    };
    // For each face: a corner and two steps along it, anticlockwise seen from outside.
    struct Side {
        int origin[3], u[3], v[3];
    };
    const Side sides[6] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}},
                           {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 2, 0}, {0, 0, 1}, {1, 0, 0}},
                           {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const Side &s : sides) {
        auto at = [&](int i, int j) {
            return index(s.origin[0] + i * s.u[0] + j * s.v[0],
                         s.origin[1] + i * s.u[1] + j * s.v[1],
                         s.origin[2] + i * s.u[2] + j * s.v[2]);
        };
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                cube.faces.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
                cube.faces.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
            }
        }
    }
    return cube;
}

struct ToolRun {
    int status = -1;
    std::string errors;
};

// Runs the program with arguments (already quoted where needed) in the working folder.
ToolRun RunImport(const std::string &arguments) {
    const std::string command =
        std::string("'") + POLVEX_IMPORT_TOOL + "' " + arguments + " >import.out 2>import.err";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = ReadFile("import.err");
    return run;
}

Point At(const ObjectData &model, int vertex) {
    const Vector3 &p = model.pnt[vertex];
    return {p.x, p.y, p.z};
}

Point Centroid(const ObjectData &model, const PlaneData &plane) {
    Point sum = {0, 0, 0};
    for (int k = 0; k < plane.cornerNum; ++k) {
        const Point p = At(model, plane.corner[k]);
        sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    return {sum.x / plane.cornerNum, sum.y / plane.cornerNum, sum.z / plane.cornerNum};
}

Point NormalOf(const PlaneData &plane) {
    return {plane.normal.x, plane.normal.y, plane.normal.z};
}

// Twice the area of a polygon, measured along its own normal.
double Area(const ObjectData &model, const PlaneData &plane) {
    Point sum = {0, 0, 0};
    for (int k = 0; k < plane.cornerNum; ++k) {
        const Point c =
            Cross(At(model, plane.corner[k]), At(model, plane.corner[(k + 1) % plane.cornerNum]));
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
    }
    return Dot(sum, NormalOf(plane)) / 2;
}

// Every turn of the outline is to the left seen from the front (or straight on).
bool IsConvex(const ObjectData &model, const PlaneData &plane) {
    const int n = plane.cornerNum;
    for (int k = 0; k < n; ++k) {
        const Point a = At(model, plane.corner[k]);
        const Point b = At(model, plane.corner[(k + 1) % n]);
        const Point c = At(model, plane.corner[(k + 2) % n]);
        if (Dot(Cross(b - a, c - b), NormalOf(plane)) < -1e-6) return false;
    }
    return true;
}

// Values of the object's tag, as the file format counts them.
int ValueCount(const ObjectData &model) {
    int values = 3 + 4 * model.materialNum + 3 * model.pntNum;
    for (int j = 0; j < model.plnNum; ++j) values += 2 + model.pln[j].cornerNum;
    return values;
}

std::multiset<int> CornerCounts(const ObjectData &model) {
    std::multiset<int> counts;
    for (int j = 0; j < model.plnNum; ++j) counts.insert(model.pln[j].cornerNum);
    return counts;
}

class ImportToolTest : public LibraryTest {
protected:
    void SetUp() override { Open(); }
    void TearDown() override {
        FreeObjectData(&model);
        LibraryTest::TearDown();
    }

    // Converts input into out.q3d with the extra options and loads the object name from it;
    // the conversion must succeed and the library must load the result without a message.
    void ConvertAndLoad(const std::string &input, const std::string &name,
                        const std::string &options = "") {
        const ToolRun run = RunImport("'" + input + "' -o out.q3d " + options);
        ASSERT_EQ(run.status, 0) << run.errors;
        errors = run.errors;
        messages.clear();
        ASSERT_EQ(ReadObjectData(&model, "out.q3d", name.c_str()), 1)
            << (messages.texts().empty() ? "" : messages.texts()[0]) << "\n"
            << ReadFile("out.q3d");
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        EXPECT_LE(ValueCount(model), 16000);
    }

    // Every polygon's normal, as the library computed it, points away from centre.
    void ExpectFacingAwayFrom(Point centre, double sign = 1.0) {
        for (int j = 0; j < model.plnNum; ++j) {
            const PlaneData &plane = model.pln[j];
            EXPECT_GT(sign * Dot(NormalOf(plane), Centroid(model, plane) - centre), 0.0)
                << "polygon " << j;
        }
    }

    ObjectData model{};
    std::string errors;
};

// Twice the volume the polygons enclose with the origin (the divergence theorem over the
// surface): the same for two surfaces only when they have the same shape and facing.
double SurfaceVolume(const ObjectData &model) {
    double volume = 0;
    for (int j = 0; j < model.plnNum; ++j) {
        const PlaneData &plane = model.pln[j];
        volume += Dot(Centroid(model, plane), NormalOf(plane)) * Area(model, plane) / 3;
    }
    return volume;
}

double SurfaceArea(const ObjectData &model) {
    double area = 0;
    for (int j = 0; j < model.plnNum; ++j) area += Area(model, model.pln[j]);
    return area;
}

// The model as an OBJ file and its MTL library (one material each, its colour as Kd).
void WriteObj(const ObjectData &source, const std::string &stem) {
    Model shape;
    std::vector<std::string> names;
    std::ostringstream library;
    for (int k = 0; k < source.pntNum; ++k) shape.points.push_back(At(source, k));
    for (int j = 0; j < source.plnNum; ++j) {
        const PlaneData &plane = source.pln[j];
        shape.faces.push_back({{plane.corner, plane.corner + plane.cornerNum}, plane.materialNo});
    }
    for (int m = 0; m < source.materialNum; ++m) {
        const ColorBytes &c = source.material[m].color;
        names.push_back("m" + std::to_string(m));
        library << "newmtl " << names.back() << "\nKd " << c.red / 255.0 << ' ' << c.green / 255.0
                << ' ' << c.blue / 255.0 << "\n";
    }
    WriteFile(stem + ".mtl", library.str());
    WriteFile(stem + ".obj", ObjText(shape, names, stem + ".mtl"));
}

std::set<std::array<int, 3>> UsedColours(const ObjectData &model) {
    std::set<std::array<int, 3>> colours;
    for (int j = 0; j < model.plnNum; ++j) {
        const ColorBytes &c = model.material[model.pln[j].materialNo].color;
        colours.insert({c.red, c.green, c.blue});
    }
    return colours;
}

TEST_F(ImportToolTest, TriangleCubeWithTwoMaterialsBecomesSixOutwardQuads) {
    WriteFile("cube.mtl",
              "newmtl red\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 100\n"
              "newmtl white\nKd 1 1 1\n");
    WriteFile("cube.obj", ObjText(TriangleCube(), {"red", "white"}, "cube.mtl"));
    ConvertAndLoad("cube.obj", "cube");

    EXPECT_EQ(model.pntNum, 8);
    EXPECT_EQ(model.plnNum, 6);
    EXPECT_EQ(CornerCounts(model), (std::multiset<int>{4, 4, 4, 4, 4, 4}));
    ASSERT_EQ(model.materialNum, 2);
    int red = -1;
    for (int m = 0; m < 2; ++m) {
        const MaterialData &material = model.material[m];
        if (material.color.green == 0) red = m;
        EXPECT_EQ(material.color.red, 255);
        EXPECT_EQ(material.color.blue, material.color.green);
        EXPECT_TRUE(material.color.green == 0 || material.color.green == 255);
    }
    ASSERT_NE(red, -1);
    EXPECT_FLOAT_EQ(model.material[red].highlight, 0.5f);      // Ks 0.5
    EXPECT_FLOAT_EQ(model.material[1 - red].highlight, 0.0f);  // no Ks
    // The red faces are the bottom and the top.
    std::vector<double> redHeights;
    for (int j = 0; j < model.plnNum; ++j) {
        if (model.pln[j].materialNo == red) redHeights.push_back(Centroid(model, model.pln[j]).z);
    }
    std::sort(redHeights.begin(), redHeights.end());
    EXPECT_EQ(redHeights, (std::vector<double>{0.0, 1.0}));
    ExpectFacingAwayFrom({0.5, 0.5, 0.5});
    for (int j = 0; j < model.plnNum; ++j) {
        EXPECT_NEAR(Area(model, model.pln[j]), 1.0, 1e-6) << "polygon " << j;
    }
}

// Every triangle with corners of its own, each a hair (a millionth of the cube's size) off
// the true corner: welding joins them, and the quads still form.
TEST_F(ImportToolTest, WeldsCornersThatNearlyCoincide) {
    const Model cube = TriangleCube();
    Model loose;
    for (const Face &f : cube.faces) {
        Face own = f;
        for (int &v : own.corners) {
            const double hair = 1e-6 * static_cast<double>(loose.points.size() % 3);
            const Point p = cube.points[v];
            loose.points.push_back({p.x + hair, p.y - hair, p.z + hair});
            v = static_cast<int>(loose.points.size()) - 1;
        }
        loose.faces.push_back(own);
    }
    WriteFile("loose.obj", ObjText(loose));
    ConvertAndLoad("loose.obj", "loose");
    EXPECT_EQ(model.pntNum, 8);
    EXPECT_EQ(CornerCounts(model), (std::multiset<int>{4, 4, 4, 4, 4, 4}));
    ExpectFacingAwayFrom({0.5, 0.5, 0.5});
}

TEST_F(ImportToolTest, KeepsTheSourcesWindingWhenItFacesInward) {
    WriteFile("inward.obj", ObjText(Reversed(TriangleCube())));
    ConvertAndLoad("inward.obj", "inward");
    EXPECT_EQ(model.plnNum, 6);
    ExpectFacingAwayFrom({0.5, 0.5, 0.5}, -1.0);
}

std::string AsciiStl(const Model &model, bool clockwise) {
    std::ostringstream text;
    text << std::setprecision(9) << "solid shape\n";
    for (const Face &f : model.faces) {
        const Point a = model.points[f.corners[0]], b = model.points[f.corners[1]],
                    c = model.points[f.corners[2]];
        const Point n = Cross(b - a, c - a);
        text << " facet normal " << n.x << ' ' << n.y << ' ' << n.z << "\n  outer loop\n";
        for (const Point &p :
             clockwise ? std::vector<Point>{a, c, b} : std::vector<Point>{a, b, c}) {
            text << "   vertex " << p.x << ' ' << p.y << ' ' << p.z << "\n";
        }
        text << "  endloop\n endfacet\n";
    }
    text << "endsolid shape\n";
    return text.str();
}

// The vertex lines and the face lines (corner count first) that OFF and PLY share.
std::string VerticesAndFaces(const Model &model) {
    std::ostringstream text;
    text << std::setprecision(9);
    for (const Point &p : model.points) text << p.x << ' ' << p.y << ' ' << p.z << "\n";
    for (const Face &f : model.faces) {
        text << f.corners.size();
        for (int v : f.corners) text << ' ' << v;
        text << "\n";
    }
    return text.str();
}

std::string OffText(const Model &model) {
    return "OFF\n" + std::to_string(model.points.size()) + " " +
           std::to_string(model.faces.size()) + " 0\n" + VerticesAndFaces(model);
}

std::string PlyText(const Model &model) {
    return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(model.points.size()) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(model.faces.size()) +
           "\nproperty list uchar int vertex_indices\nend_header\n" + VerticesAndFaces(model);
}

struct TetrahedronCase {
    const char *file;
    std::string text;
};

TEST_F(ImportToolTest, TetrahedraFromStlOffAndPlyFaceOutward) {
    const TetrahedronCase cases[] = {
        {"tet.stl", AsciiStl(Tetrahedron(), false)},
        // Corners listed clockwise, facet normals outward: the normals say which side is
        // the front.
        {"tet_turned.stl", AsciiStl(Tetrahedron(), true)},
        {"tet.off", OffText(Tetrahedron())},
        {"tet.ply", PlyText(Tetrahedron())},
    };
    for (const TetrahedronCase &c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file, c.text);
        const std::string name = std::filesystem::path(c.file).stem().string();
        ConvertAndLoad(c.file, name);
        EXPECT_EQ(model.pntNum, 4);
        EXPECT_EQ(model.plnNum, 4);
        EXPECT_EQ(model.materialNum, 1);
        EXPECT_EQ(CornerCounts(model), (std::multiset<int>{3, 3, 3, 3}));
        ExpectFacingAwayFrom({0.25, 0.25, 0.25});
        FreeObjectData(&model);
        model = ObjectData{};
    }
}

struct MergeCase {
    const char *name;
    Model model;
    std::multiset<int> corners;  // of the polygons written
    int vertices;
};

// Coplanar triangles join into convex polygons; a corner on a straight edge stays only where
// a neighbouring polygon uses that vertex; nothing is joined across a fold.
TEST_F(ImportToolTest, MergesCoplanarTrianglesIntoConvexPolygons) {
    Model roof = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.2}}, {{{0, 1, 2}}, {{0, 2, 3}}}};
    // A floor of two unit squares facing +z and, over the first one, a wall facing -y.
    Model step = FlatGrid(1);
    step.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                   {1, 1, 0}, {2, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    step.faces = {{{0, 1, 4}}, {{0, 4, 3}}, {{1, 2, 5}}, {{1, 5, 4}}, {{0, 6, 7}}, {{0, 7, 1}}};
    const MergeCase cases[] = {
        {"grid", FlatGrid(3), {4}, 4},
        {"hexagon", Fan(6), {6}, 6},
        {"octagon", Fan(8), {8}, 8},
        // Ten corners are too many for one polygon: two halves, the centre dropped.
        {"decagon", Fan(10), {6, 6}, 10},
        {"lshape", LShape(), {4, 5}, 7},
        // The middle of each cube edge lies on a straight edge of both faces that meet
        // there, so neither needs it.
        {"subdivided", SubdividedCube(), {4, 4, 4, 4, 4, 4}, 8},
        // The wall's corner (1, 0, 0) lies on the floor's straight edge: the floor keeps it
        // as a fifth corner, so that the two meet without a gap; (1, 1, 0) goes.
        {"step", step, {4, 5}, 7},
        {"roof", roof, {3, 3}, 4},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(std::string(c.name) + ".obj", ObjText(c.model));
        ConvertAndLoad(std::string(c.name) + ".obj", c.name);
        EXPECT_EQ(CornerCounts(model), c.corners);
        EXPECT_EQ(model.pntNum, c.vertices);
        double area = 0.0, sourceArea = 0.0;
        for (int j = 0; j < model.plnNum; ++j) {
            EXPECT_TRUE(IsConvex(model, model.pln[j])) << "polygon " << j;
            area += Area(model, model.pln[j]);
        }
        for (const Face &f : c.model.faces) {
            const Point a = c.model.points[f.corners[0]];
            sourceArea +=
                Length(Cross(c.model.points[f.corners[1]] - a, c.model.points[f.corners[2]] - a)) /
                2;
        }
        EXPECT_NEAR(area, sourceArea, 1e-5);
        FreeObjectData(&model);
        model = ObjectData{};
    }
}

TEST_F(ImportToolTest, MaterialsKeepCoplanarTrianglesApart) {
    WriteFile("two.mtl", "newmtl a\nKd 0 0 1\nnewmtl b\nKd 0 1 0\n");
    Model square = FlatGrid(1);
    square.faces[1].material = 1;
    WriteFile("two.obj", ObjText(square, {"a", "b"}, "two.mtl"));
    ConvertAndLoad("two.obj", "two");
    EXPECT_EQ(CornerCounts(model), (std::multiset<int>{3, 3}));
    EXPECT_EQ(model.materialNum, 2);
    EXPECT_NE(model.pln[0].materialNo, model.pln[1].materialNo);
}

struct HighlightCase {
    const char *material;
    float highlight;
};

// The highlight strength is the peak of the source's specular term: its brightest specular
// channel times its specular strength; a Phong exponent of 0 means none.
TEST_F(ImportToolTest, HighlightFollowsTheSpecularColour) {
    const HighlightCase cases[] = {
        {"Kd 1 1 1\nKs 0.5 0.5 0.5\nNs 100", 0.5f},
        {"Kd 1 1 0\nKs 1 0.25 0.25\nNs 20", 1.0f},
        {"Kd 1 0 1\nKs 0.8 0.8 0.8\nNs 0", 0.0f},
        {"Kd 0 1 1", 0.0f},
    };
    std::string mtl;
    Model triangles;
    std::vector<std::string> names;
    for (size_t k = 0; k < std::size(cases); ++k) {
        names.push_back("m" + std::to_string(k));
        mtl += "newmtl " + names.back() + "\n" + cases[k].material + "\n";
        const double x = 2.0 * k;
        const int first = static_cast<int>(triangles.points.size());
        triangles.points.insert(triangles.points.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        triangles.faces.push_back({{first, first + 1, first + 2}, static_cast<int>(k)});
    }
    WriteFile("shine.mtl", mtl);
    WriteFile("shine.obj", ObjText(triangles, names, "shine.mtl"));
    ConvertAndLoad("shine.obj", "shine");
    ASSERT_EQ(model.plnNum, static_cast<int>(std::size(cases)));
    for (int j = 0; j < model.plnNum; ++j) {
        const int k = static_cast<int>(std::lround(At(model, model.pln[j].corner[0]).x)) / 2;
        SCOPED_TRACE(cases[k].material);
        EXPECT_FLOAT_EQ(model.material[model.pln[j].materialNo].highlight, cases[k].highlight);
    }
}

// A glTF file (its buffer in a file of its own): the base colour and 1 - roughness.
TEST_F(ImportToolTest, ReadsGltfWithItsBaseColour) {
    const Model tet = Tetrahedron();
    std::string buffer;
    for (const Point &p : tet.points) {
        const float xyz[3] = {float(p.x), float(p.y), float(p.z)};
        buffer.append(reinterpret_cast<const char *>(xyz), sizeof xyz);
    }
    for (const Face &f : tet.faces) {
        for (int v : f.corners) {
            const uint16_t index = static_cast<uint16_t>(v);
            buffer.append(reinterpret_cast<const char *>(&index), sizeof index);
        }
    }
    WriteFile("tet.bin", buffer);
    WriteFile("tet.gltf", R"({"asset": {"version": "2.0"}, "scene": 0,
        "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1,
                                     "material": 0}]}],
        "materials": [{"name": "paint", "pbrMetallicRoughness": {
            "baseColorFactor": [0.2, 0.4, 0.6, 1.0], "roughnessFactor": 0.25}}],
        "buffers": [{"byteLength": 72, "uri": "tet.bin"}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                        {"buffer": 0, "byteOffset": 48, "byteLength": 24}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 1]},
                      {"bufferView": 1, "componentType": 5123, "count": 12,
                       "type": "SCALAR"}]})");
    ConvertAndLoad("tet.gltf", "tet");
    EXPECT_EQ(model.plnNum, 4);
    ASSERT_EQ(model.materialNum, 1);
    EXPECT_EQ(model.material[0].color.red, 51);
    EXPECT_EQ(model.material[0].color.green, 102);
    EXPECT_EQ(model.material[0].color.blue, 153);
    EXPECT_FLOAT_EQ(model.material[0].highlight, 0.75f);
    ExpectFacingAwayFrom({0.25, 0.25, 0.25});
}

// 20,000 triangles are far beyond one object (10,002 vertices; 16,000 values hold about
// 2,500 triangles): simplified, the sphere keeps its shape and still uses most of the room.
TEST_F(ImportToolTest, SimplifiesAFineSphereToFitOneObject) {
    const Model sphere = Sphere(100, 100, 50.0);
    ASSERT_EQ(sphere.faces.size(), 20000u);
    WriteFile("sphere.obj", ObjText(sphere));
    ConvertAndLoad("sphere.obj", "sphere");

    EXPECT_LE(model.pntNum, 5000);
    EXPECT_LE(model.plnNum, 5000);
    EXPECT_GE(ValueCount(model), 12000);
    EXPECT_GE(model.plnNum, 1500);
    for (int v = 0; v < model.pntNum; ++v) {
        ASSERT_NEAR(Length(At(model, v)), 50.0, 1e-3) << "vertex " << v;
    }
    // Every polygon faces outward, except that the simplifier may leave a few thin fins
    // standing across the surface (their planes pass close to the centre); a polygon turned
    // inward would have its plane about a radius behind it.
    int outward = 0;
    for (int j = 0; j < model.plnNum; ++j) {
        const PlaneData &plane = model.pln[j];
        const double height = Dot(NormalOf(plane), Centroid(model, plane));
        EXPECT_GT(height, -0.5) << "polygon " << j;
        outward += height > 40.0;
    }
    EXPECT_GE(outward, model.plnNum * 99 / 100);
    // What it did, with the counts before and after.
    EXPECT_NE(errors.find("20000 -> "), std::string::npos) << errors;
    EXPECT_NE(errors.find("simplif"), std::string::npos) << errors;
    EXPECT_NE(errors.find("10002 -> "), std::string::npos) << errors;
}

// More materials than one object holds: similar colours are joined.
TEST_F(ImportToolTest, JoinsColoursBeyondFiveHundredMaterials) {
    std::string mtl;
    Model triangles;
    std::vector<std::string> names;
    for (int k = 0; k < 600; ++k) {
        names.push_back("c" + std::to_string(k));
        mtl += "newmtl " + names.back() + "\nKd " + std::to_string(k % 10 / 9.0) + " " +
               std::to_string(k / 10 % 10 / 9.0) + " " + std::to_string(k / 100 / 5.0) + "\n";
        const double x = 2.0 * k;
        triangles.points.insert(triangles.points.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        triangles.faces.push_back({{3 * k, 3 * k + 1, 3 * k + 2}, k});
    }
    WriteFile("many.mtl", mtl);
    WriteFile("many.obj", ObjText(triangles, names, "many.mtl"));
    ConvertAndLoad("many.obj", "many");
    EXPECT_EQ(model.plnNum, 600);
    EXPECT_LE(model.materialNum, 500);
    EXPECT_GE(model.materialNum, 100);
    // Joined colours stay close to their sources: the darkest and the brightest corner of
    // the colour range are still there.
    bool black = false, white = false;
    for (int m = 0; m < model.materialNum; ++m) {
        const ColorBytes &c = model.material[m].color;
        black |= c.red < 16 && c.green < 16 && c.blue < 16;
        white |= c.red > 239 && c.green > 239 && c.blue > 239;
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

struct Extent {
    Point min{1e30, 1e30, 1e30}, max{-1e30, -1e30, -1e30};
    double radius = 0.0;
};

Extent ExtentOf(const ObjectData &model) {
    Extent e;
    for (int v = 0; v < model.pntNum; ++v) {
        const Point p = At(model, v);
        e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
        e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
        e.radius = std::max(e.radius, Length(p));
    }
    return e;
}

TEST_F(ImportToolTest, CentresAndScales) {
    WriteFile("box.obj", ObjText(TriangleCube({10, 20, 30}, 2.0)));

    ConvertAndLoad("box.obj", "box", "--center --fit 100");
    Extent e = ExtentOf(model);
    EXPECT_NEAR(model.radius, 100.0, 1e-3);
    EXPECT_NEAR(e.min.x + e.max.x, 0.0, 1e-3);
    EXPECT_NEAR(e.min.y + e.max.y, 0.0, 1e-3);
    EXPECT_NEAR(e.min.z + e.max.z, 0.0, 1e-3);
    ExpectFacingAwayFrom({0, 0, 0});
    FreeObjectData(&model);

    ConvertAndLoad("box.obj", "box", "--scale 0.5");
    e = ExtentOf(model);
    EXPECT_NEAR(e.min.x, 5.0, 1e-5);
    EXPECT_NEAR(e.max.z, 16.0, 1e-5);
    FreeObjectData(&model);

    // +y up turned into +z up: the quarter turn about +x takes (x, y, z) to (x, -z, y).
    ConvertAndLoad("box.obj", "box", "--up y");
    e = ExtentOf(model);
    EXPECT_NEAR(e.min.y, -32.0, 1e-5);
    EXPECT_NEAR(e.max.z, 22.0, 1e-5);
    ExpectFacingAwayFrom({11, -31, 21});
}

struct NameCase {
    const char *file;
    const char *options;
    const char *name;  // that the object can be read by
};

TEST_F(ImportToolTest, NamesTheObject) {
    const NameCase cases[] = {
        {"teapot.obj", "", "teapot"},
        {"my model (v2).obj", "", "my_model__v2_"},
        {"teapot.obj", "--name pot", "pot"},
        {"*.obj", "", "_"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.options);
        WriteFile(c.file, ObjText(Tetrahedron()));
        ConvertAndLoad(c.file, c.name, c.options);
        EXPECT_EQ(model.plnNum, 4);
        FreeObjectData(&model);
        model = ObjectData{};
    }
}

struct FailureCase {
    const char *what;
    const char *arguments;
    const char *says;  // in the message on standard error
};

TEST_F(ImportToolTest, FailsClearlyWithoutWritingAnything) {
    WriteFile("cube.obj", ObjText(TriangleCube()));
    WriteFile("notes.txt", "These are not the models you are looking for.\n");
    const char noise[] = "\x01\x02 solid? \x7f\xff\xfe not really";
    WriteFile("noise.stl", std::string(noise, sizeof noise - 1));
    WriteFile("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    WriteFile("line.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nl 1 2 3\n");
    WriteFile("flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n");
    const FailureCase cases[] = {
        {"missing input", "missing.obj -o out.q3d", "missing.obj: no such file"},
        {"folder as input", ". -o out.q3d", "folder"},
        {"not a model", "notes.txt -o out.q3d", "notes.txt"},
        {"unreadable content", "noise.stl -o out.q3d", "noise.stl"},
        {"vertices only", "points.obj -o out.q3d", "points.obj"},
        {"lines only", "line.obj -o out.q3d", "line.obj"},
        {"faces without area", "flat.obj -o out.q3d", "flat.obj"},
        {"output folder missing", "cube.obj -o no/such/folder/out.q3d", "no/such/folder/out.q3d"},
        {"name with a space", "cube.obj -o out.q3d --name 'two words'", "--name"},
        {"name with the marker", "cube.obj -o out.q3d --name 'a*b'", "--name"},
        {"scale and fit", "cube.obj -o out.q3d --scale 2 --fit 3", "excludes"},
        {"no output", "cube.obj", "--output"},
        {"negative scale", "cube.obj -o out.q3d --scale -1", "--scale"},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunImport(c.arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists("out.q3d"));
    }
}

TEST_F(ImportToolTest, QuietReportsNothingButHelpDescribesTheOptions) {
    WriteFile("cube.obj", ObjText(TriangleCube()));
    const ToolRun quiet = RunImport("cube.obj -o out.q3d --quiet");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.errors, "");

    const ToolRun help = RunImport("--help");
    EXPECT_EQ(help.status, 0);
    const std::string usage = ReadFile("import.out");
    for (const char *option : {"--output", "--name", "--center", "--scale", "--fit", "--quiet"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The project's real models, written out as OBJ and imported again, come back as the same
// surface: the same outline, area and enclosed volume (so the same facing), the same colours,
// no more vertices and polygons than they had, and still loadable.
TEST_F(ImportToolTest, RealModelsComeBackAsTheSameSurface) {
    struct Case {
        std::string file, object;
    };
    for (const Case &c : {Case{std::string(POLVEX_MODELS_DIR) + "/utah_teapot.q3d", "utah_teapot"},
                          Case{std::string(POLVEX_SOURCE_DIR) + "/orvelin/try.q3d", "ball"},
                          Case{std::string(POLVEX_SOURCE_DIR) + "/orvelin/try.q3d", "stage"}}) {
        SCOPED_TRACE(c.object);
        ObjectData source{};
        ASSERT_EQ(ReadObjectData(&source, c.file.c_str(), c.object.c_str()), 1);
        WriteObj(source, c.object);
        ConvertAndLoad(c.object + ".obj", c.object);

        EXPECT_LE(model.pntNum, source.pntNum);
        EXPECT_LE(model.plnNum, source.plnNum);
        EXPECT_GT(model.plnNum, 0);
        EXPECT_NEAR(model.radius, source.radius, 1e-4 * source.radius);
        const double area = SurfaceArea(source), volume = SurfaceVolume(source);
        EXPECT_NEAR(SurfaceArea(model), area, 1e-4 * area);
        EXPECT_NEAR(SurfaceVolume(model), volume, 1e-4 * std::abs(volume) + 1e-6 * area);
        EXPECT_EQ(UsedColours(model), UsedColours(source));
        for (int j = 0; j < model.plnNum; ++j) {
            EXPECT_TRUE(IsConvex(model, model.pln[j])) << "polygon " << j;
        }
        FreeObjectData(&model);
        FreeObjectData(&source);
    }
}

}  // namespace
}  // namespace pvtest
