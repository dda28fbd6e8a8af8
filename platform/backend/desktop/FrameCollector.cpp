#include "platform/backend/desktop/FrameCollector.hpp"

#include <vector>

#include "platform/backend/desktop/SceneRenderer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ModelRenderer.hpp"
#include "platform/render/Render.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace sv::desktop {

static_assert(static_cast<int>(Primitive::Count) == static_cast<int>(PrimitiveType::Count),
              "the backend builds every primitive the rendering model names");

namespace {

// The look of ground and grass: materials whose name says so get the per-place variation.
float variationOf(const Material* m) {
  if (!m) return 0.f;
  if (m->hasProperty("_Variation")) return m->getFloat("_Variation");
  const std::string& n = m->name();
  for (const char* word : {"Ground", "ground", "Terrain", "terrain", "Grass", "grass", "Sand", "sand"})
    if (n.find(word) != std::string::npos) return 1.f;
  return 0.f;
}

// A material with "_BlobShadow" above 0 draws a stand-in shadow (see DrawItem::blobShadow).
bool blobShadowOf(const Material* m) { return m && m->hasProperty("_BlobShadow") && m->getFloat("_BlobShadow") > 0.f; }

}  // namespace

glm::mat4 worldMatrix(const Transform& t) {
  glm::mat4 local = trsMatrix(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

namespace {

// One buffer for a mesh of parts: the parts grouped by submesh, so that each submesh is one
// run of indices and one draw.
MeshData partsToMeshData(const Mesh& mesh) {
  MeshData d;
  const std::uint32_t count = mesh.submeshCount();
  d.submeshes.resize(count);
  for (std::uint32_t s = 0; s < count; ++s) {
    d.submeshes[s].first = static_cast<std::uint32_t>(d.indices.size());
    for (const MeshPart& part : mesh.parts()) {
      if (part.submesh != s || !part.mesh) continue;
      if (auto p = part.mesh->primitive())
        appendTransformed(d, primitiveData(static_cast<Primitive>(*p)), part.matrix, true);
      else
        appendTransformed(d, toMeshData(*part.mesh), part.matrix, false);
    }
    d.submeshes[s].count = static_cast<std::uint32_t>(d.indices.size()) - d.submeshes[s].first;
  }
  return d;
}

}  // namespace

MeshData toMeshData(const Mesh& mesh) {
  if (mesh.hasParts()) return partsToMeshData(mesh);
  MeshData d;
  const auto& v = mesh.vertices();
  const bool normals = mesh.normals().size() == v.size(), uv = mesh.uv().size() == v.size(),
             colors = mesh.colors().size() == v.size();
  d.vertices.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    MeshVertex& o = d.vertices[i];
    o.position = v[i];
    if (normals) o.normal = normalized(mesh.normals()[i]);
    if (uv) o.uv = mesh.uv()[i];
    if (colors) {
      Color c = mesh.colors()[i];
      o.color = Vec4(c.r, c.g, c.b, c.a);
    }
  }
  d.indices = mesh.indices();
  if (!normals) {
    // Flat enough for a generated shape: area-weighted normals from the triangles, which
    // point to the front of counter-clockwise faces in the engine's frame.
    std::vector<Vec3> acc(v.size(), Vec3(0.f));
    for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
      std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      Vec3 n = -glm::cross(v[b] - v[a], v[c] - v[a]);
      acc[a] += n;
      acc[b] += n;
      acc[c] += n;
    }
    for (std::size_t i = 0; i < v.size(); ++i) d.vertices[i].normal = normalized(acc[i]);
  }
  return d;
}

const MeshData* FrameCollector::converted(const Mesh& mesh) {
  Converted& c = meshes_[mesh.id()];
  if (c.version != mesh.version()) {
    c.data = toMeshData(mesh);
    c.version = mesh.version();
  }
  c.used = true;
  return &c.data;
}

bool FrameCollector::meshItem(DrawItem& item, const Mesh& mesh) {
  if (auto p = mesh.primitive()) {
    item.mesh.primitive = static_cast<Primitive>(*p);
    return false;
  }
  const MeshData* data = converted(mesh);
  item.mesh.generated = data;
  item.mesh.key = mesh.id();
  item.mesh.version = mesh.version();
  item.counterClockwise = true;
  return !data->submeshes.empty();
}

