// The math types of the platform: glm vectors and quaternions under plain names.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector3 = glm::vec3;
using Vector2 = glm::vec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Rotation from Euler angles in degrees: z first, then x, then y, about the world axes. Positive y
// turns the forward direction (0, 0, 1) towards +x, clockwise as seen from above.
Quaternion quaternionFromEuler(const Vector3& degrees);
// Euler angles in degrees (each in [0, 360)) that give back the rotation.
Vector3 eulerFromQuaternion(const Quaternion& rotation);
// Rotation whose forward (0, 0, 1) points along direction, with up kept towards the given up.
Quaternion lookRotation(const Vector3& direction, const Vector3& up = {0, 1, 0});

}  // namespace platform
