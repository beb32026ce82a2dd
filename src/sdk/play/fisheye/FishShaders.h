// GLSL 1.50 texts of the seven programs of the fisheye renderer, indexed by
// qvFISH_PROGRAM_E.
#pragma once

const char* FishVertexShaderText(int program);
const char* FishFragmentShaderText(int program);
