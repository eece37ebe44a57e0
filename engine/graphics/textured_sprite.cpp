// textured_sprite.cpp -- loading a sprite's picture and following an animation.
#include "engine/graphics/textured_sprite.h"

#include "engine/core/animation.h"

#include <cstring>
#include <new>

namespace {
constexpr size_t kMaxPath = 1024;
constexpr int kTypePng = 0;
constexpr int kTypeJpeg = 1;
constexpr float kFarthestDepth = Sprite::kFarthestLayer + Sprite::kLayerDepthOffset;
} // namespace

TexturedSprite* TexturedSprite::createFromFile(const char* path, bool png)
{
    Texture::setDefaultFilter(1);
    if (!path || path[0] == '\0' || strnlen(path, kMaxPath) >= kMaxPath)
        return nullptr;
    TexturedSprite* sprite = new (std::nothrow) TexturedSprite[1];
    if (!sprite)
        return nullptr;
    if (!sprite->texture_.loadFromFile(path, png ? kTypePng : kTypeJpeg) || !sprite->makeQuad()) {
        destroyArray(sprite);
        return nullptr;
    }
    sprite->material_.setTexture(&sprite->texture_); // uploads now
    sprite->setMaterial(&sprite->material_);
    sprite->setPosition(Math::Vector3D(0, 0, kFarthestDepth));
    return sprite;
}

void TexturedSprite::destroyArray(TexturedSprite* sprites)
{
    // Each element, last first: texture released, material reset, sprite torn down.
    delete[] sprites;
}

void TexturedSprite::setAnimation(TexturedSprite* sprite, Animation* animation)
{
    if (sprite)
        sprite->animation_ = animation;
}

void TexturedSprite::draw()
{
    // Only a playing animation moves the sprite; a stopped one leaves it where it is.
    if (animation_ && animation_->isPlaying()) {
        animation_->update();
        const Keyframe k = animation_->current();
        setScreenPosition(k.values[0], k.values[1], true);
        setRotation(Math::Vector3D(k.values[3], k.values[4], k.values[5]));
    }
    Object3D::draw();
}
