// Rotation builders and the camera and object matrices of the nine orientation modes.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "geometry/matrix.h"
#include "support/library_fixture.h"

namespace pvtest {
namespace {

using pv::Matrix4;

// The two messages shown for a dirMode the builders do not know, one for a camera record and one
// for an object record.
constexpr char kBadCamera[] = "カメラのdirModeが不正です。";
constexpr char kBadObject[] = "オブジェクトのdirModeが不正です。";

// Formats all 16 entries row by row, appended to failure messages so the whole matrix can be seen.
std::string Block(const Matrix4 &m) {
    std::ostringstream s;
    for (int r = 0; r < 4; ++r) {
        s << "\n  ";
        for (int c = 0; c < 4; ++c) s << m(r, c) << (c < 3 ? ", " : "");
    }
    return s.str();
}

// Compares the bytes, so 0 and -0 differ and no tolerance applies. It is used where two routes
// must give exactly the same matrix, not merely a close one.
bool SameBits(const Matrix4 &a, const Matrix4 &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks the rows of the 3 x 3 block and that the rest is the rotation frame (zeros, 1 at 15).
void ExpectBlock(const Matrix4 &m, const float (&rows)[3][3], float tolerance = 1e-6f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m(r, c), rows[r][c], tolerance)
                << "entry (" << r << ", " << c << ")" << Block(m);
    EXPECT_EQ(m(0, 3), 0.0f);
    EXPECT_EQ(m(1, 3), 0.0f);
    EXPECT_EQ(m(2, 3), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
}

constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A zeroed record with only the mode and the three angles set. Position, dir, up and twist stay
// zero unless a test sets them.
ObjectStruct Record(int32_t dirMode, int32_t yaw, int32_t pitch, int32_t roll) {
    ObjectStruct e{};
    e.dirMode = dirMode;
    e.yaw = yaw;
    e.pitch = pitch;
    e.roll = roll;
    return e;
}

// With index 0 the record is measured from itself, so the translation row is zero and only the
// rotation is left to check.
Matrix4 ObjectAlone(const ObjectStruct &e) {
    Matrix4 m;
    pv::ObjectMatrix(m, &e, 0);
    return m;
}

Matrix4 Camera(const ObjectStruct &e) {
    Matrix4 m;
    pv::CameraMatrix(m, &e);
    return m;
}

// Every test opens the library first, so the builders run with its state and their messages reach
// the capture.
class OrientationTest : public LibraryTest {
protected:
    void SetUp() override { Open(); }
};

// Each builder against the product of its three elementary rotations, formed in double.
TEST_F(OrientationTest, BuildersMultiplyTheElementaryRotationsInTheirOrder) {
    using BuilderFn = void (*)(Matrix4 &, int32_t, int32_t, int32_t);
    const struct {
        const char *name;
        BuilderFn build;
    } builders[] = {{"ZYX", pv::RotateZYX}, {"ZXY", pv::RotateZXY}, {"YZX", pv::RotateYZX},
                    {"YXZ", pv::RotateYXZ}, {"XZY", pv::RotateXZY}, {"XYZ", pv::RotateXYZ}};
    // Angles are table units, where 1024 is a quarter turn and 4096 a full one. They include a
    // negative angle and one beyond a full turn.
    const int32_t angles[][3] = {{100, 700, 1900}, {-300, 2500, 4000}, {1024, -512, 77}};
    for (const auto &b : builders) {
        for (const auto &a : angles) {
            const double sx = FSin(a[0]), cx = FCos(a[0]), sy = FSin(a[1]), cy = FCos(a[1]);
            const double sz = FSin(a[2]), cz = FCos(a[2]);
            // The sign layout the builders must follow. rz carries +sz at row 0, column 1, while
            // rx and ry put their negative sine on the other side of the diagonal.
            const double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
            const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
            const double rz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
            const double(*f[3])[3];
            // The name's letters pick the factors from left to right, so "ZYX" is Rz times Ry
            // times Rx.
            for (int k = 0; k < 3; ++k) f[k] = b.name[k] == 'X' ? rx : b.name[k] == 'Y' ? ry : rz;
            float expected[3][3];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l) sum += f[0][r][k] * f[1][k][l] * f[2][l][c];
                    expected[r][c] = static_cast<float>(sum);
                }
            }
            Matrix4 m;
            std::memset(&m, 0x7F, sizeof m);  // every entry must be written
            b.build(m, a[0], a[1], a[2]);
            SCOPED_TRACE(std::string(b.name) + " " + std::to_string(a[0]) + " " +
                         std::to_string(a[1]) + " " + std::to_string(a[2]));
            ExpectBlock(m, expected);
            // Row 3 must have zeros in columns 0 to 2: the builders write no translation.
            EXPECT_EQ(m(3, 0), 0.0f);
            EXPECT_EQ(m(3, 1), 0.0f);
            EXPECT_EQ(m(3, 2), 0.0f);
        }
    }
}

