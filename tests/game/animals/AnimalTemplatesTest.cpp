// The shipped animal templates, every kind: a shot sends the animal fleeing and its run clip
// takes over once the clip it was playing ends (a wandering clip that looped would never end
// and the animal would glide at run speed in its grazing pose); the head's hit zone and the
// body's collider lie where the drawn head and torso are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "game/animals/Enemy2.hpp"
#include "game/vehicle/RenderOptimizer.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ModelRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/weapons/HitReaction.hpp"

namespace sv::game::test {
namespace {

constexpr const char* kKinds[] = {"rabbit",       "fox",     "wolf",       "stag",   "bear",    "elephant",
                                  "hippopotamus", "lion",    "rhinoceros", "zebra",  "gazelle", "hyena",
                                  "buffalo",      "giraffe", "cheetah",    "leopard"};

// An animal of the kind's template at `at`, or nullptr (reported) when the template does not
// load or build.
GameObject* animalAt(World& world, const char* kind, Vec3 at) {
  std::string why;
  auto t = world.service<SceneFiles>().findTemplate(std::string("animal-") + kind, why);
  if (!t) {
    ADD_FAILURE() << why;
    return nullptr;
  }
  return world.instantiate(t, at, Quat());
}

TEST(AnimalTemplates, EveryKindFleesFromAShotWithItsRunClipPlaying) {
  World world;
  world.random().setSeed(3);
  GameObject* ground = world.createObject("Ground");
  ground->transform().setPosition({500.f, -0.5f, 500.f});
  ground->addComponent<BoxCollider>()->setSize({1000.f, 1.f, 1000.f});
  // A camera over the herd, so that RenderOptimizer lets them all think.
  GameObject* eye = world.createObject("Eye");
  eye->transform().setPosition({500.f, 300.f, 500.f});
  eye->transform().setRotation(Quat::euler(90.f, 0.f, 0.f));
  Camera* cam = eye->addComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 200.f;
  cam->farClipPlane = 1000.f;

  std::vector<Enemy2*> herd;
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    GameObject* o = animalAt(world, kKinds[i], Vec3(420.f + 10.f * static_cast<float>(i), 0.5f, 500.f));
    ASSERT_NE(o, nullptr);
    Enemy2* e = o->getComponent<Enemy2>();
    ASSERT_NE(e, nullptr) << kKinds[i];
    EXPECT_NE(o->getComponentInChildren<RenderOptimizer>(), nullptr) << kKinds[i] << " has no RenderOptimizer";
    e->maxRange = 0;  // no player near: only the shot counts
    herd.push_back(e);
  }
  for (int f = 0; f < 30; ++f) world.step(0.1);
  for (Enemy2* e : herd) {
    EXPECT_TRUE(e->enabled()) << "seen from above, " << e->gameObject().name() << " thinks";
    e->Shoot();
  }
  // The longest wandering clip (grazing) lasts three seconds, then the run clip starts and
  // starts again at each end of its cycle (which can leave a frame between two cycles).
  for (int f = 0; f < 32; ++f) world.step(0.1);
  std::vector<int> running(herd.size(), 0), wandering(herd.size(), 0);
  for (int f = 0; f < 10; ++f) {
    world.step(0.1);
    for (std::size_t i = 0; i < herd.size(); ++i) {
      Animation* anim = herd[i]->Myself->gameObject().getComponent<Animation>();
      ASSERT_NE(anim, nullptr);
      running[i] += anim->isPlaying(herd[i]->runAnimName);
      for (const char* clip : {"idle", "graze", "walk"}) wandering[i] += anim->isPlaying(clip);
    }
  }
  for (std::size_t i = 0; i < herd.size(); ++i) {
    SCOPED_TRACE(herd[i]->gameObject().name());
    EXPECT_TRUE(herd[i]->isPanicking());
    EXPECT_EQ(herd[i]->currentAnimationName(), herd[i]->runAnimName);
    EXPECT_GE(running[i], 7) << "the run clip plays through the flight";
    EXPECT_EQ(wandering[i], 0) << "no wandering clip plays while fleeing";
  }
}

// A shot at the head the player sees counts as a head shot, and one at the torso hits the
// body: the zones are placed apart from the model (they do not follow its clips), so a model
// reshaped without them would leave the head outside its zone or the back above the body.
// The skull and the torso are pieces of the meshes of the model's "Neck/Head" and "Torso"
// parts: a point of theirs is the model's placement of the part's pose of the piece's matrix.
struct DrawnPart {
  const Transform* on = nullptr;
  glm::mat4 matrix{1.f};  // the piece's, into the model object's space
  Vec3 world(Vec3 p) const { return on->transformPoint(Vec3(matrix * glm::vec4(p, 1.f))); }
  Vec3 size() const {
    return on->lossyScale() * Vec3(glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
                                   glm::length(glm::vec3(matrix[2])));
  }
  explicit operator bool() const { return on != nullptr; }
};

DrawnPart drawnPart(const Transform* model, const char* path, const char* name) {
  if (!model) return {};
  const ModelRenderer* r = model->gameObject().getComponent<ModelRenderer>();
  const int i = r ? r->findPart(path) : -1;
  if (i < 0 || !r->parts()[i].mesh) return {};
  const MeshPart* piece = r->parts()[i].mesh->findPart(name);
  if (!piece) return {};
  std::vector<glm::mat4> matrices;
  r->partMatrices(matrices);
  return {model, matrices[i] * piece->matrix};
}

TEST(AnimalTemplates, TheHeadZoneHoldsTheDrawnHeadAndTheBodyColliderTheTorso) {
  World world;
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    GameObject* o = animalAt(world, kind, Vec3(0.f));
    ASSERT_NE(o, nullptr);
    const Transform* model = o->transform().find("Model");
    const DrawnPart skull = drawnPart(model, "Neck/Head", "Skull");
    const DrawnPart torso = drawnPart(model, "Torso", "Torso");
    const Transform* head = o->transform().find("Head");
    ASSERT_TRUE(skull && torso && head);
    const auto* zone = head->gameObject().getComponent<SphereCollider>();
    const auto* body = o->getComponent<CapsuleCollider>();
    ASSERT_TRUE(zone && body);

    const Vec3 headAt = head->position() + zone->center();
    EXPECT_LE(length(skull.world(Vec3(0.f)) - headAt), zone->radius() * 0.5f)
        << "the drawn head is off its zone's middle";
    // The skull's half size along its largest axis fits in the zone.
    const Vec3 ss = skull.size();
    EXPECT_GE(zone->radius(), 0.5f * std::max({ss.x, ss.y, ss.z}) * 0.9f) << "the zone is smaller than the head";

    // The capsule lies along z: its axis from -half to +half around its centre.
    ASSERT_EQ(body->direction(), CapsuleDirection::Z);
    const Vec3 c = o->transform().position() + body->center();
    const float half = std::max(0.f, body->height() * 0.5f - body->radius());
    auto inside = [&](Vec3 p) {
      const float z = std::clamp(p.z, c.z - half, c.z + half);
      return length(p - Vec3(c.x, c.y, z)) <= body->radius() * 1.02f + 0.02f;
    };
    // Points round the torso's middle in its three planes (its primitive is half a unit
    // across): all inside the collider.
    for (int a = 0; a < 360; a += 30) {
      const float u = 0.5f * std::cos(glm::radians(float(a))), v = 0.5f * std::sin(glm::radians(float(a)));
      for (Vec3 p : {Vec3(u, v, 0.f), Vec3(u, 0.f, v), Vec3(0.f, u, v)})
        EXPECT_TRUE(inside(torso.world(p)))
            << "the torso pokes out of the body collider at " << p.x << "," << p.y << "," << p.z;
    }
  }
}

