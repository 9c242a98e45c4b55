// In-memory models and the render fixture.
#include "render/render_scene.h"

#include <cmath>

#include "core/color_cube.h"
#include "core/state.h"

namespace pvtest {

// One material of the given colour, one point per corner in the order given, and one polygon over
// the point indices that AddPoint returned.
std::unique_ptr<TestModel> MakePolygonModel(const std::vector<Vector3> &corners, uint8_t red,
                                            uint8_t green, uint8_t blue) {
    auto model = std::make_unique<TestModel>();
    model->AddMaterial(red, green, blue);
    std::vector<int32_t> list;
    for (const Vector3 &p : corners) list.push_back(model->AddPoint(p.x, p.y, p.z));
    model->AddPolygon(list);
    return model;
}

std::unique_ptr<TestModel> MakeSquareFacingCamera(float half, uint8_t red, uint8_t green,
                                                  uint8_t blue) {
    // Seen from -x, +y is on the viewer's left: this order runs anticlockwise from there.
    return MakePolygonModel(
        {{0, -half, -half}, {0, -half, half}, {0, half, half}, {0, half, -half}}, red, green, blue);
}

// Packs the three channels into one colour and leaves the mesh to pvscene::Sphere.
std::unique_ptr<TestModel> MakeSphere(float radius, int stacks, int slices, uint8_t red,
                                      uint8_t green, uint8_t blue, float highlight) {
    return pvscene::Sphere(radius, stacks, slices, {red, green, blue}, highlight);
}

// The facing array is sized by polygons and every other array by vertices. Marks start at 0xAB,
// views and facing at -1, screen points at (-1, -1).
TestWork::TestWork(size_t vertices, size_t polygons)
    : used(vertices, 0xAB),
      depth(vertices, -1.0f),
      horz(vertices, -1.0f),
      vert(vertices, -1.0f),
      facing(polygons, -1.0f),
      screen(vertices, pv::ScreenPoint{-1, -1}) {}

// Pointers into the vectors, valid only while those vectors keep their storage; reassigning a
// vector of another size would leave the view dangling.
pv::VertexWork TestWork::View() {
    return {used.data(), depth.data(), horz.data(), vert.data(), screen.data(), facing.data()};
}

// Starts from a zeroed record so that fields SetObjectStruct leaves alone, such as yaw, stay 0.
ObjectStruct Placed(ObjectData *model, float x, float y, float z, int32_t lighting) {
    ObjectStruct record{};
    SetObjectStruct(&record, 1, lighting, x, y, z, 0, 0, 0, model);
    return record;
}

// Each frame starts cleared to index 0 with a zeroed camera record, so one test's camera never
// carries into the next frame.
void RenderTest::OpenFrame(int width, int height, PlatformDisplay display) {
    Open(display, width, height);
    PvPatBlt(0);
    camera = ObjectStruct{};
}

// Each builder releases its model before the list is cleared, and only then does the library
// fixture tear down.
void RenderTest::TearDown() {
    for (auto &model : models) model->Release();
    models.clear();
    LibraryTest::TearDown();
}

// The builder is kept in the models list, so the returned pointer stays usable until TearDown
// releases it.
ObjectData *RenderTest::Keep(std::unique_ptr<TestModel> model) {
    ObjectData *data = model->Finish();
    models.push_back(std::move(model));
    return data;
}

// The camera is element 0 and the objects follow it. Polvex is given the count without the camera:
// two objects give a count of 2 over an array of 3.
int32_t RenderTest::Render(const std::vector<ObjectStruct> &objects) {
    std::vector<ObjectStruct> array;
    array.push_back(camera);
    array.insert(array.end(), objects.begin(), objects.end());
    return Polvex(static_cast<int32_t>(objects.size()), array.data());
}

// A positive frameHeight means rows are stored bottom-up. With a height of 48, y = 0 reads stored
// row 47.
uint8_t RenderTest::Pixel(int x, int y) const {
    const pv::LibraryState &s = pv::g_state;
    const int row = s.frameHeight > 0 ? s.frameHeight - 1 - y : y;
    return s.frameBits[static_cast<size_t>(row) * s.frameStride + x];
}

// Goes through the halftone variant the open frame uses, so the same colour can map to another
// index in another frame.
uint8_t RenderTest::IndexOf(uint32_t color) {
    return pv::PaletteIndex(color, pv::g_state.halftoneVariant);
}

}  // namespace pvtest
