#pragma once
// A test's own content folder: a temporary directory the world reads every asset from, files
// the test writes into it, and scenes loaded from it by their text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("savanna-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::create_directories(dir / "scenes");
    world.service<SceneFiles>().setContentDir(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a file under the folder (its folders made as needed), byte for byte.
  void write(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  }
  // Loads the scene of this text and returns the error (empty on success).
  std::string load(const std::string& sceneText) {
    write("scenes/s.json", sceneText);
    world.scenes().load("s");
    world.step(0.0);
    return world.scenes().lastError();
  }

  std::filesystem::path dir;
  World world;
};

}  // namespace sv::test
