#pragma once
// Two objects built from one template in the test's own content folder: the instances of a
// template share what it parses once, which is what these tests look at.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "tests/platform/ContentFolderTest.hpp"

namespace sv::test {

class TwoOfATemplate : public ContentFolderTest {
 protected:
  // Writes `json` as the template "Walker" and builds two of it, a at the origin, b beside it.
  void build(const char* json) {
    write("templates/Walker.json", json);
    std::string error;
    TemplateRef walker = world.service<SceneFiles>().findTemplate("Walker", error);
    ASSERT_NE(walker, nullptr) << error;
    a = world.instantiate(walker, Vec3(0.f), Quat());
    b = world.instantiate(walker, Vec3(3.f, 0.f, 0.f), Quat());
    ASSERT_TRUE(a && b);
  }

  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

}  // namespace sv::test
