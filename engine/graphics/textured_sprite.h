// textured_sprite.h -- a sprite with its own material and a texture loaded
// from an image file, optionally moved by a keyframe Animation (channels 0
// and 1 the screen position, 3..5 the rotation in degrees).
#pragma once
#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"

class Animation;

class TexturedSprite : public Sprite {
public:
    // A full-window sprite at the farthest layer showing the PNG (png set)
    // or JPEG file, as an array of one; null for a null, empty or overlong
    // (1024 characters or more) path, or an image that cannot be loaded.
    // Sets the default texture filter to linear first, in every case.
    static TexturedSprite* createFromFile(const char* path, bool png);
    // Releases an array made by createFromFile; null does nothing. The
    // attached animation stays the caller's.
    static void destroyArray(TexturedSprite* sprites);
    // Attaches the animation (not owned) that draw advances; null detaches.
    static void setAnimation(TexturedSprite* sprite, Animation* animation);

    // Advances a playing animation and moves the sprite to its values, then draws.
    void draw();

    Animation* animation() const { return animation_; }
    Material& ownMaterial() { return material_; }
    Texture& texture() { return texture_; }

private:
    TexturedSprite() = default;

    Material material_;
    Texture texture_;
    Animation* animation_ = nullptr;
};