void FrameCollector::collect(World& world, FrameData& out) {
  out.clear();
  Render* render = world.findService<Render>();
  if (!render) return;

  static thread_local std::vector<Camera*> cameras;
  render->camerasInDrawOrder(cameras);
  int order = 0;
  for (Camera* c : cameras) {
    CameraView v;
    const Transform& t = c->transform();
    v.position = t.position();
    v.rotation = t.rotation();
    v.fieldOfView = c->usedFieldOfView();
    v.nearClip = c->usedNear();
    v.farClip = c->usedFar();
    v.orthographic = c->orthographic;
    v.orthographicSize = c->usedOrthographicSize();
    v.viewport = c->rect;
    v.depth = order++;  // already in drawing order
    v.background = c->backgroundColor;
    v.cullingMask = static_cast<std::uint32_t>(c->cullingMask);
    switch (c->clearFlags) {
      case CameraClear::Skybox: v.clear = CameraView::Clear::Sky; break;
      case CameraClear::SolidColor: v.clear = CameraView::Clear::Color; break;
      case CameraClear::Depth: v.clear = CameraView::Clear::Depth; break;
      case CameraClear::Nothing: v.clear = CameraView::Clear::Nothing; break;
    }
    // A map seen from straight above, or any orthographic view, needs no fog.
    v.fog = !c->orthographic;
    v.shadows = !c->orthographic;
    out.cameras.push_back(v);
  }

  for (Light* l : render->lights()) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0.f) continue;
    LightItem li;
    li.type = l->lightType == sv::LightType::Directional ? LightType::Directional
              : l->lightType == sv::LightType::Spot      ? LightType::Spot
                                                         : LightType::Point;
    li.position = l->transform().position();
    li.direction = l->transform().forward();
    li.color = l->color;
    li.intensity = l->intensity;
    li.range = l->range;
    li.spotAngle = l->spotAngle;
    // The sun first: the renderer takes the first directional light as the sun.
    if (li.type == LightType::Directional && (out.lights.empty() || out.lights.front().type != LightType::Directional))
      out.lights.insert(out.lights.begin(), li);
    else
      out.lights.push_back(li);
  }

  // Only what some camera sees is gathered, and each camera draws only what it sees: the
  // mini-map's camera over its small patch draws that patch, not the whole level again.
  render->cull(cameras, seenBy_);
  const auto& renderers = render->renderers();
  auto lookOf = [](DrawItem& item, const Material* m) {
    if (m) {
      item.color = m->color();
      item.emission = m->emission();
      item.unlit = m->unlit();
      item.texture = m->texture();
    }
    item.variation = variationOf(m);
    item.blobShadow = blobShadowOf(m);
  };
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (seenBy_[i] == 0) continue;
    DrawItem item;
    item.cameras = seenBy_[i];
    item.layer = static_cast<std::uint8_t>(r->layer());
    item.model = worldMatrix(r->transform());
    lookOf(item, r->drawnMaterial());
    // A mesh of submeshes is one item per submesh, each with its own material; its renderer
    // was culled as one.
    auto pushMesh = [&](DrawItem& drawn, const Mesh& mesh, auto materialOf) {
      if (!meshItem(drawn, mesh)) {
        out.items.push_back(drawn);
        return;
      }
      const MeshData* data = drawn.mesh.generated;
      for (std::uint32_t s = 0; s < data->submeshes.size(); ++s) {
        if (data->submeshes[s].count == 0) continue;
        DrawItem piece = drawn;
        piece.firstIndex = data->submeshes[s].first;
        piece.indexCount = data->submeshes[s].count;
        if (s > 0) lookOf(piece, materialOf(s));
        out.items.push_back(piece);
      }
    };
    if (auto* model = dynamic_cast<ModelRenderer*>(r)) {
      // A part after another, each at its pose under the model's placement.
      model->partMatrices(partMatrices_);
      for (std::size_t p = 0; p < model->partCount(); ++p) {
        const Mesh* mesh = model->parts()[p].mesh.get();
        if (!mesh || mesh->empty()) continue;
        DrawItem part = item;
        part.model = item.model * partMatrices_[p];
        lookOf(part, model->partMaterial(p, 0));
        pushMesh(part, *mesh, [&](std::uint32_t s) { return model->partMaterial(p, s); });
      }
      continue;
    }
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      const Mesh* mesh = mr->mesh();
      if (!mesh || mesh->empty()) continue;
      pushMesh(item, *mesh, [&](std::uint32_t s) { return mr->drawnMaterial(s); });
      continue;
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      item.mesh.primitive = Primitive::Quad;
      Vec2 size = sr->size;
      item.model = item.model *
                   glm::scale(glm::mat4(1.f), Vec3(sr->flipX ? -size.x : size.x, sr->flipY ? -size.y : size.y, 1.f));
      Color tint = sr->color;
      item.color = {item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b, item.color.a * tint.a};
      item.unlit = true;
      if (sr->sprite) item.texture = sr->sprite;
      // Pictures have clear parts (a round marker on a square): blend them like glass.
      item.blended = item.texture != nullptr;
    } else {
      continue;  // 3D text is drawn by the interface pass
    }
    out.items.push_back(item);
  }

  // Meshes no renderer drew for a while (a scene change) are let go.
  if (++frames_ % 600 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (!it->second.used)
        it = meshes_.erase(it);
      else
        (it++)->second.used = false;
  }
}

}  // namespace sv::desktop
