#pragma once
// A linked GL shader program. Uniform locations are looked up once at set-up, never per frame.
#include <string>
#include <string_view>
#include <unordered_map>

namespace sv::desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's message in `error`.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  unsigned id() const { return id_; }
  void use() const;
  int uniform(const char* name);

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace sv::desktop
