// temp_dir.h -- a fresh folder per test under the system's temporary folder,
// removed with everything in it when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("tm_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    // Writes the bytes to a file of the folder and returns its path.
    std::string write(const char* name, const std::string& data) const
    {
        std::ofstream(path(name), std::ios::binary) << data;
        return path(name);
    }

    std::filesystem::path dir;
};
