/*
 * Draws a frame's items with OpenGL, one camera view after another from the lowest depth to the
 * highest. init() must succeed before draw() does more than clear. For a view, the shadow picture
 * comes first if one is needed, then the sky, the opaque items, and the translucent ones from far
 * to near. Lights and fog are uniforms set per view, and an item adds its own just before its
 * triangles are drawn. The views share one shadow texture and the matrix that goes with it, so a
 * later view can reuse what an earlier one rendered.
 */
#include "platform/backend/desktop/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/desktop/Gl.hpp"

namespace sv::desktop {

namespace {

// The world position is passed on for lights, fog and shadows. The normal is not normalized here,
// because interpolation across the triangle would change its length again; the fragment stage does
// it.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform float uVariation;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform vec3 uSunDir;     // the way the sunlight travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDir[8];    // xyz, w: cosine of the cone's half angle
uniform vec4 uLightColor[8];  // rgb times intensity, w: range
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogOn;
uniform int uShadowOn;
uniform mat4 uShadowMat;  // world to the shadow picture's texture space
uniform sampler2DShadow uShadowMap;

// How much of the sun reaches this point: one filtered tap, which the hardware makes a 2x2 compare
// for a soft edge, fading to full sun toward the box's border so its end is not seen.
float sunShadow(vec3 n) {
  float facing = dot(n, -uSunDir);
  // Pushed off the surface along its normal, more where the sun grazes it, against acne.
  vec3 p = vWorld + n * (0.04 + 0.08 * (1.0 - clamp(facing, 0.0, 1.0)));
  vec4 s = uShadowMat * vec4(p, 1.0);
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float lit = texture(uShadowMap, s.xyz);
  vec2 edge = abs(s.xy - 0.5) * 2.0;
  float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
  return mix(lit, 1.0, fade);
}

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

void main() {
  vec4 picture = uTextured != 0 ? texture(uTex, vUv) : vec4(1.0);
  if (picture.a < 0.01) discard;
  vec3 base = uColor.rgb * vColor.rgb * picture.rgb;
  if (uVariation > 0.0) {
    float n = noise(vWorld.xz * 0.08) * 0.6 + noise(vWorld.xz * 0.5) * 0.3 + noise(vWorld.xz * 2.3) * 0.1;
    vec3 tint = mix(vec3(1.08, 0.98, 0.80), vec3(0.82, 1.02, 0.88), n);
    base *= mix(vec3(1.0), tint * (0.85 + 0.3 * n), uVariation);
  }
  vec3 color;
  if (uUnlit != 0) {
    color = base;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    float sun = max(dot(n, -uSunDir), 0.0);
    if (uShadowOn != 0 && sun > 0.0) sun *= sunShadow(n);
    light += uSunColor * sun;
    for (int i = 0; i < uLightCount; ++i) {
      vec3 toLight;
      float fall = 1.0;
      if (uLightPos[i].w < 0.5) {
        toLight = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        toLight = d / max(dist, 1e-4);
        float r = clamp(dist / uLightColor[i].w, 0.0, 1.0);
        fall = (1.0 - r * r) * (1.0 - r * r) / (1.0 + 0.1 * dist * dist / uLightColor[i].w);
        if (uLightPos[i].w > 1.5) {
          float c = dot(-toLight, uLightDir[i].xyz);
          float outer = uLightDir[i].w;
          fall *= smoothstep(outer, mix(outer, 1.0, 0.25), c);
        }
      }
      light += uLightColor[i].rgb * fall * max(dot(n, toLight), 0.0);
    }
    color = base * light;
  }
  color += uEmission;
  if (uFogOn != 0) {
    float dist = length(vWorld - uCamPos);
    float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(color, uColor.a * vColor.a * picture.a);
}
)";

// Depth only, from the sun.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Empty because depth is written without it and the target has no colour attachment.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A triangle that covers the viewport; the view ray comes from the inverse view-projection.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray runs from the unprojected near point to the far one, so it holds for orthographic
// cameras too. Below the horizon the colour darkens to 0.8 of the horizon's, reached at a ray
// height of -0.25. The two powers of the sun's cosine make a small bright disc and a wide faint
// glow.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = clamp(dir.y, -1.0, 1.0);
  vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6)) : mix(uHorizon, uHorizon * 0.8, min(-up * 4.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  c += vec3(1.0, 0.92, 0.75) * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.15);
  fragColor = vec4(c, 1.0);
}
)";

