// sprite.cpp -- the sprite quad and its placement in screen units.
#include "engine/graphics/sprite.h"

#include "engine/graphics/screen.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kQuadVertices = 6;

// Two triangles; the top edge (y = 0) has v = 1 because textures are stored
// with their rows flipped, so v = 1 shows the image's top row.
const Vertex spriteQuadTemplate[kQuadVertices] = {
    {1, 1, 0, 0, 1, 1, 0, 0},
    {1, 0, 0, 0, 1, 1, -1, 0},
    {0, 1, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, -1, 0},
    {0, 1, 0, 0, 1, 0, 0, 0},
    {1, 0, 0, 0, 1, 1, -1, 0},
};

// pi/360 as a float: degrees of field of view to the half angle in radians.
constexpr float kHalfFieldFactor = 0.008726646f;

// tan of half the field of view, recomputed only when the field changes.
float halfTangent(float fieldOfView)
{
    static float cachedField = NAN;
    static float cachedTangent = 0;
    if (fieldOfView != cachedField) {
        cachedField = fieldOfView;
        cachedTangent = float(std::tan(double(fieldOfView * kHalfFieldFactor)));
    }
    return cachedTangent;
}

// Negative and NaN sizes count as 0.
float sizeOrZero(float v) { return v >= 0.0f ? v : 0.0f; }

} // namespace

const Vertex* Sprite::quadTemplate() { return spriteQuadTemplate; }

float Sprite::aspect() { return Screen::aspect(); }

void Sprite::resetSprite()
{
    width_ = aspect();
    height_ = 1;
    x_ = y_ = 0;
    anchorX_ = anchorY_ = 0;
}

void Sprite::reset()
{
    Object3D::reset();
    resetSprite();
}

bool Sprite::makeQuad()
{
    if (vertexCount() != kQuadVertices || !vertices()) {
        const bool made = allocateVertices(kQuadVertices);
        resetSprite();
        if (!made)
            return false;
    }
    std::memcpy(mutableVertices(), spriteQuadTemplate, sizeof spriteQuadTemplate);
    return true;
}

void Sprite::setScreenPosition(float x, float y, bool place)
{
    x_ = x;
    y_ = y;
    if (place)
        this->place();
}

void Sprite::setScreenPosition(Sprite* sprite, float x, float y)
{
    if (sprite)
        sprite->setScreenPosition(x, y, true);
}

void Sprite::setScreenSize(float width, float height, bool place)
{
    width_ = sizeOrZero(width);
    height_ = sizeOrZero(height);
    if (place)
        this->place();
}

void Sprite::setScreenSize(Sprite* sprite, float width, float height)
{
    if (sprite)
        sprite->setScreenSize(width, height, true);
}

void Sprite::setPosition(const Math::Vector3D& v, bool add, bool place)
{
    Object3D::setPosition(v, add);
    if (place)
        this->place();
}

void Sprite::setLayer(float layer)
{
    if (!(layer >= kFarthestLayer))
        layer = kFarthestLayer;
    if (layer > kNearestLayer)
        layer = kNearestLayer;
    Math::Vector3D p = position();
    p.z = layer + kLayerDepthOffset;
    Object3D::setPosition(p);
    place();
}

void Sprite::setAnchor(float anchorX, float anchorY, bool place)
{
    anchorX_ = anchorX;
    anchorY_ = anchorY;
    if (place)
        this->place();
}

void Sprite::setUvRect(float left, float top, float right, float bottom)
{
    if (vertexCount() != kQuadVertices || !vertices())
        return;
    Vertex* v = mutableVertices();
    for (int i = 0; i < kQuadVertices; ++i) {
        v[i].u = spriteQuadTemplate[i].u == 1 ? right : left;
        v[i].v = spriteQuadTemplate[i].v == 1 ? 1.0f - top : 1.0f - bottom;
    }
}

void Sprite::setUvRect(Sprite* sprite, float left, float top, float right, float bottom)
{
    if (sprite)
        sprite->setUvRect(left, top, right, bottom);
}

void Sprite::place() { placeIn(Screen::fieldOfView(), Screen::aspect()); }

void Sprite::placeIn(float fieldOfView, float aspect)
{
    if (vertexCount() != kQuadVertices || !vertices())
        return;
    // The height of the visible window at this depth (depth is negative).
    Math::Vector3D p = position();
    const float h = -2.0f * p.z * halfTangent(fieldOfView);
    p.x = h * (x_ - aspect * 0.5f);
    p.y = h * (0.5f - y_);
    Object3D::setPosition(p);
    const float w = h * width_, hh = h * height_;
    Vertex* v = mutableVertices();
    for (int i = 0; i < kQuadVertices; ++i) {
        v[i].x = w * (spriteQuadTemplate[i].x - anchorX_);
        v[i].y = hh * (spriteQuadTemplate[i].y - anchorY_);
    }
}
