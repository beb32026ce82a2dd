// The static meshes of the fisheye views. Every vertex is six floats: the
// attribute Map (three) then the attribute Postion (three), 24 bytes. Grids
// have 101 x 101 vertices, index i x 101 + j, row after row. The generators
// build the arrays on the processor; QV_FISHMODE_SET uploads the buffers of
// one view model in the current GL context.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/fisheye/QVFishEye.h"

constexpr int kFishGridSide = 101;
constexpr int kFishGridVertices = kFishGridSide * kFishGridSide;  // 10201
constexpr int kFishFloatsPerVertex = 6;

// Index counts and byte offsets the renderer draws with.
constexpr int kFishGridIndices = 60000;      // all 100 x 100 cells
constexpr int kFishGridInnerIndices = 59400;  // without the outermost ring of cells
constexpr int kFishRangeFrameIndices = 2400;  // one frame of the outline grid
constexpr int kFishRangeIndices = 4 * kFishRangeFrameIndices;

using FishVertices = std::vector<float>;
using FishIndices = std::vector<uint16_t>;

// Vertex generators (the lens parameters are not read).
FishVertices fishModNormal();    // models 0 to 5: t 0..75 degrees, p -pi..pi
FishVertices fishModSphereRE();  // model 6: the outline patch
FishVertices fishModRectRE();    // models 7, 9, 10: four corners of the unit square
// Grids the renderer does not use.
FishVertices fishModSphere();
FishVertices fishModSphVR();
FishVertices fishModLat3d();
FishVertices fishModCyd3d();
FishVertices fishModCyd();

// Index generators.
FishIndices fishModIndexBuffer();       // 60000: triangles of the 100 x 100 cells
FishIndices fishModIndexBufferRect();   // 0, 1, 2, 3 (a line loop)
FishIndices fishModIndexBufferORG();    // two triangles of a quad
FishIndices fishModIndexBufferRange();  // four square frames of thickness 1, 2, 6, 8

// Builds and uploads the vertex and index buffers of one view model (0 to
// 10); a model without a buffer leaves its name 0.
void QV_FISHMODE_SET(int model, unsigned* vertexBuffer, unsigned* indexBuffer, const qvFISH_INTRIC_PARA_S* para);
