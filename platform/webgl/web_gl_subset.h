// The contract of the OpenGL 1.1 translation onto WebGL 2: every OpenGL and
// GLU entry point it implements, and nothing else. It covers what the
// program calls (app/, render/, image/), what the fixed-function probe
// (tests/webgl/gl_probe.cpp) draws with, and everything the two extensions
// in its extension string promise:
// - GL_ARB_multitexture: glActiveTextureARB, glClientActiveTextureARB and
//   all 32 glMultiTexCoord*ARB forms, through wglGetProcAddress; two units;
//   GL_MAX_TEXTURE_UNITS_ARB, GL_ACTIVE_TEXTURE_ARB and
//   GL_CLIENT_ACTIVE_TEXTURE_ARB queries.
// - GL_EXT_texture_env_combine: GL_COMBINE_EXT with REPLACE, MODULATE, ADD,
//   ADD_SIGNED_EXT and INTERPOLATE_EXT; texture, constant, primary-colour
//   and previous sources; the four operands; RGB and alpha scales 1, 2, 4.
//
// A call to any other OpenGL or GLU function does not link: web_gl_link.js
// takes Emscripten's own plain-named WebGL functions out of the link, and
// tests/webgl checks that a call outside this list fails to link.
//
// Within the list, results are desktop OpenGL's (compared with Mesa by
// tests/webgl), and a value outside the subset is refused as desktop OpenGL
// refuses a value it does not know: GL_INVALID_ENUM, GLU_INVALID_ENUM or
// GLU_INVALID_VALUE, changing nothing. Values left out that way:
// - glEnable/glDisable/glIsEnabled: GL_COLOR_MATERIAL, GL_NORMALIZE,
//   GL_FOG, GL_ALPHA_TEST, GL_CLIP_PLANEi, stipples, GL_TEXTURE_1D and every
//   capability other than GL_LIGHTING, GL_LIGHTi, GL_TEXTURE_2D, GL_BLEND,
//   GL_CULL_FACE, GL_DEPTH_TEST, GL_DITHER, GL_POLYGON_OFFSET_FILL,
//   GL_SCISSOR_TEST and GL_STENCIL_TEST. Lighting uses the default material
//   and light model, which nothing here can change.
// - glLightfv: attenuation and spotlights (the constant, linear and
//   quadratic attenuation and the spot direction, exponent and cutoff keep
//   their defaults: no attenuation, no spot); ambient, diffuse, specular and
//   position are taken.
// - glTexImage2D and gluBuild2DMipmaps: pixel types other than
//   GL_UNSIGNED_BYTE; internal formats other than 3, 4, GL_RGB*, GL_RGBA*,
//   1, 2, GL_LUMINANCE* and GL_LUMINANCE*_ALPHA* (no alpha or intensity);
//   picture borders. gluBuild2DMipmaps takes sides that are powers of two
//   only (GLU_INVALID_VALUE otherwise), where GLU would first rescale.
// - glBegin: every primitive; points and lines are 1 pixel wide, as by
//   default (there is no glPointSize or glLineWidth).
// - glReadPixels: GL_RGB and GL_RGBA bytes, read before the frame is
//   presented.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

