// object3d_draw.cpp -- an object's draw: skip what cannot be seen, take the
// physics pose, then hand the mesh and its transform to the window.
#include "engine/graphics/object3d.h"

#include "engine/graphics/material.h"
#include "engine/graphics/window.h"

void Object3D::applyParentChain(const Object3D* object)
{
    if (!object || !object->parent_)
        return;
    // Root first; setParent keeps chains free of loops, so this ends.
    const Object3D* parent = object->parent_;
    applyParentChain(parent);
    Window::translate(parent->position_);
    Window::rotate(parent->rotation_);
    Window::translate(object->parentOffset_);
}

void Object3D::draw()
{
    const float alpha = material_ ? material_->alpha() : 1.0f;
    // Almost transparent (or NaN) draws nothing at all.
    if (!vertices_ || vertexCount_ <= 0 || !(alpha >= kMinimumAlpha))
        return;
    applyBodyPose();
    Window::drawMesh(vertices_, vertexCount_, material_, parent_ ? this : nullptr, position_, rotation_, scale_,
                     smooth_);
}
