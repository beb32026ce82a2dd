// Shared GL helpers: file loading, and shader, program, texture and
// framebuffer creation on an offscreen context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "RenderTestUtil.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/gl/GlCommon.h"
#include "sdk/play/render/GlDrawables.h"
#include "sdk/play/render/OffscreenSurface.h"

namespace {

TEST(GlCommonTest, LoadFileReadsWholeOrPartAndTerminates) {
  qvtest::TempDir dir;
  const std::string path = dir.file("ten.bin");
  std::ofstream(path, std::ios::binary) << "0123456789";

  // Offset 0 with length 0 asks for the whole file. The buffer holds one zero byte past the ten
  // data bytes, and the caller releases it with std::free.
  unsigned char* whole = QV_COMMON_LoadFile(path.c_str(), 0, 0, "rb");
  ASSERT_NE(nullptr, whole);
  EXPECT_EQ(0, std::memcmp(whole, "0123456789", 10));
  EXPECT_EQ(0, whole[10]);
  std::free(whole);

  // Offset 3 and length 4 cover bytes 3 to 6. The terminator at part[4] stands where the file
  // itself goes on with '7'.
  unsigned char* part = QV_COMMON_LoadFile(path.c_str(), 3, 4, "rb");
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(0, std::memcmp(part, "3456", 4));
  EXPECT_EQ(0, part[4]);
  std::free(part);

  EXPECT_EQ(nullptr, QV_COMMON_LoadFile(path.c_str(), 8, 5, "rb"));  // fewer bytes than asked
  EXPECT_EQ(nullptr, QV_COMMON_LoadFile(dir.file("missing").c_str(), 0, 0, "rb"));
}

TEST(GlCommonTest, CreatesWorkingGlObjects) {
  OffscreenSurface surface(16, 16);
  // The skip has to come before the first GL call, since every call below needs a current context.
  if (!surface.IsValid()) GTEST_SKIP() << "no offscreen EGL with a GL 3.2 core context";
  ASSERT_TRUE(surface.MakeCurrent());
  for (int kind : {kQvDrawableYuv, kQvDrawableRgba, kQvDrawableSolid}) {
    const unsigned vs = QV_COMMON_CreateShader(QvVertexShaderText(kind), GL_VERTEX_SHADER);
    const unsigned fs = QV_COMMON_CreateShader(QvFragmentShaderText(kind), GL_FRAGMENT_SHADER);
    // Starts at 0 because a failed query leaves it unwritten, so a bad shader name fails the check
    // too. The vertex shader's status is not read here; if it did not compile, the link check
    // below fails.
    GLint compiled = 0;
    glGetShaderiv(fs, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(GL_TRUE, compiled) << "kind " << kind;
    const unsigned program = QV_COMMON_CreateProgram(vs, fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(GL_TRUE, linked) << "kind " << kind;
    QV_COMMON_DestroyProgram(program);
    QV_COMMON_DestroyShader(vs);
    QV_COMMON_DestroyShader(fs);
  }
  const unsigned texture = QV_COMMON_CreateTexture(GL_TEXTURE0, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_LINEAR);
  EXPECT_NE(0u, texture);
  // Works on the texture that QV_COMMON_CreateTexture left bound. The null pointer allocates 8 x 8
  // texels without filling them; with no storage the framebuffer could not be complete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const unsigned fbo = QV_COMMON_CreateFBO(texture, GL_TEXTURE_2D, GL_COLOR_ATTACHMENT0);
  // Checks whichever framebuffer is bound, so it relies on QV_COMMON_CreateFBO leaving the new one
  // bound.
  EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, glCheckFramebufferStatus(GL_FRAMEBUFFER));
  const float data[4] = {0, 1, 2, 3};
  const unsigned buffer = QV_COMMON_CreateBuffer(GL_ARRAY_BUFFER, sizeof(data), data);
  EXPECT_NE(0u, buffer);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  QV_COMMON_DestroyFBO(fbo);
  QV_COMMON_DestroyBuffer(buffer);
  QV_COMMON_DestroyTexture(texture);
  QV_COMMON_DestroyTexture(0);  // ignored
  // GL keeps an error flag until it is read, so this one check covers the calls since the context
  // became current, the shader loop included. It must run before DoneCurrent.
  EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
  surface.DoneCurrent();
}

}  // namespace
