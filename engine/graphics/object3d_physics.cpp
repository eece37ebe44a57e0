// object3d_physics.cpp -- where a physics body's pose meets an object: a
// created body overrides the object's own position and rotation when drawn.
#include "engine/graphics/object3d.h"
#include "engine/graphics/physics_body.h"

bool Object3D::hasCreatedBody() const { return body_ && body_->isCreated(); }

void Object3D::applyBodyPose()
{
    if (!hasCreatedBody() || !body_->rigidBody())
        return;
    body_->origin(position_); // only with a motion state
    body_->orientation(rotation_);
}