// Drops alpha; k scales the colour, which is how a light's intensity gets in.
Vec3 rgb(Color c, float k = 1.f) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace

// The inverse of the camera's own placement, which has rotation and position but no scale.
glm::mat4 viewMatrix(const CameraView& camera) {
  glm::mat4 world = glm::translate(glm::mat4(1.f), camera.position) * glm::mat4_cast(camera.rotation.glm());
  return glm::inverse(world);
}

// The inputs are forced into a usable range first: a near clip of 0 becomes 0.001, and the far
// clip ends at least 1% beyond the near one, so the depth range cannot collapse. The orthographic
// size is half the view's height: size 5 at aspect 2 spans -10 to 10 across and -5 to 5 up. Depth
// maps to -1..1, which the sky shader relies on when it unprojects those two values.
glm::mat4 projectionMatrix(const CameraView& camera, float aspect) {
  aspect = aspect > 1e-4f ? aspect : 1.f;
  float nearClip = std::max(camera.nearClip, 1e-3f);
  float farClip = std::max(camera.farClip, nearClip * 1.01f);
  if (camera.orthographic) {
    float h = std::max(camera.orthographicSize, 1e-3f);
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  float fov = std::clamp(camera.fieldOfView, 1.f, 179.f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
}

// Scale acts on a point first, then rotation, then translation.
glm::mat4 trsMatrix(Vec3 position, Quat rotation, Vec3 scale) {
  return glm::scale(glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation.glm()), scale);
}

// Needs a current GL context. Returns false with the text in error when a program fails to build,
// and ready_ then stays unset; a failed shadow target is not an error.
bool SceneRenderer::init(std::string& error) {
  if (!lit_.build(kLitVertex, kLitFragment, error)) return false;
  if (!sky_.build(kSkyVertex, kSkyFragment, error)) return false;
  auto u = [&](const char* n) { return lit_.uniform(n); };
  // Filled by position, so the order here must match the order of loc_'s fields.
  loc_ = {u("uModel"),      u("uViewProj"), u("uNormalMat"), u("uColor"),      u("uEmission"),  u("uVariation"),
          u("uUnlit"),      u("uCamPos"),   u("uSunDir"),    u("uSunColor"),   u("uSkyAmb"),    u("uGroundAmb"),
          u("uLightCount"), u("uLightPos"), u("uLightDir"),  u("uLightColor"), u("uFogColor"),  u("uFogRange"),
          u("uFogOn"),      u("uTextured"), u("uTex"),       u("uShadowOn"),   u("uShadowMat"), u("uShadowMap")};
  if (!depth_.build(kDepthVertex, kDepthFragment, error)) return false;
  depthModel_ = depth_.uniform("uModel");
  depthLightViewProj_ = depth_.uniform("uLightViewProj");
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Null data allocates the texture without filling it; the shadow pass clears it before drawing.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Linear filtering together with the compare mode below is what gives the blended 2x2
  // comparison.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // sampler2DShadow needs the compare mode; a lookup then returns how much of the point passes,
  // with 1 meaning no caster lies nearer the sun.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  // Remembered and bound again below, since the caller's target need not be framebuffer 0.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment, so drawing and reading colour are turned off for the
  // framebuffer to count as complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // Without a usable depth target the game still runs, only without shadows.
  if (!complete) {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    // drawCamera() tests shadowFbo_ for zero to skip shadows, and the destructor then has nothing
    // left to delete.
    shadowFbo_ = shadowTex_ = 0;
  }
  skyInvViewProj_ = sky_.uniform("uInvViewProj");
  skyZenith_ = sky_.uniform("uZenith");
  skyHorizon_ = sky_.uniform("uHorizon");
  skySunDir_ = sky_.uniform("uSunDir");
  // The sky triangle takes its corners from gl_VertexID and has no attributes, but the core
  // profile still wants a vertex array bound when drawing.
  glGenVertexArrays(1, &skyVao_);
  meshes_ = std::make_unique<MeshCache>();
  textures_ = std::make_unique<TextureCache>();
  ready_ = true;
  return true;
}

// These calls need the GL context, so the renderer must be destroyed while it is still current.
SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

// Clears the whole target first, then draws the cameras. The clear also happens when init() has
// not succeeded, so the target does not keep an old picture.
void SceneRenderer::draw(const FrameData& frame, int width, int height) {
  glViewport(0, 0, width, height);
  // glClear obeys both the scissor and the depth mask, so a leftover scissor or a closed mask
  // would leave part of the old frame.
  glDisable(GL_SCISSOR_TEST);
  Color bg = frame.environment.skyHorizon;
  glClearColor(bg.r, bg.g, bg.b, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_ || width <= 0 || height <= 0) return;
  // Reset each frame, so an overlay view cannot pick up the shadow picture of the frame before.
  shadowMapDrawn_ = false;

  // Cameras in depth order; equal depths keep their order.
  const CameraView* order[16];
  std::size_t n = 0;
  // The first 16 cameras in the frame's order are taken before sorting; further ones are not
  // drawn, whatever their depth.
  for (const CameraView& c : frame.cameras)
    if (n < std::size(order)) order[n++] = &c;
  std::stable_sort(order, order + n, [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
  // The index passed is the camera's place in frame.cameras, not its sorted place, because the
  // items' camera bits are looked up by it.
  for (std::size_t i = 0; i < n; ++i)
    drawCamera(frame, *order[i], static_cast<unsigned>(order[i] - frame.cameras.data()), width, height);

  // The views leave their own viewport and scissor behind, which would clip whatever is drawn
  // next.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
  // Called after the last view, when the meshes this frame needs have been asked for.
  meshes_->collectUnused();
}

// Draws one view. It sets the GL state it depends on itself, since the previous view and the
// shadow pass both leave theirs changed.
void SceneRenderer::drawCamera(const FrameData& frame, const CameraView& cam, unsigned index, int width, int height) {
  Rect v = cam.viewport;
  float x0 = std::clamp(v.x, 0.f, 1.f), y0 = std::clamp(v.y, 0.f, 1.f);
  float x1 = std::clamp(v.x + v.width, 0.f, 1.f), y1 = std::clamp(v.y + v.height, 0.f, 1.f);
  int px = static_cast<int>(std::lround(x0 * static_cast<float>(width)));
  int py = static_cast<int>(std::lround(y0 * static_cast<float>(height)));
  // Both edges are rounded and then subtracted, so neighbouring views meet without a gap: at width
  // 1001 a split at 0.5 gives pixels 0 to 501 and 501 to 1001.
  int pw = static_cast<int>(std::lround(x1 * static_cast<float>(width))) - px;
  int ph = static_cast<int>(std::lround(y1 * static_cast<float>(height))) - py;
  if (pw <= 0 || ph <= 0) return;
  const Environment& env = frame.environment;
  // The sun: the first directional light; the other lights go to the array.
  Vec3 sunDir = normalized(Vec3(0.3f, -1.f, 0.4f));
  // Without a directional light the sun stays black and adds no light, while the sky still shows
  // its disc along the default direction.
  Vec3 sunColor(0.f);
  glm::vec4 lightPos[kMaxLights], lightDir[kMaxLights], lightColor[kMaxLights];
  int count = 0;
  bool haveSun = false;
  for (const LightItem& l : frame.lights) {
    Vec3 dir = normalized(l.direction);
    // A zero direction would light nothing, so straight down stands in.
    if (sqrLength(dir) == 0.f) dir = vec3::down;
    if (l.type == LightType::Directional && !haveSun) {
      haveSun = true;
      sunDir = dir;
      sunColor = rgb(l.color, l.intensity);
      continue;
    }
    // Continues instead of stopping, because a directional light later in the list can still
    // become the sun.
    if (count == kMaxLights) continue;
    // The shader splits these kinds at 0.5 and 1.5.
    float w = l.type == LightType::Directional ? 0.f : (l.type == LightType::Point ? 1.f : 2.f);
    // spotAngle is the full cone: 60 degrees gives a half angle of 30 and a stored cosine of about
    // 0.866.
    float half = glm::radians(std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f);
    lightPos[count] = glm::vec4(l.position, w);
    lightDir[count] = glm::vec4(dir, std::cos(half));
    // The shader divides by the range, so it must not be zero.
    lightColor[count] = glm::vec4(rgb(l.color, l.intensity), std::max(l.range, 1e-3f));
    ++count;
  }

  // A camera past the 32nd gets no bit and so matches no item in visibleIn().
  const std::uint32_t bit = index < 32 ? 1u << index : 0u;
  glm::mat4 shadowMat(1.f);
  Vec3 shadowCenter(0.f);
  // A view drawn over another (the gun over the world) shares the shadow picture drawn for
  // the one beneath: they stand at the same place, and a second pass would double the cost.
  const bool overlay = cam.clear == CameraView::Clear::Depth || cam.clear == CameraView::Clear::Nothing;
  bool shadowed = false;
  if (haveSun && shadowsOn_ && cam.shadows && shadowFbo_) {
    // Reuse needs a picture already drawn this frame; if the view beneath had shadows off, the
    // overlay renders its own.
    if (overlay && shadowMapDrawn_) {
      shadowMat = lastShadowMat_;
      shadowed = true;
    } else if (drawShadowMap(frame, cam, bit, sunDir, shadowMat, shadowCenter)) {
      shadowed = shadowMapDrawn_ = true;
      // Kept in step with the texture: another full view overwrites both, and later overlays then
      // use the newer pair.
      lastShadowMat_ = shadowMat;
    }
  }

  // Set after the shadow pass, which changes the viewport and turns the scissor off.
  glViewport(px, py, pw, ph);
  glScissor(px, py, pw, ph);
  // The viewport does not limit glClear; the scissor is what keeps this view's clear off its
  // neighbours.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Color clears both buffers, Sky and Depth clear depth alone, and Nothing keeps both.
  if (cam.clear == CameraView::Clear::Color) {
    glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clear != CameraView::Clear::Nothing) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // The aspect comes from the view's own pixels, not the window's, so a split view is not
  // stretched.
  glm::mat4 viewProj = projectionMatrix(cam, static_cast<float>(pw) / static_cast<float>(ph)) * viewMatrix(cam);

  if (cam.clear == CameraView::Clear::Sky) {
    // The triangle lies on the far plane, where GL_LESS would reject it against cleared depth. It
    // writes no depth either, so everything after it draws over it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.use();
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(skyZenith_, 1, glm::value_ptr(rgb(env.skyZenith)));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(rgb(env.skyHorizon)));
    glUniform3fv(skySunDir_, 1, glm::value_ptr(sunDir));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
  }

  lit_.use();
  glUniformMatrix4fv(loc_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(loc_.camPos, 1, glm::value_ptr(cam.position));
  glUniform3fv(loc_.sunDir, 1, glm::value_ptr(sunDir));
  glUniform3fv(loc_.sunColor, 1, glm::value_ptr(sunColor));
  glUniform3fv(loc_.skyAmb, 1, glm::value_ptr(rgb(env.skyAmbient)));
  glUniform3fv(loc_.groundAmb, 1, glm::value_ptr(rgb(env.groundAmbient)));
  glUniform1i(loc_.lightCount, count);
  if (count > 0) {
    glUniform4fv(loc_.lightPos, count, glm::value_ptr(lightPos[0]));
    glUniform4fv(loc_.lightDir, count, glm::value_ptr(lightDir[0]));
    glUniform4fv(loc_.lightColor, count, glm::value_ptr(lightColor[0]));
  }
  glUniform3fv(loc_.fogColor, 1, glm::value_ptr(rgb(env.skyHorizon)));
  glUniform2f(loc_.fogRange, env.fogStart, env.fogEnd);
  glUniform1i(loc_.fogOn, cam.fog ? 1 : 0);
  // The two samplers have different types, and GL refuses to draw when such a pair points at the
  // same texture unit.
  glUniform1i(loc_.tex, 0);
  glUniform1i(loc_.shadowMap, 1);
  glUniform1i(loc_.shadowOn, shadowed ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowed ? shadowTex_ : 0);
  if (shadowed) {
    glUniformMatrix4fv(loc_.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
  }
  // drawItem() binds each item's picture to the active unit, so unit 0 must be current again or
  // the shadow texture would be replaced.
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Outward triangles turn clockwise on screen once the left-handed frame is projected.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // Opaque items go first and write depth. Translucent ones then test against it without writing,
  // so they hide behind walls but do not cut each other out.
  drawItems(frame, cam.cullingMask, bit, false, shadowed);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawTranslucentBackToFront(frame, cam, bit, shadowed);
  // Opened again, as a closed mask would stop later depth clears.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Renders the casters' depth as seen from the sun and hands back the matrix from world to shadow
// texture space. Returns false before touching GL when the camera's place is not finite. On
// success the framebuffer is restored, but the viewport, scissor, culling and blending are left
// changed for drawCamera() to set.
bool SceneRenderer::drawShadowMap(const FrameData& frame, const CameraView& cam, std::uint32_t cameraBit, Vec3 sunDir,
                                  glm::mat4& shadowMat, Vec3& center) {
  // The box sits mostly ahead of the camera, where the eye looks, on the ground below it.
  glm::vec3 forward = cam.rotation.glm() * glm::vec3(0.f, 0.f, 1.f);
  glm::vec2 flat(forward.x, forward.z);
  float len = glm::length(flat);
  // Looking straight up or down has no level direction, so the box then centres on the camera.
  flat = len > 1e-4f ? flat / len : glm::vec2(0.f);
  const float half = kShadowExtent * 0.5f;
  // The centre moves ahead by 0.2 of the extent. Looking along the box's axis, it reaches about
  // 0.7 of the extent ahead and 0.3 behind.
  center = Vec3(cam.position.x + flat.x * half * 0.4f, cam.position.y, cam.position.z + flat.y * half * 0.4f);
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return false;

  // lookAt breaks down when up is parallel to the view, so within about 8 degrees of vertical z
  // takes over.
  glm::vec3 up = std::fabs(sunDir.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
  // The eye stays at the origin, making this a pure rotation: the texel grid is fixed to the world
  // and does not slide with the camera.
  glm::mat4 lightRot = glm::lookAtRH(glm::vec3(0.f), glm::vec3(sunDir), up);
  // Moved in whole texels across the sun's view, so the shadows' edges do not crawl as the
  // camera walks.
  glm::vec3 c = glm::vec3(lightRot * glm::vec4(glm::vec3(center), 1.f));
  const float texel = kShadowExtent / static_cast<float>(kShadowSize);
  // Rounded down to the grid: 10.6 texels becomes 10.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Deep enough for a tall tree uphill of the box and the ground beneath a hill's crest.
  const float depth = 150.f;
  // The light looks along its negative z, so the centre lies at distance -c.z, and the box runs
  // 150 units to either side of it.
  glm::mat4 proj = glm::orthoRH_NO(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - depth, -c.z + depth);
  glm::mat4 lightViewProj = proj * lightRot;
  // Maps -1..1 to 0..1 on all three axes; written column by column, so the last four numbers are
  // the shift.
  const glm::mat4 toTexture(0.5f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.5f, 0.5f, 0.5f, 1.f);
  shadowMat = toTexture * lightViewProj;

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces: flat things (a leaf card, a sign) shade from either side.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep slopes, so a surface does not shadow
  // itself.
  glPolygonOffset(1.5f, 3.f);
  depth_.use();
  glUniformMatrix4fv(depthLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // What the camera sees casts, and so does what stands in the box out of its sight (a
  // tree behind the player throws its shadow ahead). Glowing and unlit things cast none.
  const float reach = half * 1.5f + 15.f;
  for (const DrawItem& item : frame.items) {
    if (item.unlit || item.color.a < 0.999f || item.blended || item.blobShadow) continue;
    // Layers wrap at 32: layer 33 tests bit 1.
    if (!((cam.cullingMask >> (item.layer & 31u)) & 1u)) continue;
    if (!(item.cameras & cameraBit)) {
      // Tests the item's origin and not its size, and ignores height.
      const Vec3 at(item.model[3]);
      if (std::fabs(at.x - center.x) > reach || std::fabs(at.z - center.z) > reach) continue;
    }
    const GpuMesh* mesh = meshes_->get(item.mesh);
    if (!mesh || mesh->indexCount == 0) continue;
    // Written as a negated greater-than so that a NaN determinant is skipped too.
    if (!(std::fabs(glm::determinant(glm::mat3(item.model))) > 1e-12f)) continue;
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(item.model));
    drawRange(*mesh, item);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

void SceneRenderer::drawItems(const FrameData& frame, std::uint32_t mask, std::uint32_t cameraBit, bool translucent,
                              bool shadowed) {
  for (const DrawItem& item : frame.items)
    if (visibleIn(item, mask, cameraBit, translucent, shadowed)) drawItem(item);
}

// Decides whether an item belongs to this camera and this pass. Opaque and translucent passes call
// it with opposite flags, so an item that passes the other tests is drawn in one of them and not
// both.
bool SceneRenderer::visibleIn(const DrawItem& item, std::uint32_t mask, std::uint32_t cameraBit, bool translucent,
                              bool shadowed) {
  if (!(item.cameras & cameraBit)) return false;
  // A blob stands in for a shadow, so it would darken the ground twice where real ones are drawn.
  if (shadowed && item.blobShadow) return false;
  if (!((mask >> (item.layer & 31u)) & 1u)) return false;
  // An alpha of 0.5 makes an item translucent, and so does the blended flag at full alpha.
  if ((item.color.a < 0.999f || item.blended) != translucent) return false;
  return !(translucent && item.color.a <= 0.f);
}

// Translucent items farthest first, so a nearer one (a gauge in front of the camera) is
// blended over a farther one (dust behind the car) and not the other way round; items at
// the same distance keep the frame's order (a needle over its dial).
void SceneRenderer::drawTranslucentBackToFront(const FrameData& frame, const CameraView& cam, std::uint32_t cameraBit,
                                               bool shadowed) {
  // A member that is cleared instead of a local, so its memory is reused from view to view.
  sorted_.clear();
  for (std::uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    if (!visibleIn(item, cam.cullingMask, cameraBit, true, shadowed)) continue;
    const Vec3 at(item.model[3]);
    const Vec3 d = at - cam.position;
    // Squared distance sorts the same way without a root: 3 and 5 become 9 and 25, and 25 is drawn
    // first. It is measured to the item's origin, not its nearest point.
    sorted_.push_back({glm::dot(d, d), i});
  }
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [distance, i] : sorted_) drawItem(frame.items[i]);
}

// Expects the lit program in use, its per-view uniforms set and texture unit 0 active. Depth and
// blend state come from the calling pass.
void SceneRenderer::drawItem(const DrawItem& item) {
  const GpuMesh* mesh = meshes_->get(item.mesh);
  if (!mesh || mesh->indexCount == 0) return;
  // A flattened item (a zero scale, or NaN that slipped in) draws nothing; a mirrored one
  // turns its triangles the other way round.
  float det = glm::determinant(glm::mat3(item.model));
  if (!(std::fabs(det) > 1e-12f)) return;
  // A plain item is GL_CW, and mirroring or counterClockwise flips that; both together cancel out.
  // Set for every item, since the one before may have flipped it.
  glFrontFace((det > 0.f) != item.counterClockwise ? GL_CW : GL_CCW);
  // Keeps normals square to the surface under uneven scale: with x doubled, normal (1, 1, 0)
  // becomes (0.5, 1, 0). The determinant test above guarantees that the inverse exists.
  glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(item.model));
  glUniformMatrix4fv(loc_.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(loc_.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  glUniform4f(loc_.color, item.color.r, item.color.g, item.color.b, item.color.a);
  glUniform3f(loc_.emission, item.emission.r, item.emission.g, item.emission.b);
  glUniform1f(loc_.variation, item.variation);
  glUniform1i(loc_.unlit, item.unlit ? 1 : 0);
  // Zero means no picture, and the shader then uses white in its place.
  unsigned tex = item.texture ? textures_->get(item.texture) : 0;
  glUniform1i(loc_.textured, tex ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, tex);
  drawRange(*mesh, item);
}

// Shared by the lit and the shadow pass, so both draw the same triangles. An indexCount of 0 in
// the item means the whole mesh.
void SceneRenderer::drawRange(const GpuMesh& mesh, const DrawItem& item) {
  // A run past the uploaded indices (a stale item) is cut to what is there.
  const auto total = static_cast<std::uint32_t>(mesh.indexCount);
  std::uint32_t first = 0, count = total;
  if (item.indexCount > 0) {
    first = std::min(item.firstIndex, total);
    // first never exceeds total, so the subtraction cannot wrap. With 36 indices, a run of 12 from
    // 30 is cut to 6, and one starting at 40 draws nothing.
    count = std::min(item.indexCount, total - first);
  }
  if (count == 0) return;
  glBindVertexArray(mesh.vao);
  // With an index buffer bound, the last argument is an offset in bytes: index 30 becomes 120.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

}  // namespace sv::desktop
