#include "FishReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fishtest {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kLensSine = 0.966;          // sine of the 75-degree rim of the lens model
constexpr double kMeshPi = 3.1415925;        // the grid's azimuth runs from -this to this
constexpr double kInnerAlpha = 74.25 * 1.2;  // views drawn without the outer ring of cells (degrees)
constexpr double kFullAlpha = 75.0 * 1.2;    // the two-strip panorama draws every cell

// Smooth line of the grid: 1 on a multiple of the period, falling off over
// `width` degrees.
double Line(double degrees, double period, double width) {
  const double d = std::fabs(degrees - period * std::round(degrees / period));
  return std::exp(-(d / width) * (d / width));
}

struct Grid {
  double y, u, v;
};

// The pattern at a sphere direction (polar angle a from the axis, azimuth p).
Grid Pattern(double a, double p) {
  const double g = std::max(Line(a / kDeg, 15, 1.5), Line(p / kDeg, 30, 1.5));
  return {50 + 150 * g, 128 + 50 * std::cos(p) * (1 - g), 128 + 50 * std::sin(p) * (1 - g)};
}

// The direction shown at a point (u right, v up, in units of the half size)
// of the fisheye picture; beyond the circle the outermost ring continues.
Grid AtPicturePoint(double u, double v) {
  const double r = std::sqrt(u * u + v * v);
  const double t = std::asin(std::min(r * kLensSine, 1.0));
  return Pattern(1.2 * t, std::atan2(u, v));
}

uint8_t Byte(double value) { return (uint8_t)std::lround(std::clamp(value, 0.0, 255.0)); }

// Bilinear sample of one plane at texture coordinates (GL_LINEAR, clamped to
// the edge), 0..1.
double Sample(const uint8_t* plane, int w, int h, int stride, double s, double t) {
  const double x = s * w - 0.5, y = t * h - 0.5;
  const int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int xi, int yi) {
    xi = std::clamp(xi, 0, w - 1);
    yi = std::clamp(yi, 0, h - 1);
    return plane[(size_t)yi * stride + xi] / 255.0;
  };
  return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) + fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

struct Colour {
  uint8_t r, g, b;
};

// The dewarping programs' conversion.
Colour Convert(const QVDecFrame& p, double s, double t) {
  const double y = Sample(p.pY, p.width, p.height, p.yStride, s, t);
  const double u = Sample(p.pU, p.width / 2, p.height / 2, p.uvStride, s, t) - 0.5;
  const double v = Sample(p.pV, p.width / 2, p.height / 2, p.uvStride, s, t) - 0.5;
  return {Byte(255 * (y + 1.13983 * v)), Byte(255 * (y - 0.39465 * u - 0.58060 * v)), Byte(255 * (y + 2.03211 * u))};
}

// Rz(c) Ry(b) Rx(a) applied to a point (degrees; Ry with -sin in its first row).
void Turn(double a, double b, double c, double& x, double& y, double& z) {
  a *= kDeg, b *= kDeg, c *= kDeg;
  double y1 = std::cos(a) * y - std::sin(a) * z, z1 = std::sin(a) * y + std::cos(a) * z;
  y = y1, z = z1;
  double x2 = std::cos(b) * x - std::sin(b) * z, z2 = std::sin(b) * x + std::cos(b) * z;
  x = x2, z = z2;
  double x3 = std::cos(c) * x - std::sin(c) * y, y3 = std::sin(c) * x + std::cos(c) * y;
  x = x3, y = y3;
}

struct Viewport {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// One drawn area: a view, where it is drawn and how its texture turns.
struct Area {
  Viewport port;
  const qvFISH_VIEW_S* view;
  double texA, texB, texC;  // texture rotation (degrees)
  double cylinder;          // panorama width factor (2 for the two strips)
  double maxAlpha;          // degrees covered by the drawn cells
};

// The sphere direction (polar angle alpha, azimuth beta) at a point of a
// view's viewport (x, y from -1 to 1); false where the view draws nothing.
bool Direction(const qvFISH_VIEW_S& v, double cylinder, double X, double Y, double& alpha, double& beta) {
  const double zoom = v.enModel == FISH_MODEL_PANORAMA360 ? 1.0 : v.stRoam.f32Zoom;
  // The view's model is turned by f32Rotate (0 or 180) about x and scaled.
  const double mx = X / zoom;
  const double my = (std::fabs(v.f32Rotate - 180) < 1e-3 ? -Y : Y) / zoom;
  switch (v.enModel) {
    case FISH_MODEL_PTZ:  // (2 tan alpha cos beta, 2 tan alpha sin beta)
      alpha = std::atan(std::sqrt(mx * mx + my * my) / 2);
      beta = std::atan2(my, mx);
      return true;
    case FISH_MODEL_FISHEYE: {  // (sin alpha sin beta, sin alpha cos beta)
      const double s = std::sqrt(mx * mx + my * my);
      if (s >= 1) return false;
      alpha = std::asin(s);
      beta = std::atan2(mx, my);
      return true;
    }
    case FISH_MODEL_PANORAMA360: {  // (cylinder beta / 3.14, 1 - 2 sin alpha)
      beta = 3.14 * mx / cylinder;
      const double s = (1 - my) / 2;
      if (s < 0 || s > 1 || std::fabs(beta) > kMeshPi) return false;
      alpha = std::asin(s);
      return true;
    }
    default:
      return false;
  }
}

std::vector<Area> Areas(const qvFISHEYE_ATTR_S& b, int width, int height) {
  std::vector<Area> areas;
  const int views = std::min<int>(b.u8ViewNum, FISH_MAX_VIEWS);
  const bool strips = b.enCombType == 4 || b.enCombType == 17;
  int full = -1;
  for (int k = 0; k < views; ++k)
    if (b.astView[k].stRoam.bFull) {
      full = k;
      break;
    }
  for (int k = 0; k < views; ++k) {
    const qvFISH_VIEW_S& v = b.astView[k];
    const double pan = v.stRoam.f32Pan, tilt = v.stRoam.f32Tilt;
    const bool panorama = v.enModel == FISH_MODEL_PANORAMA360;
    const double texC = panorama ? -pan : pan;
    if (strips) {
      const int half = (int)(height * 0.5);
      areas.push_back({{0, 0, width, half}, &v, 0, tilt, texC, 2.0, kFullAlpha});
      areas.push_back({{0, (int)(height * 0.5), width, half}, &v, 0, tilt, -(pan + 180), 2.0, kFullAlpha});
      continue;
    }
    if (full >= 0 && k != full) continue;
    const Viewport port = full >= 0 ? Viewport{0, 0, width, height}
                                    : Viewport{(int)(v.f32X * width), (int)(v.f32Y * height), (int)(v.f32W * width),
                                               (int)(v.f32H * height)};
    areas.push_back({port, &v, 0, tilt, texC, 1.0, kInnerAlpha});
  }
  return areas;
}

Colour FlatPixel(const qvFISHEYE_ATTR_S& b, const QVDecFrame& p, double X, double Y, int width,
                 int height) {
  // The quad is scaled by the zoom and shifted by (pan / W, -tilt / H);
  // both texture axes are reversed.
  const qvFISH_ROAM_PARA_S& r = b.astView[b.u8ViewNum - 1].stRoam;
  const double mx = (X - r.f32Pan / width) / r.f32Zoom;
  const double my = (Y + r.f32Tilt / height) / r.f32Zoom;
  if (std::fabs(mx) > 1 || std::fabs(my) > 1) return {0, 0, 0};
  return Convert(p, 1 - (mx + 1) / 2, 1 - (my + 1) / 2);
}

}  // namespace

