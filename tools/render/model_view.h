// One object seen on its own: the model read by the library, moved so that the centre of its
// bounding box is at the origin and scaled to a fixed radius, and a camera around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "polvex/polvex.h"

namespace pvtool {

// Radius of every model as drawn, in world units. The depth sort treats polygons whose depths
// differ by less than one unit as equal, so a model a few units across would come out in a
// haphazard order; at this size one unit is a thousandth of the radius.
constexpr float kViewRadius = 1000.0f;

// Screen distance per pixel of the picture's smaller side: about a 45-degree view across it.
constexpr float kFocalPerPixel = 1.2f;

class ViewedModel {
public:
    ViewedModel() = default;
    ~ViewedModel();  // frees the library's arrays; the library must still be open
    ViewedModel(const ViewedModel &) = delete;
    ViewedModel &operator=(const ViewedModel &) = delete;

    // Reads object name of file through ReadObjectData (which reports a failure itself).
    bool Read(const std::string &file, const std::string &name);

    // The record to draw: the library's model with the moved and scaled vertices.
    ObjectData *data() { return &view_; }
    const std::vector<Vector3> &points() const { return points_; }
    // World units per model unit.
    double scale() const { return scale_; }

private:
    ObjectData loaded_{};
    std::vector<Vector3> points_;
    ObjectData view_{};
    double scale_ = 1.0;
};

// Where the camera stands: heading (degrees anticlockwise from the x axis, seen from above)
// and elevation (degrees above the horizontal) of the camera as seen from the model's centre,
// and its distance in model units; without one, the fitted distance below.
struct CameraPlace {
    double yaw = 0.0;
    double pitch = 0.0;
    std::optional<double> distance;
};

// How the camera frames the model: its distance from the model's centre in world units, and
// the offset of the projection centre (SetCenter) that centres the model's picture.
struct ViewFit {
    double distance = 0.0;
    float centerX = 0.0f;
    float centerY = 0.0f;
};

// The framing for the model turned by each of spins (angle units about the vertical axis) in a
// width x height picture, the screen distance being kFocalPerPixel times its smaller side. The
// distance is place's, or else the least at which all the model's vertices fit in nine tenths
// of the picture's width and height, with the nearest well beyond the near plane. The offset
// centres the vertices' extent; it is 0 when a vertex lies that near or behind the camera.
ViewFit FitView(const ViewedModel &model, const CameraPlace &place,
                const std::vector<int32_t> &spins, int width, int height);

// Draws model into the frame (which the caller cleared), turned by spin about the vertical
// axis through its centre, seen from place with fit. Returns what Polvex returns.
int32_t DrawModel(ViewedModel &model, const CameraPlace &place, const ViewFit &fit, int32_t spin);

}  // namespace pvtool
