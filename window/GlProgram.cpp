/*
 * Turns a pair of GLSL sources into one linked OpenGL program, whose id the caller then owns. Each
 * source is compiled separately, then both are attached and linked, and a failure at either stage
 * becomes an exception carrying the driver's log. The calls act on the current OpenGL context, so
 * one must be current beforehand.
 */
#include "window/GlProgram.h"

#include <stdexcept>
#include <string>

#include "window/GlCalls.h"

namespace citydrive_window {

namespace {

unsigned Compile(GLenum kind, std::string_view source) {
    const unsigned shader = glCreateShader(kind);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a null character.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

}  // namespace

unsigned LinkProgram(std::string_view vertexSource, std::string_view fragmentSource) {
    const unsigned vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const unsigned fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // While attached, the shaders are only flagged for deletion; they go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return program;
}

}  // namespace citydrive_window
