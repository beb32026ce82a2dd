// The meshes of the fisheye views: grid geometry at its corners and centre,
// and the index buffers (cells, frames) the renderer draws with by count and
// byte offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sdk/play/fisheye/FishMath.h"
#include "sdk/play/fisheye/FishMesh.h"

namespace {

const float* Vertex(const FishVertices& v, int index) { return &v[(size_t)index * kFishFloatsPerVertex]; }
int GridIndex(int row, int column) { return row * kFishGridSide + column; }

TEST(FishMesh, FisheyeGridSpansTheCircleAndZeroToSeventyFiveDegrees) {
  const FishVertices grid = fishModNormal();
  ASSERT_EQ(grid.size(), (size_t)kFishGridVertices * kFishFloatsPerVertex);
  EXPECT_EQ(grid.size() * sizeof(float), 244824u);
  const float* first = Vertex(grid, 0);
  const float expectedFirst[6] = {0, 0, 1, 0, -kFishPiShort, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(first[i], expectedFirst[i]) << i;

  for (int column : {0, 25, 50, 77, 100}) {
    const float* rim = Vertex(grid, GridIndex(100, column));
    EXPECT_FLOAT_EQ(rim[3], 1.3089969f);  // t = 75 degrees
    EXPECT_NEAR(std::hypot(rim[0], rim[1]), 1.0f, 1e-4) << "column " << column;  // 0.966 = sin 75
    EXPECT_NEAR(rim[2], std::cos(1.3089969f), 1e-6);
  }
  // Map follows the angle p of Postion: x = sin p, y = cos p on each ring.
  const float* quarter = Vertex(grid, GridIndex(60, 75));  // p = pi / 2
  EXPECT_NEAR(quarter[4], kFishPiShort / 2, 1e-6);
  EXPECT_GT(quarter[0], 0);
  EXPECT_NEAR(quarter[1], 0, 1e-6);
}

TEST(FishMesh, OutlinePatchAndQuads) {
  const FishVertices patch = fishModSphereRE();
  const float* centre = Vertex(patch, GridIndex(50, 50));
  const float expectedCentre[6] = {0, 0, 0, 0, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(centre[i], expectedCentre[i]) << i;
  const float* corner = Vertex(patch, GridIndex(100, 0));  // a = 0.5, b = -0.5
  EXPECT_FLOAT_EQ(corner[0], -0.5f);
  EXPECT_FLOAT_EQ(corner[1], 0.5f);
  // Postion is the unit direction through (a, b, 1), Map holds (b, a).
  const float n = std::sqrt(0.5f * 0.5f * 2 + 1);
  EXPECT_NEAR(corner[3], 0.5f / n, 1e-6);
  EXPECT_NEAR(corner[4], -0.5f / n, 1e-6);
  EXPECT_NEAR(corner[5], 1 / n, 1e-6);

  const FishVertices quad = fishModRectRE();
  ASSERT_EQ(quad.size() * sizeof(float), 96u);
  const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(Vertex(quad, k)[i], corners[k][i]);
      EXPECT_FLOAT_EQ(Vertex(quad, k)[3 + i], corners[k][i]);
    }
  EXPECT_EQ(fishModIndexBufferRect(), (FishIndices{0, 1, 2, 3}));
  EXPECT_EQ(fishModIndexBufferORG(), (FishIndices{0, 1, 2, 2, 3, 0}));
}

TEST(FishMesh, GridIndicesCoverEveryCellAndTheInnerCountLeavesTheOuterRing) {
  const FishIndices cells = fishModIndexBuffer();
  ASSERT_EQ(cells.size(), (size_t)kFishGridIndices);
  EXPECT_EQ(*std::max_element(cells.begin(), cells.end()), 10200);
  EXPECT_EQ((FishIndices{cells.begin(), cells.begin() + 6}), (FishIndices{0, 101, 102, 0, 102, 1}));
  // The first 59400 indices are the rows of cells 0 to 98: no vertex of row
  // 100 (the rim) is used.
  const auto inner = std::max_element(cells.begin(), cells.begin() + kFishGridInnerIndices);
  EXPECT_LT(*inner, GridIndex(100, 0));
  // Every cell's two triangles share the diagonal.
  for (size_t i = 0; i < cells.size(); i += 6) {
    ASSERT_EQ(cells[i], cells[i + 3]);
    ASSERT_EQ(cells[i + 2], cells[i + 4]);
  }
}

TEST(FishMesh, OutlineFramesHaveTheirThicknessAndOffsets) {
  const FishIndices frames = fishModIndexBufferRange();
  ASSERT_EQ(frames.size(), (size_t)kFishRangeIndices);
  EXPECT_EQ(frames.size() * sizeof(uint16_t), 19200u);
  EXPECT_EQ((FishIndices{frames.begin(), frames.begin() + 6}), (FishIndices{0, 101, 102, 0, 102, 1}));
  const size_t fourth = 14400 / sizeof(uint16_t);
  EXPECT_EQ((FishIndices{frames.begin() + fourth, frames.begin() + fourth + 3}), (FishIndices{0, 808, 809}));
  // Each frame keeps to a band of its thickness (1, 2, 6, 8 cells) at the
  // edges: no index reaches further into the grid.
  const int thickness[4] = {1, 2, 6, 8};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < kFishRangeFrameIndices; ++i) {
      const int index = frames[(size_t)k * kFishRangeFrameIndices + i];
      const int row = index / kFishGridSide, column = index % kFishGridSide;
      const int fromEdge = std::min(std::min(row, 100 - row), std::min(column, 100 - column));
      ASSERT_LE(fromEdge, thickness[k]) << "frame " << k << " index " << index;
    }
  }
}

TEST(FishMesh, SpareGridsFollowTheirFormulas) {
  struct Case {
    const char* name;
    FishVertices grid;
    int row, column;
    float expected[6];
  };
  const float t = 30.0f / 100 * kFishPiShort * 0.5f;  // row 30 of the quarter-turn grids
  const float p = (float)(80 - 50) * 2 / 100 * kFishPiShort;
  const Case cases[] = {
      {"sphere", fishModSphere(), 50, 50, {0, 0, 1, 0, 0, 0}},
      {"sphere vr", fishModSphVR(), 30, 80,
       {t, p, std::sin(t), std::cos(p) * std::sin(t), std::sin(p) * std::sin(t), std::cos(t)}},
      {"latitude", fishModLat3d(), 100, 0, {-1 * std::cos(1.0f), std::sin(1.0f), std::cos(-1.0f), -1, 1, 0}},
      {"cylinder 3d", fishModCyd3d(), 30, 80,
       {std::sin(p) * std::sin(t), std::cos(p) * std::sin(t), 0, p, 2 * std::sin(t) - 1, p}},
      {"cylinder", fishModCyd(), 30, 75,
       {-std::sin(0.5f * kFishPiShort) * std::sin(t), std::cos(0.5f * kFishPiShort) * std::sin(t), std::cos(t), -0.5f,
        1 - 2 * std::sin(t), 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.grid.size(), (size_t)kFishGridVertices * kFishFloatsPerVertex) << c.name;
    const float* v = Vertex(c.grid, GridIndex(c.row, c.column));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-5) << c.name << " component " << i;
  }
}

}  // namespace