// The model's still pieces are meshes of parts on the joints, and the joints parts of the
// model's one renderer: every curve drives the model or one of its parts (a joint merged away
// would leave its curves driving nothing), the part list and each joint's mesh are the
// template's (not a copy per animal), every submesh has its material, and nothing else of
// the animal is drawn.
TEST(AnimalTemplates, EveryClipDrivesAJointAndEveryAnimalDrawsItsTemplatesMeshes) {
  World world;
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    GameObject* a = animalAt(world, kind, Vec3(0.f));
    GameObject* b = animalAt(world, kind, Vec3(5.f, 0.f, 0.f));
    ASSERT_TRUE(a && b);
    const Transform* model = a->transform().find("Model");
    ASSERT_NE(model, nullptr);
    const Animation* anim = model->gameObject().getComponent<Animation>();
    const ModelRenderer* mine = model->gameObject().getComponent<ModelRenderer>();
    const ModelRenderer* theirs = b->getComponentInChildren<ModelRenderer>();
    ASSERT_TRUE(anim && mine && theirs);
    EXPECT_EQ(mine->findPart("Torso"), 0);
    for (const ClipRef& clip : anim->clips())
      for (const AnimationCurve& c : clip->curves())
        EXPECT_TRUE(c.path.empty() || mine->findPart(c.path) >= 0)
            << clip->name() << " drives \"" << c.path << "\", which is gone";
    EXPECT_TRUE(mine->parts().sharedWith(theirs->parts()));
    EXPECT_TRUE(a->getComponentsInChildren<MeshRenderer>().empty()) << "a piece drawn as an object of its own";
    for (std::size_t i = 0; i < mine->partCount(); ++i) {
      const ModelPart& part = mine->parts()[i];
      SCOPED_TRACE(part.path);
      ASSERT_NE(part.mesh, nullptr);
      EXPECT_TRUE(part.mesh->hasParts());
      EXPECT_EQ(part.materials.size(), part.mesh->submeshCount());
      for (std::uint32_t s = 0; s < part.materials.size(); ++s) EXPECT_NE(part.materials[s], nullptr);
    }
  }
}

