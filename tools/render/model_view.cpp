// Moving a model to the origin, and framing it with the camera.
#include "render/model_view.h"

#include <algorithm>
#include <cmath>

namespace pvtool {

namespace {

// Share of the picture's width and height that the fitted model may cover.
constexpr double kFill = 0.9;
// Nearest depth of a vertex that the fit allows, in world units: well beyond the library's
// near plane (30 units), so that the fit never clips the model.
constexpr double kNearestDepth = 0.05 * kViewRadius;
// Turntables longer than this are fitted on this many of their pictures, evenly spread; the
// margin of kFill covers the turns in between.
constexpr size_t kFittedTurns = 256;

struct Vec {
    double x, y, z;
};

double Dot(const Vec &a, const Vec &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The camera's axes for place: toward the camera from the centre, to the picture's right and
// up. Right stays horizontal, also when the camera looks straight down or up.
struct CameraAxes {
    Vec back, right, up;
};

CameraAxes AxesOf(const CameraPlace &place) {
    const double yaw = place.yaw * M_PI / 180.0;
    const double pitch = place.pitch * M_PI / 180.0;
    const Vec back{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw),
                   std::sin(pitch)};
    const Vec right{-std::sin(yaw), std::cos(yaw), 0.0};
    // up = right x forward, with forward = -back.
    const Vec up{-(right.y * back.z - right.z * back.y), -(right.z * back.x - right.x * back.z),
                 -(right.x * back.y - right.y * back.x)};
    return {back, right, up};
}

// The model's vertices in camera axes (across, up, toward the camera), once for each turn.
std::vector<Vec> TurnedVertices(const ViewedModel &model, const CameraAxes &axes,
                                const std::vector<int32_t> &spins) {
    const size_t step = spins.size() > kFittedTurns ? spins.size() / kFittedTurns : 1;
    std::vector<Vec> out;
    for (size_t k = 0; k < spins.size(); k += step) {
        const double turn = spins[k] * (2.0 * M_PI / 4096.0);
        const double c = std::cos(turn), s = std::sin(turn);
        for (const Vector3 &p : model.points()) {
            const Vec v{c * p.x - s * p.y, s * p.x + c * p.y, p.z};
            out.push_back({Dot(v, axes.right), Dot(v, axes.up), Dot(v, axes.back)});
        }
    }
    return out;
}

// Pixel offsets from the projection centre that the vertices cover at distance (x to the
// right, y downward); empty when a vertex lies nearer than kNearestDepth.
struct Extent {
    bool valid = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
};

Extent Measure(const std::vector<Vec> &vertices, double distance, double focal) {
    Extent e{true, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (const Vec &v : vertices) {
        const double depth = distance - v.z;
        if (depth < kNearestDepth) return {};
        const double x = focal * v.x / depth;
        const double y = -focal * v.y / depth;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
    }
    if (vertices.empty()) return {true, 0.0, 0.0, 0.0, 0.0};
    return e;
}

}  // namespace

ViewedModel::~ViewedModel() {
    FreeObjectData(&loaded_);
}

bool ViewedModel::Read(const std::string &file, const std::string &name) {
    if (!ReadObjectData(&loaded_, file.c_str(), name.c_str())) return false;
    const int count = loaded_.pntNum;
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int k = 0; k < count; ++k) {
        const Vector3 &p = loaded_.pnt[k];
        const double v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], v[a]);
            high[a] = std::max(high[a], v[a]);
        }
    }
    double centre[3] = {0.0, 0.0, 0.0};
    if (count > 0) {
        for (int a = 0; a < 3; ++a) centre[a] = (low[a] + high[a]) / 2.0;
    }
    double reach = 0.0;
    for (int k = 0; k < count; ++k) {
        const Vector3 &p = loaded_.pnt[k];
        reach = std::max(reach, std::hypot(p.x - centre[0], p.y - centre[1], p.z - centre[2]));
    }
    scale_ = reach > 0.0 ? kViewRadius / reach : 1.0;
    points_.resize(static_cast<size_t>(count));
    float radius = 0.0f;
    for (int k = 0; k < count; ++k) {
        const Vector3 &p = loaded_.pnt[k];
        Vector3 &q = points_[k];
        q.x = static_cast<float>((p.x - centre[0]) * scale_);
        q.y = static_cast<float>((p.y - centre[1]) * scale_);
        q.z = static_cast<float>((p.z - centre[2]) * scale_);
        radius = std::max(radius, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z));
    }
    // Normals, colours and shading vectors do not change under a move and a uniform scale;
    // the renderer takes the radius for its near-plane test, so it is the moved one.
    view_ = loaded_;
    view_.pnt = points_.data();
    view_.radius = radius;
    return true;
}

ViewFit FitView(const ViewedModel &model, const CameraPlace &place,
                const std::vector<int32_t> &spins, int width, int height) {
    const std::vector<Vec> vertices = TurnedVertices(model, AxesOf(place), spins);
    const double focal = kFocalPerPixel * std::min(width, height);
    ViewFit fit;
    if (place.distance) {
        fit.distance = *place.distance * model.scale();
    } else {
        // The extent shrinks as the camera backs away: find the nearest distance that fits by
        // doubling, then halving the interval.
        auto fits = [&](double d) {
            const Extent e = Measure(vertices, d, focal);
            return e.valid && e.right - e.left <= kFill * width &&
                   e.bottom - e.top <= kFill * height;
        };
        double nearest = 0.0;
        for (const Vec &v : vertices) nearest = std::max(nearest, v.z);
        double low = nearest + kNearestDepth;
        double high = low;
        while (!fits(high)) high *= 2.0;
        if (high > low) {
            for (int k = 0; k < 48; ++k) {
                const double middle = (low + high) / 2.0;
                (fits(middle) ? high : low) = middle;
            }
        }
        fit.distance = high;
    }
    const Extent e = Measure(vertices, fit.distance, focal);
    if (e.valid) {
        fit.centerX = static_cast<float>(-(e.left + e.right) / 2.0);
        fit.centerY = static_cast<float>(-(e.top + e.bottom) / 2.0);
    }
    return fit;
}

int32_t DrawModel(ViewedModel &model, const CameraPlace &place, const ViewFit &fit, int32_t spin) {
    const CameraAxes axes = AxesOf(place);
    ObjectStruct records[2] = {};
    SetObjectStruct(&records[0], 1, 0, static_cast<float>(fit.distance * axes.back.x),
                    static_cast<float>(fit.distance * axes.back.y),
                    static_cast<float>(fit.distance * axes.back.z), 0, 0, 0, nullptr);
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    LookAt(&records[0], centre);
    SetObjectStruct(&records[1], 1, 1, 0.0f, 0.0f, 0.0f, spin, 0, 0, model.data());
    SetCenter(fit.centerX, fit.centerY);
    return Polvex(1, records);
}

}  // namespace pvtool
