/*
 * Supplies the GLSL source of each renderer program as constant text, picked by program number
 * through one lookup for the vertex stage and one for the fragment stage. Two macros build most
 * texts at compile time by joining string literals: one holds the YUV conversion shared by
 * programs 0 and 5, the other the common body of programs 1 to 4, which differ only in how a
 * sphere point becomes a screen position. The two stages of a program are tied by the name of the
 * texture coordinate passed between them. The inputs Map and Postion are spelled the same in every
 * vertex text, so a rename has to be made in all of them and in whatever binds them.
 */
#include "sdk/play/fisheye/FishShaders.h"

#include "sdk/play/fisheye/QVFishEye.h"

namespace {

// Program 0: every view model drawn from the one fisheye grid. Postion holds
// the grid angles (t up to 75 degrees, scaled to 90 here) and Map the point of
// the fisheye circle the vertex samples. Two model positions are blended by
// fK, which morphs one projection into another during a transition; outside
// a transition (fK 0) only the first is computed, and the terms of the free
// look sphere only when a VR view is drawn (the vertex work dominates on a
// software renderer).
const char kDewarpVertex[] =
    "#version 150\n"
    "in vec3 Map;\n"
    "in vec3 Postion;\n"
    "uniform mat4 mRotPos;\n"
    "uniform mat4 mRotText;\n"
    "uniform mat4 mRotMod;\n"
    "uniform vec4 fVec4Para;\n"
    "uniform float fCylindPara;\n"
    "uniform float fMountMode;\n"
    "out vec2 TexCoord;\n"
    "vec4 ModelPosition(float model, float alpha, float beta, vec3 s, float fMagK, float alphaSp, float betaSp)\n"
    "{\n"
    "   if (model < 0.5)\n"
    "      return mRotPos * vec4(2.0 * tan(alpha) * cos(beta), 2.0 * tan(alpha) * sin(beta), 0.0, 1.0);\n"
    "   if (model < 1.5)\n"
    "      return mRotPos * vec4(s.x / sqrt(1.0 - abs(s.y) * abs(s.y)), s.y, s.z, 1.0);\n"
    "   if (model < 2.5)\n"
    "      return mRotPos * vec4(fCylindPara * beta / 3.14, -(2.0 * sin(alpha) - 1.0), 0.0, 1.0);\n"
    "   if (model < 3.5)\n"
    "      return mRotPos * vec4((1.0 - fMagK) * sin(-beta - 3.14) + fMagK * beta / 3.14,\n"
    "                            -(2.0 * sin(alpha) - 1.0), (1.0 - fMagK) * cos(-beta - 3.14), 1.0);\n"
    "   if (model < 4.5)\n"
    "      return vec4((fMagK + 1.0) * tan(alphaSp) * cos(betaSp), (fMagK + 1.0) * tan(alphaSp) * sin(betaSp),\n"
    "                  cos(alphaSp), 1.0);\n"
    "   return mRotPos * vec4(s, 1.0);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "   float alpha = Postion[0] * 1.2;\n"
    "   float beta = Postion[1];\n"
    "   vec3 s = vec3(sin(alpha) * sin(beta), sin(alpha) * cos(beta), cos(alpha));\n"
    "   float fK = fVec4Para[2];\n"
    "   float fMagK = (fVec4Para[3] - 1.0) / 3.0;\n"
    "   float alphaSp = 0.0;\n"
    "   float betaSp = 0.0;\n"
    "   if (abs(fVec4Para[0] - 4.0) < 0.5 || abs(fVec4Para[1] - 4.0) < 0.5) {\n"
    "      vec4 vMod = mRotPos * vec4(Map[0], Map[1], Map[2] - 0.259, 1.0);\n"
    "      float alphaS = asin(clamp(sqrt(abs(vMod.x) * abs(vMod.x) / 1.1 + abs(vMod.y) * abs(vMod.y)) / 1.1,\n"
    "                                -1.0, 1.0));\n"
    "      float alphaT = atan(sqrt(vMod.x * vMod.x + vMod.y * vMod.y));\n"
    "      betaSp = atan(vMod.y, vMod.x);\n"
    "      alphaSp = alphaS * fMagK + alphaT * (1.0 - fMagK);\n"
    "   }\n"
    "   vec4 from = ModelPosition(fVec4Para[0], alpha, beta, s, fMagK, alphaSp, betaSp);\n"
    "   if (fK > 0.0)\n"
    "      gl_Position = from * (1.0 - fK) + ModelPosition(fVec4Para[1], alpha, beta, s, fMagK, alphaSp, betaSp) * fK;\n"
    "   else\n"
    "      gl_Position = from;\n"
    "   vec4 vMap = mRotText * vec4(Map, 1.0);\n"
    "   if (fMountMode < 0.5)\n"
    "      TexCoord = vec2((vMap.x + 1.0) / 2.0, 1.0 - (vMap.y + 1.0) / 2.0);\n"
    "   else\n"
    "      TexCoord = vec2((vMap.x + 1.0) / 2.0, (vMap.y + 1.0) / 2.0);\n"
    "}\n";

// coord must be a string literal, because it is pasted between the neighbouring literals, once for
// the declaration and three times for the lookups. GLSL fills mat3 by columns, so the product
// reads R = Y + 1.13983 V, G = Y - 0.39465 U - 0.58060 V, B = Y + 2.03211 U, with U and V centred
// on zero first. Samples Y 0.5, U 0.5, V 0.75 leave V at 0.25 and give about (0.785, 0.355, 0.5).
// Writing the matrix out by rows would mix the channels.
#define FISH_YUV_TO_RGB(coord)                                                             \
  "#version 150\n"                                                                         \
  "precision mediump float;\n"                                                             \
  "in vec2 " coord ";\n"                                                                   \
  "uniform sampler2D gSamplerY;\n"                                                         \
  "uniform sampler2D gSamplerU;\n"                                                         \
  "uniform sampler2D gSamplerV;\n"                                                         \
  "out vec4 fragColor;\n"                                                                  \
  "void main()\n"                                                                          \
  "{\n"                                                                                    \
  "   vec3 yuv;\n"                                                                         \
  "   yuv.x = texture(gSamplerY, " coord ").r;\n"                                          \
  "   yuv.y = texture(gSamplerU, " coord ").r - 0.5;\n"                                    \
  "   yuv.z = texture(gSamplerV, " coord ").r - 0.5;\n"                                    \
  "   vec3 rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.39465, 2.03211, 1.13983, -0.58060, 0.0) * yuv;\n" \
  "   fragColor = vec4(rgb, 1.0);\n"                                                       \
  "}\n"

// The argument has to equal the out variable of kDewarpVertex, or the stages do not connect.
const char kDewarpFragment[] = FISH_YUV_TO_RGB("TexCoord");
// kFlipVertex names its output vTextureCoord, hence the different argument for the same
// conversion.
const char kFlipFragment[] = FISH_YUV_TO_RGB("vTextureCoord");

// Reads nothing from the vertex stage, so it links with any of the range and frame vertex texts.
// The alpha of vColor passes through unchanged.
const char kFlatColourFragment[] =
    "#version 150\nprecision mediump float;\nuniform vec4 vColor;\nout vec4 fragColor;\nvoid main()\n{\n"
    "   fragColor = vColor;\n}\n";

// Programs 1 to 4: a PTZ view's outline (fRangeType 0: the zoomed patch put
// on the sphere and rotated into place) or a small square marker around the
// view's centre (fRangeType 1), mapped the way the overview maps the sphere.
#define FISH_RANGE_VERTEX(outline, marker)                                                \
  "#version 150\n"                                                                        \
  "in vec3 Map;\n"                                                                        \
  "in vec3 Postion;\n"                                                                    \
  "uniform mat4 mRotPos;\n"                                                               \
  "uniform float fMount;\n"                                                               \
  "uniform float fK;\n"                                                                   \
  "uniform float fRangeType;\n"                                                           \
  "void main()\n"                                                                         \
  "{\n"                                                                                   \
  "   if (fRangeType < 0.5) {\n"                                                          \
  "      vec3 P = vec3(Postion.x / fK, Postion.y / fK, 0.0);\n"                           \
  "      float s = sqrt(abs(P.x) * abs(P.x) + abs(P.y) * abs(P.y));\n"                    \
  "      P.z = cos(asin(clamp(s, -1.0, 1.0)));\n"                                         \
  "      vec4 Q = mRotPos * vec4(P, 1.0);\n"                                              \
  outline                                                                                 \
  "   } else {\n"                                                                         \
  "      vec4 C = mRotPos * vec4(0.0, 0.0, 1.0, 1.0);\n"                                  \
  marker                                                                                  \
  "   }\n"                                                                                \
  "}\n"

// The rotated x and y are used directly as the position in the fisheye circle. In the shared body
// a larger fK shrinks the outline: Postion.x 0.5 with fK 2 and y 0 gives x 0.25, and z becomes
// cos(asin(0.25)), about 0.968, which puts the point on the unit sphere. The clamp there keeps
// asin defined for patch points beyond radius 1. The marker adds a quarter of Map to the rotated
// pole, so a Map coordinate of 1 lands 0.25 from the view's centre.
const char kRangeFisheyeVertex[] = FISH_RANGE_VERTEX(
    "      gl_Position = Q;\n",
    "      gl_Position = vec4(C.x + Map.x / 4.0, C.y + Map.y / 4.0, 0.0, 1.0);\n");

// Inverts the sphere formula of the dewarp shader, where x is sin(alpha) sin(beta) and y is
// sin(alpha) cos(beta); that is why atan takes x before y. Q = (1, 0, 0) gives beta and alpha of
// 90 degrees, so it lands at x 0.5 and y -fMount. The sign of fMount turns the picture upside
// down, for the marker's own shape too. The clamp keeps acos defined when rounding pushes z
// slightly past 1.
const char kRangePanorama360Vertex[] = FISH_RANGE_VERTEX(
    "      float beta = atan(Q.x, Q.y);\n"
    "      float alpha = acos(clamp(Q.z, -1.0, 1.0));\n"
    "      gl_Position = vec4(beta / 3.14, fMount * (1.0 - 2.0 * sin(alpha)), 0.0, 1.0);\n",
    "      float beta = atan(C.x, C.y);\n"
    "      float alpha = acos(clamp(C.z, -1.0, 1.0));\n"
    "      gl_Position = vec4(Map.x / 4.0 + beta / 3.14, fMount * Map.y / 4.0 + fMount * (1.0 - 2.0 * sin(alpha)),\n"
    "                         0.0, 1.0);\n");

// Uses the same stretch as model 1 of the dewarp shader, so outline and panorama line up: x is
// divided by the half width of the sphere at height y. Q = (0.6, 0.8, 0) lies on the rim and moves
// to x 1, the edge of the panorama. A change to either formula needs the same change in the other.
const char kRangePanorama180Vertex[] = FISH_RANGE_VERTEX(
    "      gl_Position = vec4(Q.x / sqrt(1.0 - abs(Q.y) * abs(Q.y)), Q.y, 0.0, 1.0);\n",
    "      C.z = cos(asin(clamp(sqrt(C.x * C.x + C.y * C.y), -1.0, 1.0)));\n"
    "      vec2 D = vec2(C.x / sqrt(1.0 - abs(C.y) * abs(C.y)), C.y);\n"
    "      gl_Position = vec4(D.x + Map.x / 4.0, D.y + Map.y / 4.0, 0.0, 1.0);\n");

// With fRangeType 1 the position depends on Map alone, so the frame stays put whatever the view's
// pan and tilt. The factor 0.998 keeps a Map coordinate of 1 just inside the clip edge, where a
// line would otherwise be partly cut off.
const char kFrameVertex[] = FISH_RANGE_VERTEX(
    "      gl_Position = Q;\n",
    "      gl_Position = vec4(Map.x * 0.998, Map.y * 0.998, 0.0, 1.0);\n");

// Program 5: the flat source picture, both texture axes reversed.
const char kFlipVertex[] =
    "#version 150\nin vec3 Map;\nin vec3 Postion;\nuniform mat4 mRotPos;\nout vec2 vTextureCoord;\n"
    "void main(void)\n{\n\t gl_Position = mRotPos * vec4(Map[0],Map[1], Map[2], 1.0);\n"
    "\t vTextureCoord = vec2(1.0 - (Postion.x + 1.0)/2.0, 1.0 - (Postion.y + 1.0)/2.0);\n}\n";

// Program 6: the source picture from one texture (the pass is not used by the
// frame path; written for a core context, which has no external textures).
const char kSourceVertex[] =
    "#version 150\nin vec3 Map;\nin vec3 Postion;\nout vec2 vTextureCoord;\nvoid main(void)\n{\n"
    "\t gl_Position = vec4(Map[0],Map[1], Map[2], 1.0);\n"
    "\t vTextureCoord = vec2((Postion.x + 1.0)/2.0, (Postion.y + 1.0)/2.0);\n}\n";

// Copies the texel as it is, alpha included, with no colour conversion, so the texture must
// already hold RGB. Desktop GLSL accepts the precision statement but gives it no effect.
const char kSourceFragment[] =
    "#version 150\nprecision highp float;\nin vec2 vTextureCoord;\nuniform sampler2D gSampler;\n"
    "out vec4 fragColor;\nvoid main()\n{\n   fragColor = texture(gSampler, vTextureCoord.xy);\n}\n";

}  // namespace

