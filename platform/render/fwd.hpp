/*
 * Lets headers name rendering types and hold shared handles without including the definitions; a
 * TextureRef gives read-only access, the other handles do not.
 */
#pragma once
// Forward declarations of the rendering models.
#include <memory>

namespace sv {
struct Bounds;
struct Ray;
struct Frustum;
class Camera;
class Light;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Render;
class Renderer;
class Screen;
class SpriteRenderer;
class Texture;
using MaterialRef = std::shared_ptr<Material>;
using MeshRef = std::shared_ptr<Mesh>;
using TextureRef = std::shared_ptr<const Texture>;
}  // namespace sv
