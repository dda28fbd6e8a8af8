/*
 * Turns a vertex and a fragment source into one linked program and answers uniform locations from
 * a map. A shader that fails to compile is deleted along with its partner, and a failed link
 * deletes the program and puts id_ back to 0. A GL context must be current throughout, and also in
 * the destructor while a program exists.
 */
#include "platform/backend/desktop/GlProgram.hpp"

#include "platform/backend/desktop/Gl.hpp"

namespace sv::desktop {

namespace {

unsigned compile(GLenum kind, const char* source, std::string& error) {
  unsigned s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion and goes when the program does, so both handles
  // can be given up here.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int loc = glGetUniformLocation(id_, name);
  // A name the program lacks is stored as -1 too, so the driver is asked once per name.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace sv::desktop
