// sprite.h -- a textured quad placed in screen units: the window is 1 unit
// high and Screen::aspect units wide, x to the right from the left edge and
// y downward from the top. A sprite covers the same window rectangle at every
// depth (with no camera current), so depth only decides what lies in front.
#pragma once
#include "engine/graphics/object3d.h"

class Sprite : public Object3D {
public:
    // Nearest and farthest layers, and the depth of layer 0.
    static constexpr float kNearestLayer = 200.0f;
    static constexpr float kFarthestLayer = 0.0f;
    static constexpr float kLayerDepthOffset = -201.0f;

    // No mesh yet; full-window size (aspect by 1) at (0, 0), anchored top-left.
    Sprite() { resetSprite(); }
    ~Sprite() { reset(); }
    // Object reset and the sprite defaults above.
    void reset();

    // Gives the sprite its six-vertex quad, or restores it when it already
    // has one (placement and texture rectangle must then be applied again).
    // False, with a reset sprite, when the memory cannot be had.
    bool makeQuad();

    // The anchor point's screen position; places when asked.
    void setScreenPosition(float x, float y, bool place);
    void setScreenPosition(float x, float y) { setScreenPosition(x, y, true); }
    static void setScreenPosition(Sprite* sprite, float x, float y);
    // Size in screen units, negatives (and NaN) as 0; places when asked.
    void setScreenSize(float width, float height, bool place);
    void setScreenSize(float width, float height) { setScreenSize(width, height, true); }
    static void setScreenSize(Sprite* sprite, float width, float height);
    // Sets (or adds to) the 3D position, whose z is the depth; places when asked.
    void setPosition(const Math::Vector3D& v, bool add, bool place);
    void setPosition(const Math::Vector3D& v, bool add) { setPosition(v, add, true); }
    void setPosition(const Math::Vector3D& v) { setPosition(v, false, true); }
    // Layer 0 (farthest, depth -201) to 200 (nearest, depth -1), held to that
    // range (NaN as 0); places.
    void setLayer(float layer);
    // The quad moves by -anchorX widths and -anchorY heights: (0, 0) puts the
    // top-left corner at the screen position, (0.5, -0.5) the centre, (1, -1)
    // the bottom-right corner.
    void setAnchor(float anchorX, float anchorY, bool place);
    void setAnchor(float anchorX, float anchorY) { setAnchor(anchorX, anchorY, true); }
    // Texture rectangle in fractions from the image's top-left corner; needs
    // the quad (nothing otherwise). Can be repeated: it reads the template.
    void setUvRect(float left, float top, float right, float bottom);
    static void setUvRect(Sprite* sprite, float left, float top, float right, float bottom);

    // Recomputes the position's x, y and the quad from the screen values,
    // the depth and Screen's field of view and aspect; nothing without the quad.
    void place();
    // place() against a given field of view (degrees) and aspect.
    void placeIn(float fieldOfView, float aspect);
    // Screen::aspect: screen units across the window.
    static float aspect();

    float screenX() const { return x_; }
    float screenY() const { return y_; }
    float screenWidth() const { return width_; }
    float screenHeight() const { return height_; }
    float anchorX() const { return anchorX_; }
    float anchorY() const { return anchorY_; }

    // The unit quad every sprite starts from: x 0..1, y 0..-1, z 0, normal +z.
    static const Vertex* quadTemplate();

private:
    void resetSprite();

    float width_ = 1, height_ = 1;
    float x_ = 0, y_ = 0;
    float anchorX_ = 0, anchorY_ = 0;
};