// Modes 0 to 6 take their turn from yaw, pitch and roll alone. With all three at zero, both
// matrices must be exactly the identity, with a tolerance of 0.
TEST_F(OrientationTest, ZeroAnglesGiveTheIdentityInEveryFixedMode) {
    for (int32_t mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE("dirMode " + std::to_string(mode));
        const ObjectStruct e = Record(mode, 0, 0, 0);
        ExpectBlock(Camera(e), kIdentity, 0.0f);
        ExpectBlock(ObjectAlone(e), kIdentity, 0.0f);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

// Quarter turns of 1024. With yaw, row 0 becomes (0, 1, 0), so the object's x axis points along
// world y, as a counter-clockwise turn about z requires.
TEST_F(OrientationTest, ObjectAxesTurnTheRightHandedWay) {
    const struct {
        const char *what;
        ObjectStruct e;
        float rows[3][3];
    } cases[] = {
        {"yaw 1024", Record(0, 1024, 0, 0), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {"pitch 1024", Record(0, 0, 1024, 0), {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        {"roll 1024", Record(0, 0, 0, 1024), {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBlock(ObjectAlone(c.e), c.rows);
    }
    // The camera undoes the same turn: with yaw 1024 the world y axis is its view axis.
    ExpectBlock(Camera(Record(0, 1024, 0, 0)), {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
}

// Three equal eighth turns (256 each) make a mixed block. The rows' dot products, taken in double,
// must form the identity within 1e-6, so the mode combines its turns into a true rotation.
TEST_F(OrientationTest, ModeThreeBlockIsOrthonormal) {
    const Matrix4 m = ObjectAlone(Record(3, 256, 256, 256));
    const double s = FSin(256), c = FCos(256);
    EXPECT_NEAR(m(0, 0), c * c - s * s * s, 1e-7) << "cos^2(pi/8) - sin^3(pi/8)";
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const double dot =
                double(m(a, 0)) * m(b, 0) + double(m(a, 1)) * m(b, 1) + double(m(a, 2)) * m(b, 2);
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-6) << "rows " << a << ", " << b << Block(m);
        }
    }
}

// Checked for zero angles and for a mixed set, on both the camera and the object side, with no
// tolerance.
TEST_F(OrientationTest, ModeSixIsModeFive) {
    for (const auto &a : {std::array{0, 0, 0}, std::array{300, -1200, 3333}}) {
        const ObjectStruct five = Record(5, a[0], a[1], a[2]), six = Record(6, a[0], a[1], a[2]);
        EXPECT_TRUE(SameBits(Camera(five), Camera(six)));
        EXPECT_TRUE(SameBits(ObjectAlone(five), ObjectAlone(six)));
    }
}

// dir (1, 2, 3) has length sqrt(14), so row 0 must be exactly dir / sqrt(14), whatever the twist.
// The other rows must complete an orthonormal, right-handed set.
TEST_F(OrientationTest, ObjectAimsExactlyAlongDir) {
    const float r14 = 1.0f / std::sqrt(14.0f);
    ObjectStruct e = Record(7, 0, 0, 0);
    e.dir = {1, 2, 3};
    e.twist = 300;
    const Matrix4 m = ObjectAlone(e);
    EXPECT_NEAR(m(0, 0), r14, 1e-6f);
    EXPECT_NEAR(m(0, 1), 2 * r14, 1e-6f);
    EXPECT_NEAR(m(0, 2), 3 * r14, 1e-6f);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(m(a, 0) * m(b, 0) + m(a, 1) * m(b, 1) + m(a, 2) * m(b, 2), a == b, 1e-6)
                << Block(m);
    // Right-handed: row 0 x row 1 = row 2.
    EXPECT_NEAR(m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1), m(2, 0), 1e-6f);

    // For a vertical dir the expected rows come from the twist alone: a twist of 1024 turns row 1
    // from (0, 1, 0) to (-1, 0, 0). A zero dir gives the identity even with a twist.
    const struct {
        Vector3 dir;
        int32_t twist;
        float rows[3][3];
    } vertical[] = {
        {{0, 0, 5}, 0, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        {{0, 0, -5}, 0, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {{0, 0, 5}, 1024, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},
        {{0, 0, -5}, 1024, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
        {{0, 0, 0}, 700, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},  // no direction: identity
    };
    for (const auto &v : vertical) {
        e.dir = v.dir;
        e.twist = v.twist;
        SCOPED_TRACE("dir z " + std::to_string(v.dir.z) + ", twist " + std::to_string(v.twist));
        ExpectBlock(ObjectAlone(e), v.rows);
    }
}

// (1, 1, 0) lies halfway between x and y, which is yaw 512. Matching that record bit for bit shows
// the camera aims through table angles, not through the exact vector.
TEST_F(OrientationTest, CameraAimingUsesQuantisedHeadingAndElevation) {
    ObjectStruct aimed = Record(7, 0, 0, 0);
    aimed.dir = {1, 1, 0};
    EXPECT_TRUE(SameBits(Camera(aimed), Camera(Record(0, 512, 0, 0))))
        << Block(Camera(aimed)) << Block(Camera(Record(0, 512, 0, 0)));

    aimed.dir = {0, 0, 0};  // no direction: heading and elevation 0, the twist still applies
    aimed.twist = 100;
    EXPECT_TRUE(SameBits(Camera(aimed), Camera(Record(0, 0, 0, 100))));
    // Straight down becomes an elevation of -1024, taken as the pitch, and the twist is still
    // applied as the roll.
    aimed.dir = {0, 0, -2};
    EXPECT_TRUE(SameBits(Camera(aimed), Camera(Record(0, 0, -1024, 100))));
}

// With dirMode 8 the camera looks along dir and turns the picture until up points up.
TEST_F(OrientationTest, CameraModeEightLooksAlongDirWithUpUpright) {
    const struct {
        Vector3 dir, up;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}},
                 {{0, 1, 0}, {-1, 0, 0}},
                 {{3, -3, 0}, {0, 0, -1}},
                 {{1, 0, 1}, {-1, 0, 1}}};
    for (const auto &c : cases) {
        ObjectStruct e = Record(8, 0, 0, 0);
        e.dir = c.dir;
        e.up = c.up;
        const Matrix4 m = Camera(e);
        // view(p, col) multiplies the world vector p by column col, which gives p's view
        // coordinate col.
        auto view = [&m](const Vector3 &p, int col) {
            return p.x * m(0, col) + p.y * m(1, col) + p.z * m(2, col);
        };
        const float dl = std::sqrt(c.dir.x * c.dir.x + c.dir.y * c.dir.y + c.dir.z * c.dir.z);
        const float ul = std::sqrt(c.up.x * c.up.x + c.up.y * c.up.y + c.up.z * c.up.z);
        SCOPED_TRACE(Block(m));
        // dir must map to (|dir|, ·, 0 on y), so view x is the line of sight. up must keep its
        // whole length on view z. This holds because up is perpendicular to dir in every case.
        EXPECT_NEAR(view(c.dir, 0), dl, 1e-5f);
        EXPECT_NEAR(view(c.dir, 1), 0.0f, 1e-5f);
        EXPECT_NEAR(view(c.up, 1), 0.0f, 1e-5f);
        EXPECT_NEAR(view(c.up, 2), ul, 1e-5f);
    }
}

TEST_F(OrientationTest, ObjectModeEightIsTheHeadingElevationRollConstruction) {
    const struct {
        Vector3 dir, up;
        int32_t roll, pitch, yaw;  // the angles the construction must arrive at
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 1024, 0, 0},
        {{0, 1, 0}, {-1, 0, 0}, -1024, 0, 1024},
        {{1, 0, 1}, {0, 0, 1}, 0, 512, 0},
        {{0, 0, -1}, {1, 0, 0}, -1024, -1024, 0},  // vertical: roll from up alone
        {{0, 0, 0}, {0, 0, 1}, 0, 0, 0},
    };
    for (const auto &c : cases) {
        ObjectStruct e = Record(8, 0, 0, 0);
        e.dir = c.dir;
        e.up = c.up;
        Matrix4 expected;
        // The builder's angles are about x, y and z in turn, so this is RotateZYX with roll, pitch
        // and yaw.
        pv::RotateZYX(expected, c.roll, c.pitch, c.yaw);
        EXPECT_TRUE(SameBits(ObjectAlone(e), expected)) << Block(ObjectAlone(e)) << Block(expected);
    }
    // With up straight up and a horizontal dir the x axis does point along dir.
    ObjectStruct e = Record(8, 0, 0, 0);
    e.dir = {1, 1, 0};
    e.up = {0, 0, 1};
    const Matrix4 m = ObjectAlone(e);
    EXPECT_NEAR(m(0, 0), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(m(0, 1), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(m(0, 2), 0.0f, 1e-6f);
}

// The translation is the object's position minus the camera's: 11 - 10 = 1, 20 - (-20) = 40, -3 -
// 0.5 = -3.5. The camera's own angles do not turn these differences. A dir of (0, 0, 1) aims the
// object's x axis at world z, so m(0, 2) is 1.
TEST_F(OrientationTest, ObjectTranslationIsMeasuredFromTheCamera) {
    ObjectStruct array[2] = {Record(0, 100, 200, 300), Record(7, 0, 0, 0)};
    array[0].x = 10, array[0].y = -20, array[0].z = 0.5f;
    array[1].x = 11, array[1].y = 20, array[1].z = -3;
    array[1].dir = {0, 0, 1};
    Matrix4 m;
    pv::ObjectMatrix(m, array, 1);
    EXPECT_EQ(m(3, 0), 1.0f);
    EXPECT_EQ(m(3, 1), 40.0f);
    EXPECT_EQ(m(3, 2), -3.5f);
    EXPECT_EQ(m(0, 2), 1.0f);
}

// A dirMode outside 0 to 8 falls back to the identity rotation, and the message appears again on
// every call, not only the first.
TEST_F(OrientationTest, InvalidModeIsReportedForItsRoleEveryTime) {
    for (const int32_t mode : {9, -1, 1000}) {
        SCOPED_TRACE("dirMode " + std::to_string(mode));
        messages.clear();
        ObjectStruct array[2] = {Record(mode, 100, 200, 300), Record(mode, 400, 500, 600)};
        array[1].x = 5, array[1].y = 6, array[1].z = 7;
        Matrix4 m;
        std::memset(&m, 0x7F, sizeof m);
        pv::CameraMatrix(m, &array[0]);
        // The memset pattern is gone, so even a failed call writes the whole rotation block.
        ExpectBlock(m, kIdentity, 0.0f);
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{kBadCamera}));
        pv::CameraMatrix(m, &array[0]);
        pv::ObjectMatrix(m, array, 1);
        ExpectBlock(m, kIdentity, 0.0f);
        // A bad mode still keeps the translation, here (5, 6, 7) measured from a camera at the
        // origin.
        EXPECT_EQ(m(3, 0), 5.0f);
        EXPECT_EQ(m(3, 1), 6.0f);
        EXPECT_EQ(m(3, 2), 7.0f);
        pv::ObjectMatrix(m, array, 0);  // a lone record is an object too
        // Two camera messages come from the two CameraMatrix calls, then one object message from
        // each ObjectMatrix call.
        EXPECT_EQ(messages.texts(),
                  (std::vector<std::string>{kBadCamera, kBadCamera, kBadObject, kBadObject}));
        for (const CapturedBox &box : messages.boxes()) {
            EXPECT_EQ(box.caption, "POLVEX");
            EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING));
        }
    }
    messages.clear();
    // Setting messageFlag to 0 silences the library's messages: the fallback still happens, but
    // nothing is shown. The flag is set back to 1 afterwards.
    pv::g_state.messageFlag = 0;
    const ObjectStruct bad = Record(9, 0, 0, 0);
    ExpectBlock(Camera(bad), kIdentity, 0.0f);
    EXPECT_TRUE(messages.boxes().empty());
    pv::g_state.messageFlag = 1;
}

// Only the low 12 bits of an angle count, so every int32 is a valid angle: the camera negates
// them and must not overflow on INT_MIN, and every mode must treat an angle as its low bits.
TEST_F(OrientationTest, HostileAnglesActAsTheirLowTwelveBits) {
    const int32_t angles[] = {INT_MIN,      INT_MAX,          INT_MIN + 1,         -1, -4096, 4096,
                              4096 * 3 + 5, -4096 * 7 + 1000, 4096 * 524287 + 4095};
    const int n = static_cast<int>(std::size(angles));
    for (int k = 0; k < n; ++k) {
        const int32_t yaw = angles[k], pitch = angles[(k + 1) % n], roll = angles[(k + 2) % n];
        for (int32_t mode = 0; mode <= 7; ++mode) {
            SCOPED_TRACE("dirMode " + std::to_string(mode) + ", angles " + std::to_string(yaw) +
                         " " + std::to_string(pitch) + " " + std::to_string(roll));
            ObjectStruct hostile = Record(mode, yaw, pitch, roll);
            // & 4095 keeps the low 12 bits, negatives included in two's complement: -1 becomes
            // 4095 and INT_MIN becomes 0.
            ObjectStruct reduced = Record(mode, yaw & 4095, pitch & 4095, roll & 4095);
            hostile.dir = reduced.dir = {1, -2, 3};  // dirMode 7 takes its twist about dir
            // The twist gets the same hostile values, so dirMode 7 is tested too.
            hostile.twist = yaw;
            reduced.twist = yaw & 4095;
            EXPECT_TRUE(SameBits(Camera(hostile), Camera(reduced)))
                << Block(Camera(hostile)) << Block(Camera(reduced));
            EXPECT_TRUE(SameBits(ObjectAlone(hostile), ObjectAlone(reduced)))
                << Block(ObjectAlone(hostile)) << Block(ObjectAlone(reduced));
        }
    }
    EXPECT_TRUE(messages.boxes().empty());
}

// True only when every entry is finite, the 3 x 3 rows are orthonormal within 1e-6, and the other
// entries are exactly zero with 1 at (3, 3).
bool FiniteRotation(const Matrix4 &m) {
    for (float v : m.m) {
        if (!std::isfinite(v)) return false;
    }
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const double dot =
                double(m(a, 0)) * m(b, 0) + double(m(a, 1)) * m(b, 1) + double(m(a, 2)) * m(b, 2);
            if (std::fabs(dot - (a == b ? 1.0 : 0.0)) > 1e-6) return false;
        }
    }
    return m(0, 3) == 0 && m(1, 3) == 0 && m(2, 3) == 0 && m(3, 0) == 0 && m(3, 1) == 0 &&
           m(3, 2) == 0 && m(3, 3) == 1;
}

// The camera's aiming modes and the object's dirMode 8 quantise dir and up to table angles,
// so whatever the vectors hold the block is one of the table rotations: a hostile vector may
// turn the picture, but never puts a NaN or an infinity into the matrix that every vertex
// then goes through. A NaN carries no direction and counts as a zero angle.
TEST_F(OrientationTest, NonFiniteOrHugeVectorsStillGiveARotationInTheQuantisedModes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const Vector3 vectors[] = {{nan, 0, 0},      {0, nan, 0},    {1, 1, nan},    {nan, nan, nan},
                               {inf, 0, 0},      {-inf, inf, 0}, {0, 0, -inf},   {inf, inf, inf},
                               {big, -big, big}, {3e38f, 0, 1},  {0, 0, 1e-45f}, {-big, nan, inf}};
    for (const Vector3 &dir : vectors) {
        for (const Vector3 &up : vectors) {
            for (const int32_t mode : {7, 8}) {
                ObjectStruct e = Record(mode, 0, 0, 0);
                e.dir = dir;
                e.up = up;
                // An INT_MIN twist, whose negation would overflow, is combined with every bad
                // vector.
                e.twist = INT_MIN;
                SCOPED_TRACE("dirMode " + std::to_string(mode) + ", dir " + std::to_string(dir.x) +
                             " " + std::to_string(dir.y) + " " + std::to_string(dir.z) + ", up " +
                             std::to_string(up.x) + " " + std::to_string(up.y) + " " +
                             std::to_string(up.z));
                EXPECT_TRUE(FiniteRotation(Camera(e))) << Block(Camera(e));
                // Only mode 8 is checked on the object side, because an object's mode 7 divides by
                // the length of dir; the next test covers that case.
                if (mode == 8) {
                    EXPECT_TRUE(FiniteRotation(ObjectAlone(e))) << Block(ObjectAlone(e));
                }
            }
        }
    }
    // A NaN in the horizontal part leaves heading and elevation at zero, as a zero dir does.
    ObjectStruct aimed = Record(7, 0, 0, 0), level = Record(7, 0, 0, 0);
    aimed.dir = {nan, 1, 1};
    aimed.twist = level.twist = 300;
    EXPECT_TRUE(SameBits(Camera(aimed), Camera(level))) << Block(Camera(aimed));
    // An infinite component still points the way it says.
    aimed.dir = {inf, -inf, 0};
    // dir (inf, -inf, 0) points an eighth turn clockwise from x, the same as yaw -512 with the
    // twist of 300 as the roll.
    EXPECT_TRUE(SameBits(Camera(aimed), Camera(Record(0, -512, 0, 300)))) << Block(Camera(aimed));
    EXPECT_TRUE(messages.boxes().empty());
}

// The exact aim of an object's dirMode 7 divides by the length of dir. A length that is not
// finite cannot be divided out, so such a dir aims nowhere, like a zero one: the identity.
// A huge but finite dir is still aimed exactly.
TEST_F(OrientationTest, ObjectAimWithoutAFiniteLengthIsTheIdentity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3 &dir : {Vector3{nan, 0, 0}, Vector3{0, 0, nan}, Vector3{inf, 0, 0},
                               Vector3{1, -inf, 2}, Vector3{inf, inf, -inf}}) {
        ObjectStruct e = Record(7, 0, 0, 0);
        e.dir = dir;
        // A hostile twist must not matter: with no finite length the result is the identity
        // anyway.
        e.twist = INT_MIN + 5;
        SCOPED_TRACE("dir " + std::to_string(dir.x) + " " + std::to_string(dir.y) + " " +
                     std::to_string(dir.z));
        ExpectBlock(ObjectAlone(e), kIdentity, 0.0f);
        // Even the translation row stays zero for a lone record.
        EXPECT_EQ(ObjectAlone(e)(3, 0), 0.0f);
    }
    // Squaring float max would overflow, yet the length must come out finite, since (big, -big,
    // big) must still normalise to (1, -1, 1) / sqrt(3).
    const float big = std::numeric_limits<float>::max(), third = std::sqrt(1.0f / 3);
    ObjectStruct e = Record(7, 0, 0, 0);
    e.dir = {big, -big, big};
    const Matrix4 m = ObjectAlone(e);
    EXPECT_TRUE(FiniteRotation(m)) << Block(m);
    EXPECT_NEAR(m(0, 0), third, 1e-6f);
    EXPECT_NEAR(m(0, 1), -third, 1e-6f);
    EXPECT_NEAR(m(0, 2), third, 1e-6f);
}

}  // namespace
}  // namespace pvtest
