/*
 * Builds and applies transforms by handing the work to glm. The three Multiply functions differ
 * only in the w they feed in and in what they do with the w that comes out.
 */
#include "engine/math/Matrix4x4.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Mathf.h"

namespace Engine {

// Same result as Translate * Rotate * Scale without the matrix products: scaling a rotation column
// scales that local axis before it is rotated. With no rotation, t = (1, 0, 0) and scale 2, the
// point (1, 0, 0) lands on (3, 0, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    glm::mat4 m = glm::mat4_cast(glm::quat(r));
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.x, t.y, t.z, 1.0f);
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(t));
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& r) {
    return glm::mat4_cast(glm::quat(r));
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(s));
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    return glm::perspective(fovDegrees * Mathf::Deg2Rad, aspect, zNear, zFar);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    return glm::ortho(left, right, bottom, top, zNear, zFar);
}

// The matrix must be invertible; a zero scale on one axis makes the determinant 0.
Matrix4x4 Matrix4x4::inverse() const {
    return glm::inverse(glm::mat4(*this));
}

Matrix4x4 Matrix4x4::transpose() const {
    return glm::transpose(glm::mat4(*this));
}

float Matrix4x4::determinant() const {
    return glm::determinant(glm::mat4(*this));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    glm::vec4 r = glm::mat4(*this) * glm::vec4(p.x, p.y, p.z, 1.0f);
    // A w of 0 has no finite point, so the components are returned undivided.
    if (r.w != 0.0f) r /= r.w;
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    glm::vec4 r = glm::mat4(*this) * glm::vec4(p.x, p.y, p.z, 1.0f);
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    // With w = 0 the translation column drops out, while rotation and scale still apply.
    glm::vec4 r = glm::mat4(*this) * glm::vec4(v.x, v.y, v.z, 0.0f);
    return {r.x, r.y, r.z};
}

}  // namespace Engine
