/*
 * Compiles single shader stages, links programs and looks up uniforms for the scope renderers.
 * Failure is reported only as 0, false or -1; each info log is read into a stack buffer and
 * dropped.
 */
#include "gridview/GLShaderBuild.h"

using namespace juce::gl;

namespace GLShaderBuild
{
namespace
{
    // The log is read so a debugger shows it; nothing reports it.
    constexpr GLsizei maxLogLength = 512;
} // namespace

GLuint compileStage (GLenum type, const char* source)
{
    if (source == nullptr)
        return 0;

    // A null text returns before any GL object is created, so nothing needs deleting.
    const GLuint shader = glCreateShader (type);
    if (shader == 0)
        return 0;

    glShaderSource (shader, 1, &source, nullptr);
    glCompileShader (shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;

    GLchar log[maxLogLength] = {};
    glGetShaderInfoLog (shader, maxLogLength, nullptr, log);
    // A failed shader is deleted here, so callers only ever hold shaders that compiled.
    glDeleteShader (shader);
    return 0;
}

bool linkProgram (GLuint program)
{
    glLinkProgram (program);

    GLint linked = GL_FALSE;
    glGetProgramiv (program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return true;

    GLchar log[maxLogLength] = {};
    glGetProgramInfoLog (program, maxLogLength, nullptr, log);
    return false;
}

GLint uniformLocation (GLuint program, const char* name)
{
    // Program 0 yields -1 without a GL call, so lookups on a failed build stay unset.
    return program != 0 ? glGetUniformLocation (program, name) : -1;
}
} // namespace GLShaderBuild