// CALL(return type, name, (parameters)) for each entry point linked to by
// name (the extension's are reached through wglGetProcAddress as well).
#define HALDEN_GL_SUBSET(CALL)                                                                \
  /* Immediate mode */                                                                        \
  CALL(void, glBegin, (GLenum mode))                                                          \
  CALL(void, glEnd, (void))                                                                   \
  CALL(void, glVertex2f, (GLfloat x, GLfloat y))                                              \
  CALL(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z))                                   \
  CALL(void, glVertex3fv, (const GLfloat* v))                                                 \
  CALL(void, glNormal3f, (GLfloat x, GLfloat y, GLfloat z))                                   \
  CALL(void, glNormal3fv, (const GLfloat* v))                                                 \
  CALL(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue))                           \
  CALL(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))            \
  CALL(void, glColor3fv, (const GLfloat* v))                                                  \
  CALL(void, glColor4fv, (const GLfloat* v))                                                  \
  CALL(void, glTexCoord2f, (GLfloat s, GLfloat t))                                            \
  CALL(void, glTexCoord2fv, (const GLfloat* v))                                               \
  /* Matrices */                                                                              \
  CALL(void, glMatrixMode, (GLenum mode))                                                     \
  CALL(void, glLoadIdentity, (void))                                                          \
  CALL(void, glLoadMatrixf, (const GLfloat* m))                                               \
  CALL(void, glMultMatrixf, (const GLfloat* m))                                               \
  CALL(void, glPushMatrix, (void))                                                            \
  CALL(void, glPopMatrix, (void))                                                             \
  CALL(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z))                     \
  CALL(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z))                                 \
  CALL(void, glScalef, (GLfloat x, GLfloat y, GLfloat z))                                     \
  CALL(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)) \
  /* Lighting */                                                                              \
  CALL(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params))                  \
  CALL(void, glShadeModel, (GLenum mode))                                                     \
  /* State */                                                                                 \
  CALL(void, glEnable, (GLenum cap))                                                          \
  CALL(void, glDisable, (GLenum cap))                                                         \
  CALL(GLboolean, glIsEnabled, (GLenum cap))                                                  \
  CALL(void, glHint, (GLenum target, GLenum mode))                                            \
  CALL(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha))     \
  CALL(void, glClearDepth, (GLclampd depth))                                                  \
  CALL(void, glClear, (GLbitfield mask))                                                      \
  CALL(void, glDepthFunc, (GLenum func))                                                      \
  CALL(void, glDepthMask, (GLboolean flag))                                                   \
  CALL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))                   \
  CALL(void, glFlush, (void))                                                                 \
  CALL(void, glFinish, (void))                                                                \
  /* Queries */                                                                               \
  CALL(void, glGetIntegerv, (GLenum pname, GLint * params))                                   \
  CALL(void, glGetFloatv, (GLenum pname, GLfloat * params))                                   \
  CALL(const GLubyte*, glGetString, (GLenum name))                                            \
  CALL(GLenum, glGetError, (void))                                                            \
  CALL(void, glReadPixels,                                                                    \
       (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,          \
        GLvoid * pixels))                                                                     \
  /* Textures */                                                                              \
  CALL(void, glGenTextures, (GLsizei n, GLuint * textures))                                   \
  CALL(void, glBindTexture, (GLenum target, GLuint texture))                                  \
  CALL(void, glDeleteTextures, (GLsizei n, const GLuint* textures))                           \
  CALL(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param))                   \
  CALL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param))                     \
  CALL(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params))          \
  CALL(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params))            \
  CALL(void, glTexImage2D,                                                                    \
       (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,      \
        GLint border, GLenum format, GLenum type, const GLvoid* pixels))                      \
  CALL(GLint, gluBuild2DMipmaps,                                                              \
       (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,    \
        GLenum type, const void* data))                                                       \
  CALL(void, glPixelStorei, (GLenum pname, GLint param))                                      \
  CALL(void, glPixelTransferf, (GLenum pname, GLfloat param))                                 \
  CALL(void, glPixelTransferi, (GLenum pname, GLint param))                                   \
  CALL(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param))                         \
  CALL(void, glTexEnvi, (GLenum target, GLenum pname, GLint param))                           \
  CALL(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params))                \
  CALL(void, glTexEnviv, (GLenum target, GLenum pname, const GLint* params))

// GL_ARB_multitexture's entry points, which wglGetProcAddress hands out by
// name; the coordinate forms are listed by TEXCOORD(component type, suffix).
#define HALDEN_GL_MULTITEXTURE(CALL)               \
  CALL(void, glActiveTextureARB, (GLenum texture)) \
  CALL(void, glClientActiveTextureARB, (GLenum texture))
#define HALDEN_GL_MULTITEXCOORD(TEXCOORD) \
  TEXCOORD(GLshort, s)                    \
  TEXCOORD(GLint, i)                      \
  TEXCOORD(GLfloat, f)                    \
  TEXCOORD(GLdouble, d)

// Declarations of the list; the same as <GL/gl.h> gives for each.
#define HALDEN_GL_DECLARE(type, name, parameters) GLAPI type GLAPIENTRY name parameters;
#define HALDEN_GL_DECLARE_TEXCOORD(T, x)                                             \
  GLAPI void GLAPIENTRY glMultiTexCoord1##x##ARB(GLenum target, T s);                \
  GLAPI void GLAPIENTRY glMultiTexCoord2##x##ARB(GLenum target, T s, T t);           \
  GLAPI void GLAPIENTRY glMultiTexCoord3##x##ARB(GLenum target, T s, T t, T r);      \
  GLAPI void GLAPIENTRY glMultiTexCoord4##x##ARB(GLenum target, T s, T t, T r, T q); \
  GLAPI void GLAPIENTRY glMultiTexCoord1##x##vARB(GLenum target, const T* v);        \
  GLAPI void GLAPIENTRY glMultiTexCoord2##x##vARB(GLenum target, const T* v);        \
  GLAPI void GLAPIENTRY glMultiTexCoord3##x##vARB(GLenum target, const T* v);        \
  GLAPI void GLAPIENTRY glMultiTexCoord4##x##vARB(GLenum target, const T* v);
#ifdef __cplusplus
extern "C" {
#endif
HALDEN_GL_SUBSET(HALDEN_GL_DECLARE)
HALDEN_GL_MULTITEXTURE(HALDEN_GL_DECLARE)
HALDEN_GL_MULTITEXCOORD(HALDEN_GL_DECLARE_TEXCOORD)
#ifdef __cplusplus
}
#endif
