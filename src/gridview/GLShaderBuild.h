#pragma once

#include <juce_opengl/juce_opengl.h>

/** The two steps every GPU program of the editor goes through. GL thread only, with the
    context current. Failures are silent: the log is read and dropped, and the caller leaves the
    program out. */
namespace GLShaderBuild
{
/** A compiled shader of the given type, or 0 when the text does not compile (the shader is
    deleted again). */
GLuint compileStage (GLenum type, const char* source);

/** Links the program with the shaders attached to it; false when it does not link. */
bool linkProgram (GLuint program);

/** Location of a uniform, -1 when the program has none of that name (setting -1 is harmless). */
GLint uniformLocation (GLuint program, const char* name);
} // namespace GLShaderBuild
