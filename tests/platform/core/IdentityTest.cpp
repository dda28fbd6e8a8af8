// What tells scene objects apart and finds them again: references that read empty once
// their target is gone (however often its slot is used again), names, tags, and the order
// of a transform's children.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
namespace {

// A slot freed and taken again, over and over, by objects and components alike: every
// reference to an earlier tenant reads empty, the reference to the tenant reads it, and a
// reference never reaches an object of the wrong kind.
TEST(References, EveryEarlierTenantOfASlotReadsEmptyWhoeverLivesThereNow) {
  World world;
  std::vector<Ref<GameObject>> gone;
  std::vector<Ref<Probe>> goneProbes;
  GameObject* keep = world.createObject("keep");
  const Ref<GameObject> kept(keep);
  for (int round = 0; round < 50; ++round) {
    GameObject* o = world.createObject("o");
    Probe* p = o->addComponent<Probe>();
    const Ref<GameObject> ro(o);
    const Ref<Probe> rp(p);
    const Ref<Transform> rt(&o->transform());
    EXPECT_EQ(ro.get(), o);
    EXPECT_EQ(rp.get(), p);
    EXPECT_EQ(rt.get(), &o->transform());
    for (const auto& r : gone) ASSERT_EQ(r.get(), nullptr) << "round " << round;
    for (const auto& r : goneProbes) ASSERT_EQ(r.get(), nullptr) << "round " << round;
    gone.push_back(ro);
    goneProbes.push_back(rp);
    // Alternate the order the slots go back in, so that an object takes a component's
    // slot and the other way round.
    if (round % 2) {
      world.destroyImmediate(p);
      world.destroyImmediate(o);
    } else {
      world.destroyImmediate(o);
    }
  }
  EXPECT_EQ(kept.get(), keep);
  EXPECT_EQ(Ref<GameObject>().get(), nullptr);
}

// A slot that has handed out its last generation is never handed out again: a reference
// kept from a tenant of long ago must not reach the object that would come after the count
// wrapped.
TEST(References, ASlotWhoseGenerationsRanOutIsRetired) {
  World world;
  GameObject* first = world.createObject("first");
  const ObjectId firstId = first->objectId();
  world.destroyImmediate(first);
  ASSERT_TRUE(detail::setNextGeneration(firstId.slot, std::numeric_limits<std::uint32_t>::max()));
  GameObject* last = world.createObject("last");
  ASSERT_EQ(last->objectId().slot, firstId.slot);  // the slot freed last is taken first
  const Ref<GameObject> lastRef(last);
  world.destroyImmediate(last);
  EXPECT_FALSE(detail::setNextGeneration(firstId.slot, 5));  // retired, not free for use

  std::vector<GameObject*> later;
  for (int i = 0; i < 64; ++i) {
    later.push_back(world.createObject("later"));
    EXPECT_NE(later.back()->objectId().slot, firstId.slot);
  }
  EXPECT_EQ(lastRef.get(), nullptr);
  // Whatever generation a reference to that slot carries, it reaches nothing.
  for (std::uint32_t generation : {0u, 1u, 2u, firstId.generation, std::numeric_limits<std::uint32_t>::max()})
    EXPECT_EQ(detail::resolve({firstId.slot, generation}), nullptr) << generation;
  EXPECT_EQ(detail::resolve({0, 0}), nullptr);
  EXPECT_EQ(detail::resolve({std::numeric_limits<std::uint32_t>::max(), 1}), nullptr);
  // A live slot is no free one.
  EXPECT_FALSE(detail::setNextGeneration(later.front()->objectId().slot, 9));
}

// Names repeat across a herd and are kept once; a name made up at run time goes with the
// last object that bears it, and the text an object hands out stays put while other names
// come and go.
TEST(Names, AreKeptOnceAndGoWithTheirLastBearer) {
  World world;
  GameObject* a = world.createObject("Zebra");
  const std::string& text = a->name();
  const std::size_t keptBefore = ObjectName::keptCount();

  std::vector<GameObject*> herd;
  for (int i = 0; i < 200; ++i) herd.push_back(world.createObject("Zebra"));
  for (int i = 0; i < 500; ++i) herd.push_back(world.createObject("Zebra " + std::to_string(i)));
  EXPECT_EQ(ObjectName::keptCount(), keptBefore + 500);
  EXPECT_EQ(&herd.front()->name(), &text);  // one text for every zebra
  EXPECT_EQ(herd[200 + 17]->name(), "Zebra 17");

  for (std::size_t i = 200; i < herd.size(); i += 2) world.destroyImmediate(herd[i]);
  EXPECT_EQ(ObjectName::keptCount(), keptBefore + 250);
  // The texts freed are taken again by new names; the ones still borne keep theirs.
  for (int i = 0; i < 250; ++i) world.createObject("Calf " + std::to_string(i));
  EXPECT_EQ(herd[200 + 17]->name(), "Zebra 17");
  EXPECT_EQ(world.find("Zebra 17"), herd[200 + 17]);
  EXPECT_EQ(world.find("Zebra 16"), nullptr);
  EXPECT_EQ(world.find("Calf 249")->name(), "Calf 249");
  EXPECT_EQ(text, "Zebra");
  EXPECT_EQ(&a->name(), &text);

  // Renames, among them to a name read from the object itself and to a part of it.
  a->setName(a->name());
  EXPECT_EQ(a->name(), "Zebra");
  herd[201]->setName(std::string_view(herd[201]->name()).substr(6));
  EXPECT_EQ(herd[201]->name(), "1");
  herd[201]->setName("");
  EXPECT_EQ(herd[201]->name(), "");
  EXPECT_EQ(World::pathOf(*world.createObject("", &a->transform())), "Zebra/");
  for (int i = 0; i < 200; ++i) world.destroyImmediate(herd[static_cast<std::size_t>(i)]);
  EXPECT_EQ(a->name(), "Zebra");
}

// A random run of objects made, renamed and destroyed over a few hundred texts: objects
// bearing one text share it, each keeps the text it was given, and exactly the texts borne
// by some object are kept.
TEST(Names, OneTextForEveryBearerThroughAnyMixOfMadeRenamedAndDestroyed) {
  World world;
  const std::size_t keptBefore = ObjectName::keptCount();
  std::mt19937 rng(3);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto text = [&] { return "name " + std::to_string(pick(300)); };
  std::vector<std::pair<GameObject*, std::string>> live;
  for (int step = 0; step < 4000; ++step) {
    const std::size_t what = live.empty() ? 0 : pick(3);
    if (what == 0) {
      const std::string t = text();
      live.emplace_back(world.createObject(t), t);
    } else if (what == 1) {
      auto& [o, t] = live[pick(live.size())];
      t = text();
      o->setName(t);
    } else {
      const std::size_t i = pick(live.size());
      world.destroyImmediate(live[i].first);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (step % 50 != 0) continue;
    std::map<std::string, const std::string*> texts;
    for (const auto& [o, t] : live) {
      ASSERT_EQ(o->name(), t) << "step " << step;
      const std::string*& shared = texts[t];
      if (!shared) shared = &o->name();
      ASSERT_EQ(&o->name(), shared) << "step " << step << ", " << t;
    }
    ASSERT_EQ(ObjectName::keptCount(), keptBefore + texts.size()) << "step " << step;
  }
}

TEST(Tags, MoveAnObjectBetweenTheListsFindReadsAndLeaveWithIt) {
  World world;
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  EXPECT_EQ(a->tag(), "Untagged");
  EXPECT_TRUE(a->compareTag("Untagged"));
  a->setTag("Lion");
  b->setTag("Lion");
  EXPECT_TRUE(a->compareTag(Name("Lion")));
  EXPECT_EQ(a->tagName(), Name("Lion"));
  EXPECT_EQ(world.findAllWithTag("Lion"), (std::vector<GameObject*>{a, b}));
  a->setTag("Lion");  // the same again: no second entry
  EXPECT_EQ(world.findAllWithTag("Lion").size(), 2u);
  a->setTag("Gazelle");
  EXPECT_EQ(world.findAllWithTag("Lion"), (std::vector<GameObject*>{b}));
  EXPECT_EQ(world.findWithTag("Gazelle"), a);
  a->setTag("");  // empty is "Untagged", which no list holds
  EXPECT_EQ(a->tag(), "Untagged");
  EXPECT_EQ(world.findWithTag("Gazelle"), nullptr);
  EXPECT_EQ(world.findWithTag("Untagged"), nullptr);
  world.destroyImmediate(b);
  EXPECT_EQ(world.findWithTag("Lion"), nullptr);
}

// Every tag number taken, a new tag is refused with a line in the log and the object keeps
// its tag; the tags in use go on working. Run apart: it fills the process's tags.
TEST(Tags, ANewTagBeyondTheLastNumberIsRefusedAndSaid) {
  EXPECT_EXIT(
      {
        World world;
        GameObject* o = world.createObject("o");
        o->setTag("Kept");
        LogCapture log;
        int refusedAt = -1;
        for (int i = 0; i < 70000 && refusedAt < 0; ++i) {
          o->setTag("Tag" + std::to_string(i));
          if (o->tag() != "Tag" + std::to_string(i)) refusedAt = i;
        }
        const bool said = log.lines().size() == 1 && log.lines()[0].level == LogLevel::Error &&
                          log.lines()[0].text.find("too many tags") != std::string::npos;
        const std::string lastSet = "Tag" + std::to_string(refusedAt - 1);
        GameObject* other = world.createObject("other");
        other->setTag("Kept");
        const bool kept = refusedAt > 60000 && o->tag() == lastSet && world.findWithTag(lastSet) == o &&
                          world.findWithTag("Kept") == other;
        std::exit(said && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The count behind creation order runs out after four billion components made in one
// world: the finds by type must still give the live ones in the order they were made, across
// their types, before and after it did.
TEST(CreationOrder, FindsByTypeKeepTheOrderMadeWhenTheCountRunsOut) {
  World world;
  std::vector<Behaviour*> made;
  auto make = [&](int i) {
    GameObject* o = world.createObject("o");
    made.push_back(i % 2 ? static_cast<Behaviour*>(o->addComponent<Quiet>()) : o->addComponent<Probe>());
  };
  for (int i = 0; i < 4; ++i) make(i);
  detail::setNextComponentSerial(world, std::numeric_limits<std::uint32_t>::max() - 2);
  for (int i = 4; i < 10; ++i) make(i);
  world.destroyImmediate(&made[0]->gameObject());
  made.erase(made.begin());
  EXPECT_EQ(world.findObjectsOfType<Behaviour>(true), made);
  EXPECT_EQ(world.findObjectOfType<Behaviour>(), made[0]);  // the first Quiet, made second
  made[0]->gameObject().setActive(false);
  EXPECT_EQ(world.findObjectOfType<Behaviour>(), made[1]);
  for (int i = 10; i < 14; ++i) make(i);
  EXPECT_EQ(world.findObjectsOfType<Behaviour>(true), made);
  std::vector<Quiet*> quiet;
  for (Behaviour* b : made)
    if (auto* q = dynamic_cast<Quiet*>(b)) quiet.push_back(q);
  EXPECT_EQ(world.findObjectsOfType<Quiet>(true), quiet);
}

// A random run of re-parentings, moves among siblings and destructions over one parent's
// children, against a plain list doing the same: the children, their count, each one's
// index and the one at each index agree after every step, through growth, emptying and
// filling again.
TEST(Children, KeepTheOrderOfAPlainListThroughAnyMixOfChanges) {
  World world;
  Transform& parent = world.createObject("parent")->transform();
  Transform& elsewhere = world.createObject("elsewhere")->transform();
  std::vector<Transform*> model;
  std::vector<Transform*> pool;
  for (int i = 0; i < 24; ++i) pool.push_back(&world.createObject("c" + std::to_string(i))->transform());
  std::mt19937 rng(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int step = 0; step < 2000; ++step) {
    Transform* t = pool[pick(pool.size())];
    const bool in = t->parent() == &parent;
    switch (pick(6)) {
      case 0:
      case 1:
        if (!in) {
          t->setParent(&parent, pick(2) == 0);
          model.push_back(t);
        }
        break;
      case 2:
        if (in) {
          t->setParent(pick(2) ? &elsewhere : nullptr);
          std::erase(model, t);
        }
        break;
      case 3:
        if (in) {
          const std::size_t index = pick(model.size() + 3);  // past the end goes last
          t->setSiblingIndex(index);
          std::erase(model, t);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(std::min(index, model.size())), t);
        }
        break;
      case 4:
        if (in && pick(8) == 0) {
          // Destroyed, and a new object made under the parent in its stead.
          std::erase(model, t);
          std::erase(pool, t);
          world.destroyImmediate(&t->gameObject());
          pool.push_back(&world.createObject("n" + std::to_string(step), &parent)->transform());
          model.push_back(pool.back());
        }
        break;
      case 5:
        if (model.size() > 12) {
          // Empties the parent now and then.
          for (Transform* c : model) c->setParent(nullptr);
          model.clear();
        }
        break;
    }
    const auto children = parent.children();
    ASSERT_EQ(std::vector<Transform*>(children.begin(), children.end()), model) << "step " << step;
    ASSERT_EQ(parent.childCount(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(parent.child(i), model[i]);
      ASSERT_EQ(model[i]->siblingIndex(), i);
    }
    ASSERT_EQ(parent.child(model.size()), nullptr);
  }
}

}  // namespace
}  // namespace sv::test
