/*
 * Generates the vertex and index arrays of the fisheye meshes and uploads the pair a model needs.
 * The grid builders sample a formula at 101 x 101 points, row by row, and the index builders rely
 * on that numbering: vertex (row, column) has index row * 101 + column. QV_FISHMODE_SET matches
 * vertices with indices and creates the buffers.
 */
#include "sdk/play/fisheye/FishMesh.h"

#include <cmath>

#include "sdk/play/fisheye/FishMath.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/gl/GlCommon.h"

namespace {

// Six consecutive floats, map before postion, in the order Grid writes them. Which of the two
// holds angles, plane points or sphere points differs from mesh to mesh.
struct Vertex {
  float map[3];
  float postion[3];
};

// Fills a 101 x 101 grid from a function of (row, column).
template <typename Fn>
FishVertices Grid(Fn vertexAt) {
  FishVertices out;
  out.reserve((size_t)kFishGridVertices * kFishFloatsPerVertex);
  for (int i = 0; i < kFishGridSide; ++i) {
    for (int j = 0; j < kFishGridSide; ++j) {
      const Vertex v = vertexAt(i, j);
      out.insert(out.end(), v.map, v.map + 3);
      out.insert(out.end(), v.postion, v.postion + 3);
    }
  }
  return out;
}

// Angle from the centre row/column of a grid: (k - 50) x 2 / 100 x scale.
float Centred(int k, float scale) { return (float)(k - 50) * 2.0f / 100.0f * scale; }

unsigned UploadBuffer(unsigned target, const void* data, size_t bytes) {
  return QV_COMMON_CreateBuffer(target, (long)bytes, data);
}

}  // namespace

// A cap of 75 degrees around the axis, with its angles (t, p) as postion. Sin 75 degrees is about
// 0.966, so the division brings the rim of the map to radius 1. Row 0 has t = 0, so all its
// vertices fall on the centre.
FishVertices fishModNormal() {
  return Grid([](int i, int j) {
    const float t = (float)i / 100.0f * kFishPiShort * 0.5f * 5.0f / 6.0f;  // 0 to 75 degrees
    const float p = Centred(j, kFishPiShort);                               // -pi to pi
    const double st = std::sin(t);
    return Vertex{{(float)(std::sin(p) * st / 0.966), (float)(std::cos(p) * st / 0.966), std::cos(t)}, {t, p, 0}};
  });
}

// Projects a flat square, -0.5 to 0.5 at distance 1, onto the unit sphere. As p is atan2(b, a),
// the sphere's x follows the row value a and its y the column value b, while map has them the
// other way round. At a corner t is about 35.3 degrees and z about 0.816.
FishVertices fishModSphereRE() {
  return Grid([](int i, int j) {
    const float a = Centred(i, 0.5f);
    const float b = Centred(j, 0.5f);
    const float t = std::atan2(std::sqrt(b * b + a * a), 1.0f);
    const float p = std::atan2(b, a);
    return Vertex{{b, a, 0}, {std::cos(p) * std::sin(t), std::sin(p) * std::sin(t), std::cos(t)}};
  });
}

FishVertices fishModRectRE() {
  const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  FishVertices out;
  for (const auto& c : corners) {
    out.insert(out.end(), c, c + 3);
    out.insert(out.end(), c, c + 3);
  }
  return out;
}

// The same projection for a square from -1 to 1, now with the sphere point in map. It reaches 45
// degrees at the middle of an edge and about 54.7 at a corner; the flat postion spans -2 to 2.
FishVertices fishModSphere() {
  return Grid([](int i, int j) {
    const float a = (float)(i - 50) / 50.0f;
    const float b = (float)(j - 50) / 50.0f;
    const float t = std::atan2(std::sqrt(b * b + a * a), 1.0f);
    const float p = std::atan2(b, a);
    return Vertex{{std::cos(p) * std::sin(t), std::sin(p) * std::sin(t), std::cos(t)}, {2 * b, 2 * a, 0}};
  });
}

// A hemisphere: t runs from 0 at the pole to 90 degrees at the rim, p once round.
FishVertices fishModSphVR() {
  return Grid([](int i, int j) {
    const float t = (float)i / 100.0f * kFishPiShort * 0.5f;
    const float p = Centred(j, kFishPiShort);
    return Vertex{{t, p, std::sin(t)}, {std::cos(p) * std::sin(t), std::sin(p) * std::sin(t), std::cos(t)}};
  });
}

FishVertices fishModLat3d() {
  return Grid([](int i, int j) {
    // Both values go straight into sin and cos, so they are radians from -1 to 1.
    const float a = (float)(i - 50) / 50.0f;
    const float b = (float)(j - 50) / 50.0f;
    return Vertex{{b * std::cos(a), std::sin(a), std::cos(b)}, {b, a, 0}};
  });
}