// Returns static text that the caller must not free, or null for a number outside 0 to 6. A new
// program needs a case here and in FishFragmentShaderText.
const char* FishVertexShaderText(int program) {
  switch (program) {
    // This text picks its projection from fVec4Para: the first two entries are model numbers in
    // the order of qvFISHEYE_MODEL_E, compared at half steps because they arrive as floats, the
    // third is the blend and the fourth the zoom. Zoom 1 to 4 becomes fMagK 0 to 1, so 2.5 gives
    // 0.5; for model 3 that is halfway between the round cylinder and the flat strip.
    case FISH_PROGRAM_DEWARP: return kDewarpVertex;
    case FISH_PROGRAM_RANGE_FISHEYE: return kRangeFisheyeVertex;
    case FISH_PROGRAM_RANGE_PANORAMA360: return kRangePanorama360Vertex;
    case FISH_PROGRAM_RANGE_PANORAMA180: return kRangePanorama180Vertex;
    case FISH_PROGRAM_FRAME: return kFrameVertex;
    case FISH_PROGRAM_FLIP: return kFlipVertex;
    case FISH_PROGRAM_SOURCE: return kSourceVertex;
    default: return nullptr;
  }
}

// Must pair with FishVertexShaderText for the same number: a text that reads a texture coordinate
// needs a vertex text that writes it under that name. Null for an unknown number, as there.
const char* FishFragmentShaderText(int program) {
  switch (program) {
    case FISH_PROGRAM_DEWARP: return kDewarpFragment;
    case FISH_PROGRAM_FLIP: return kFlipFragment;
    case FISH_PROGRAM_SOURCE: return kSourceFragment;
    // These four draw plain coloured shapes and need no texture, so one text serves them all.
    case FISH_PROGRAM_RANGE_FISHEYE:
    case FISH_PROGRAM_RANGE_PANORAMA360:
    case FISH_PROGRAM_RANGE_PANORAMA180:
    case FISH_PROGRAM_FRAME: return kFlatColourFragment;
    default: return nullptr;
  }
}
