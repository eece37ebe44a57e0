// TexturedSprite creation failures, which need no display: bad paths and
// pictures that cannot be loaded give null and leave nothing behind.
#include "engine/graphics/texture.h"
#include "engine/graphics/textured_sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(TexturedSprite, RefusedPathsAndPictures)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "textured_sprite";
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.png").string();
    std::ofstream(broken) << "not a picture";

    struct Case { std::string path; bool png; } cases[] = {
        {"", true},
        {std::string(1024, 'a'), true},            // too long: refused before any try
        {std::string(1023, 'a'), true},            // tried, and no such file
        {(dir / "missing.jpg").string(), false},
        {broken, true},
    };
    for (const auto& c : cases) {
        Texture::setDefaultFilter(0);
        EXPECT_EQ(TexturedSprite::createFromFile(c.path.c_str(), c.png), nullptr) << c.path.size();
        EXPECT_EQ(Texture::defaultFilter(), 1) << "the default filter is set first, in every case";
    }
    EXPECT_EQ(TexturedSprite::createFromFile(nullptr, true), nullptr);
    TexturedSprite::destroyArray(nullptr);
    TexturedSprite::setAnimation(nullptr, nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