// Unrolls a disc into a strip: the angle p becomes x, and the radius s becomes y, from -1 at the
// centre to 1 at the rim.
FishVertices fishModCyd3d() {
  return Grid([](int i, int j) {
    const float s = std::sin((float)i / 100.0f * kFishPiShort * 0.5f);
    const float p = Centred(j, kFishPiShort);
    return Vertex{{std::sin(p) * s, std::cos(p) * s, 0}, {p, 2 * s - 1, p}};
  });
}

// Also unrolls the disc, but with the centre at y = 1, the rim at y = -1 and x mirrored into 1 to
// -1. In row 50, t is 45 degrees and y about -0.414.
FishVertices fishModCyd() {
  return Grid([](int i, int j) {
    const float t = (float)i / 100.0f * kFishPiShort * 0.5f;
    const float q = (float)(j - 50) / 50.0f;
    return Vertex{{-std::sin(q * kFishPiShort) * std::sin(t), std::cos(q * kFishPiShort) * std::sin(t), std::cos(t)},
                  {-q, 1 - 2 * std::sin(t), 0}};
  });
}

FishIndices fishModIndexBuffer() {
  FishIndices out;
  out.reserve(kFishGridIndices);
  for (int r = 0; r < 100; ++r) {
    for (int c = 0; c < 100; ++c) {
      // The first corner of a cell; v + 101 is the same column one row on. The last cell starts at
      // 10098 and ends at 10200, the last vertex, which fits 16 bits.
      const uint16_t v = (uint16_t)(r * kFishGridSide + c);
      const uint16_t cell[6] = {v, (uint16_t)(v + 101), (uint16_t)(v + 102), v, (uint16_t)(v + 102),
                                (uint16_t)(v + 1)};
      out.insert(out.end(), cell, cell + 6);
    }
  }
  return out;
}

FishIndices fishModIndexBufferRect() { return {0, 1, 2, 3}; }

// Two triangles that share the diagonal from corner 0 to corner 2.
FishIndices fishModIndexBufferORG() { return {0, 1, 2, 2, 3, 0}; }

// Builds four frames of growing thickness along the grid's edge, one after another. Each has four
// strips of 100 quads, 2400 indices, so frame k starts at (k - 1) * 2400. The strips overlap at
// the corners.
FishIndices fishModIndexBufferRange() {
  FishIndices out;
  out.reserve(kFishRangeIndices);
  auto push = [&out](int a, int b, int c, int d, int e, int f) {
    const uint16_t six[6] = {(uint16_t)a, (uint16_t)b, (uint16_t)c, (uint16_t)d, (uint16_t)e, (uint16_t)f};
    out.insert(out.end(), six, six + 6);
  };
  for (int k = 1; k <= 4; ++k) {
    const int R = k > 2 ? k << 1 : k;  // thickness 1, 2, 6, 8
    for (int c = 0; c < 100; ++c)      // top strip
      push(c, 101 * R + c, 101 * R + c + 1, c, 101 * R + c + 1, c + 1);
    for (int c = 0; c < 100; ++c) {  // bottom strip
      // 10100 is the first vertex of the last row, 100 * 101.
      const int u = 10100 + c;
      push(u - 101 * R, u, u + 1, u - 101 * R, u + 1, u - 101 * R + 1);
    }
    for (int r = 0; r < 100; ++r)  // left strip
      push(101 * r, 101 * (r + 1), 101 * (r + 1) + R, 101 * r, 101 * (r + 1) + R, 101 * r + R);
    for (int r = 0; r < 100; ++r) {  // right strip
      // The last column of row r + 1, so w - 101 lies one row before it. For r = 0 and R = 1, w is
      // 201 and the quad's corners are 99, 200, 201 and 100.
      const int w = 101 * (r + 1) + 100;
      push(w - R - 101, w - R, w, w - R - 101, w, w - 101);
    }
  }
  return out;
}

// Creates only what the model defines and the caller asks for: a null pointer skips that buffer,
// and an output without data keeps its old value. Models from FISH_MODEL_PTZ up to, but not
// including, FISH_MODEL_FISHEYE thus get indices only, and an unknown model changes nothing.
void QV_FISHMODE_SET(int model, unsigned* vertexBuffer, unsigned* indexBuffer, const qvFISH_INTRIC_PARA_S*) {
  FishVertices vertices;
  FishIndices indices;
  if (model >= FISH_MODEL_PTZ && model <= FISH_MODEL_FISHEYE) {
    if (model == FISH_MODEL_FISHEYE) vertices = fishModNormal();  // models 0-4 draw with this mesh
    indices = fishModIndexBuffer();
  } else if (model == FISH_MODEL_RANGE) {
    vertices = fishModSphereRE();
    indices = fishModIndexBufferRange();
  } else if (model == FISH_MODEL_FRAME) {
    vertices = fishModRectRE();
    indices = fishModIndexBufferRect();
  } else if (model == FISH_MODEL_FLIP || model == FISH_MODEL_SOURCE) {
    vertices = fishModRectRE();
    indices = fishModIndexBufferORG();
  }
  if (vertexBuffer && !vertices.empty())
    *vertexBuffer = UploadBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(float));
  if (indexBuffer && !indices.empty())
    *indexBuffer = UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint16_t));
}