// The lists the same for every animal of a kind are the kind's one list, read back through
// the fields as the template wrote them, as are the clip names; an animal given a list of
// its own leaves the others theirs.
TEST(AnimalTemplates, AKindsAnimalsShareItsClipAndHitSoundListsUntilOneIsGivenItsOwn) {
  World world;
  const auto field = [](const Component& c, const char* name) {
    Json out;
    const FieldInfo* f = c.type().field(name);
    if (f) f->read(&c, out);
    return out;
  };
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    GameObject* a = animalAt(world, kind, Vec3(0.f));
    GameObject* b = animalAt(world, kind, Vec3(5.f, 0.f, 0.f));
    ASSERT_TRUE(a && b);
    Enemy2* ea = a->getComponent<Enemy2>();
    Enemy2* eb = b->getComponent<Enemy2>();
    ASSERT_TRUE(ea && eb);
    ASSERT_FALSE(ea->anims.empty());
    EXPECT_TRUE(ea->anims.sharedWith(eb->anims));
    const Json clips = field(*ea, "anims");
    ASSERT_TRUE(clips.is_array());
    ASSERT_EQ(clips.size(), ea->anims.size());
    for (std::size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(clips[i], ea->anims[i]);
    if (std::string(kind) == "lion") {
      EXPECT_EQ(ea->anims.vector(), (std::vector<std::string>{"idle", "graze", "walk", "walk", "run"}));
      const std::pair<const char*, const char*> names[] = {{"idle1AnimName", "idle"},  {"idle2AnimName", "graze"},
                                                           {"walkAnimName", "walk"},   {"runAnimName", "run"},
                                                           {"deathAnimName", "death"}, {"attackAnimName", "attack"}};
      for (const auto& [name, text] : names) EXPECT_EQ(field(*ea, name), text) << name;
    }
    EXPECT_EQ(field(*ea, "runAnimName"), std::string(ea->runAnimName.str()));
    EXPECT_FALSE(ea->runAnimName.empty());

    const auto zonesA = a->getComponentsInChildren<HitReaction>();
    const auto zonesB = b->getComponentsInChildren<HitReaction>();
    ASSERT_EQ(zonesA.size(), 2u);
    ASSERT_EQ(zonesB.size(), 2u);
    for (std::size_t z = 0; z < zonesA.size(); ++z) {
      ASSERT_FALSE(zonesA[z]->hitSounds.empty());
      EXPECT_TRUE(zonesA[z]->hitSounds.sharedWith(zonesB[z]->hitSounds));
      ASSERT_NE(zonesA[z]->hitSounds[0], nullptr);
      EXPECT_EQ(field(*zonesA[z], "hitSounds"), field(*zonesB[z], "hitSounds"));
      EXPECT_EQ(field(*zonesA[z], "hitSounds")[0], std::string(zonesA[z]->hitSounds[0]->name()));
    }

    ea->anims = {"walk"};
    zonesA[0]->hitSounds.clear();
    EXPECT_EQ(field(*ea, "anims"), Json::array({"walk"}));
    EXPECT_EQ(field(*eb, "anims"), clips) << "the other animal keeps the kind's list";
    EXPECT_EQ(field(*zonesA[0], "hitSounds"), Json::array());
    EXPECT_FALSE(zonesB[0]->hitSounds.empty());
  }
}

}  // namespace
}  // namespace sv::game::test
