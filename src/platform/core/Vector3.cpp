#include "platform/core/Vector3.h"

#include <cmath>

namespace platform {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

// The C library's float asin and atan2 round differently on arm64 and x86-64 (in about one call in
// a hundred, by one step), so a heading read back from a rotation would differ between a phone
// and the desktop. Their double versions rounded to float agree.
float stableAsin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float stableAtan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
}  // namespace

Quaternion quaternionFromEuler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDegToRad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(degrees.y * kDegToRad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(degrees.z * kDegToRad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 eulerFromQuaternion(const Quaternion& rotation) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[col][row]; the element at row 1, column 2 is -sin(x).
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::abs(sinX) < 0.9999f) {
        x = stableAsin(sinX);
        y = stableAtan2(m[2][0], m[2][2]);
        z = stableAtan2(m[0][1], m[1][1]);
    } else {
        x = sinX > 0 ? 1.5707964f : -1.5707964f;
        y = stableAtan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quaternion lookRotation(const Vector3& direction, const Vector3& up) {
    const float length = glm::length(direction);
    if (length < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 forward = direction / length;
    Vector3 right = glm::cross(up, forward);
    if (glm::length(right) < 1e-6f) right = glm::cross(Vector3(0, 0, 1), forward);
    if (glm::length(right) < 1e-6f) right = Vector3(1, 0, 0);
    right = glm::normalize(right);
    const Vector3 trueUp = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

}  // namespace platform
