// The small vector, quaternion and matrix library of the fisheye views.
// Matrices are row-major (m[row][column]) and act on column vectors
// (v' = M v); GL receives their transpose. Angles are degrees, converted
// with the float pi below unless a function says otherwise.
#pragma once

constexpr float kFishPiF = 3.1415927f;          // degree conversion of matrices
constexpr double kFishPiD = 3.141592653589793;  // vector rotation, ToDegrees
// One float step below pi: the meshes, the default angles, the pointer
// controller and picking turn by this one.
constexpr float kFishPiShort = 3.1415925f;

// A pixel measure as an int: truncated, NaN as 0, beyond +-1e8 held there
// (a caller's odd number never overflows the conversion).
int FishToInt(double pixels);

struct Vector3f {
  float x = 0, y = 0, z = 0;

  Vector3f() = default;
  Vector3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  Vector3f Cross(const Vector3f& v) const;
  Vector3f& Normalize();
  // Rotates the vector by the angle (degrees) about the axis.
  void Rotate(float angle, const Vector3f& axis);
};

struct Vector4f {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 0;

  Quaternion() = default;
  Quaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

  void Normalize();
  Quaternion Conjugate() const;
  // atan2(x z + y w, w x - y z) in degrees, in the first two components.
  Vector3f ToDegrees() const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Quaternion operator*(const Quaternion& q, const Vector3f& v);

struct qvPersProjInfo {
  float FOV = 0, Width = 0, Height = 0, zNear = 0, zFar = 0;
};

struct qvOrthoProjInfo_S {
  float l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
};

class Matrix4f {
 public:
  float m[4][4] = {};
  float mt[4][4] = {};  // transposed copy handed to GL

  Matrix4f() = default;

  void InitIdentity();
  void InitScaleTransform(float sx, float sy, float sz);
  // M = Rz(z) Ry(y) Rx(x).
  void InitRotateTransform(float x, float y, float z);
  // M = Rx(x) Ry(y) Rz(z).
  void InitRotateTransformRE(float x, float y, float z);
  void InitRotateTransform(const Quaternion& q);
  void InitTranslationTransform(float x, float y, float z);
  void InitCameraTransform(const Vector3f& target, const Vector3f& up);
  void InitPersProjTransform(const qvPersProjInfo& p);
  void InitOrthoProjTransform(const qvOrthoProjInfo_S& p);

  float Determinant() const;
  // Replaces m by its inverse; a singular matrix stays as it is.
  Matrix4f& Inverse();
  // Fills mt with the transpose of m and returns it (column-major for GL).
  const float* Transposed();

  Matrix4f operator*(const Matrix4f& r) const;
  Vector4f operator*(const Vector4f& v) const;
};

// World, view and projection of one view: scale, rotation, world position,
// camera and the two projections, with the products the renderer uses.
class Pipeline {
 public:
  Pipeline();

  void Scale(float x, float y, float z) { m_scale = {x, y, z}; }
  void WorldPos(float x, float y, float z) { m_worldPos = {x, y, z}; }
  void Rotate(float x, float y, float z) { m_rotate = {x, y, z}; }
  void SetPerspectiveProj(const qvPersProjInfo& p) { m_persProj = p; }
  void SetOrthographicProj(const qvOrthoProjInfo_S& p) { m_orthoProj = p; }
  void SetCamera(const Vector3f& pos, const Vector3f& target, const Vector3f& up) {
    m_camera = {pos, target, up};
  }

  const Vector3f& GetScale() const { return m_scale; }
  const Vector3f& GetWorldPos() const { return m_worldPos; }
  const Vector3f& GetRotate() const { return m_rotate; }
  const qvOrthoProjInfo_S& GetOrthoProj() const { return m_orthoProj; }

  // World = T(world position) R(rotation) S(scale).
  const Matrix4f& GetWorldTrans();
  // View = Camera(target, up) T(-camera position).
  const Matrix4f& GetViewTrans();
  const Matrix4f& GetProjTrans();
  const Matrix4f& GetVPTrans();
  const Matrix4f& GetWVPTrans();
  const Matrix4f& GetWVTrans();
  const Matrix4f& GetWPTrans();
  // Ortho View World, kept in the world-view-projection slot.
  const Matrix4f& GetWVOrthoPTrans();

 private:
  struct Camera {
    Vector3f pos, target, up;
  };

  Vector3f m_scale;
  Vector3f m_worldPos;
  Vector3f m_rotate;
  qvPersProjInfo m_persProj;
  qvOrthoProjInfo_S m_orthoProj;
  Camera m_camera;

  Matrix4f m_WVPtransformation;
  Matrix4f m_VPtransformation;
  Matrix4f m_WPtransformation;
  Matrix4f m_WVtransformation;
  Matrix4f m_Wtransformation;
  Matrix4f m_Vtransformation;
  Matrix4f m_ProjTransformation;
};
