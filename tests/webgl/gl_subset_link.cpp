// Links to every entry point of platform/webgl/web_gl_subset.h, so that the
// web build fails when the translation stops defining one of them. Built
// with HALDEN_OUTSIDE_CALL=<name>, it also links to one OpenGL or GLU
// function outside the subset, and then must fail to link (the
// webgl_outside_subset tests run those links).
#include <cstdio>

#include "platform/webgl/web_gl_subset.h"

namespace {

unsigned long gSum = 0;

template <typename Function>
void Keep(Function* function) {
  gSum += reinterpret_cast<unsigned long>(function);
}

}  // namespace

#define HALDEN_KEEP(type, name, parameters) Keep(&name);
#define HALDEN_KEEP_TEXCOORD(T, x)  \
  Keep(&glMultiTexCoord1##x##ARB);  \
  Keep(&glMultiTexCoord2##x##ARB);  \
  Keep(&glMultiTexCoord3##x##ARB);  \
  Keep(&glMultiTexCoord4##x##ARB);  \
  Keep(&glMultiTexCoord1##x##vARB); \
  Keep(&glMultiTexCoord2##x##vARB); \
  Keep(&glMultiTexCoord3##x##vARB); \
  Keep(&glMultiTexCoord4##x##vARB);

int main() {
  HALDEN_GL_SUBSET(HALDEN_KEEP)
  HALDEN_GL_MULTITEXTURE(HALDEN_KEEP)
  HALDEN_GL_MULTITEXCOORD(HALDEN_KEEP_TEXCOORD)
#ifdef HALDEN_OUTSIDE_CALL
  Keep(&HALDEN_OUTSIDE_CALL);
#endif
  std::printf("%lu\n", gSum);
  return 0;
}