rendertest::OwnedPicture MakeFisheyeGrid(int size) {
  rendertest::OwnedPicture pic;
  const int half = size / 2;
  pic.y.resize((size_t)size * size);
  pic.u.resize((size_t)half * half);
  pic.v.resize((size_t)half * half);
  auto point = [size](double px, double py, double& u, double& v) {
    u = 2 * px / size - 1;
    v = 1 - 2 * py / size;
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double u, v;
      point(x + 0.5, y + 0.5, u, v);
      pic.y[(size_t)y * size + x] = Byte(AtPicturePoint(u, v).y);
    }
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x) {
      double u, v;
      point(2 * x + 1.0, 2 * y + 1.0, u, v);
      const Grid g = AtPicturePoint(u, v);
      pic.u[(size_t)y * half + x] = Byte(g.u);
      pic.v[(size_t)y * half + x] = Byte(g.v);
    }
  pic.BindPlanes(size, size, size, half);
  return pic;
}

std::vector<uint8_t> ReferenceFrame(const qvFISHEYE_ATTR_S& b, const rendertest::OwnedPicture& picture, int width,
                                    int height) {
  std::vector<uint8_t> out((size_t)width * height * 4, 0);
  const bool flat = b.enCombType == 0 || b.enCombType == 13 || b.enCombType == 25 || b.enCombType == 33;
  const std::vector<Area> areas = Areas(b, width, height);
  const bool ceiling = b.enMountMode == FISH_MOUNT_CEILING;
  for (int py = 0; py < height; ++py) {  // rows from the bottom, as GL counts them
    for (int px = 0; px < width; ++px) {
      Colour c{0, 0, 0};
      if (flat) {
        c = FlatPixel(b, picture.frame, 2 * (px + 0.5) / width - 1, 2 * (py + 0.5) / height - 1, width, height);
      } else {
        const Area* area = nullptr;  // the last area drawn over the pixel
        for (const Area& a : areas)
          if (a.port.Contains(px, py)) area = &a;
        double alpha = 0, beta = 0;
        if (area) {
          const Viewport& vp = area->port;
          const double X = 2 * (px + 0.5 - vp.x) / vp.w - 1, Y = 2 * (py + 0.5 - vp.y) / vp.h - 1;
          if (Direction(*area->view, area->cylinder, X, Y, alpha, beta) && alpha <= area->maxAlpha * kDeg) {
            // The fisheye picture point of that direction, turned by the view.
            const double t = alpha / 1.2;
            double x = std::sin(beta) * std::sin(t) / kLensSine, y = std::cos(beta) * std::sin(t) / kLensSine,
                   z = std::cos(t);
            Turn(area->texA, area->texB, area->texC, x, y, z);
            const bool flipRows = ceiling && area->view->enModel != FISH_MODEL_FISHEYE;
            c = Convert(picture.frame, (x + 1) / 2, flipRows ? 1 - (y + 1) / 2 : (y + 1) / 2);
          }
        }
      }
      uint8_t* o = &out[((size_t)(height - 1 - py) * width + px) * 4];
      o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = 255;
    }
  }
  return out;
}

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  Difference d;
  if (a.size() != b.size() || a.empty()) {
    d.meanAbs = 255;
    d.worst = 255;
    return d;
  }
  double sum = 0;
  size_t near = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int pixelWorst = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs((int)a[i + c] - (int)b[i + c]);
      sum += diff;
      pixelWorst = std::max(pixelWorst, diff);
    }
    if (pixelWorst <= tolerance) ++near;
    d.worst = std::max(d.worst, pixelWorst);
  }
  d.meanAbs = sum / (double)(a.size() / 4 * 3);
  d.fractionNear = (double)near / (double)(a.size() / 4);
  return d;
}

}  // namespace fishtest
